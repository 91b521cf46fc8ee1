#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class QQuickItem;

#include "presentation/router/view_table.h"

namespace screenshots {

// What a shot shows: a route's page, a popup over its host page, a side pane in its host
// screen, or a sheet of kit components laid over the whole app root.
enum class ShotKind { Page, Popup, Pane, Sheet };

struct Options {
    QString outputDir;
    QString corePath;             // the stand-in core copied beside the app's "executable"
    QStringList only;             // shot names, route patterns or view names; empty: everything
    int settleTimeoutMs = 10000;  // per shot: how long the scene may keep loading
    QList<ShotKind> kinds;        // only shots of these kinds; empty: every kind
    int shard = 0;                // with shards > 1: only every shards-th shot, from this one
    int shards = 1;
};

// "page", "popup", "pane" or "sheet"; none for another word.
std::optional<ShotKind> shotKindNamed(const QString& word);

// One thing to photograph in every theme and language.
struct Target {
    ShotKind kind = ShotKind::Page;
    QString name;           // the file name's stem: "home", "story_1", the view's or sheet's name
    QString location;       // a page's filled location, or the host page of a popup or pane
    QString view;           // the view the shot must show
    QString pattern;        // pages: the route's pattern
    QVariantMap arguments;  // popups and panes: what the view gets
    QVariantMap options;    // popups: how the opener presents it (PopupOptions)
    QVariant extra;         // pages and host pages: what the navigation hands over
    QUrl sheet;             // sheets: the QML file shown over the app root
    std::function<void()> stage;  // puts the holders into the shot's state; may be empty
    // Runs on the shown view once it has settled (presses that reach a step); may be empty.
    std::function<void(QQuickItem* shown)> act;
    // What in the window contradicts the shot's state just before the grab; may be empty.
    std::function<QString(QQuickItem* window)> check;
};

// One written screenshot and what the window showed when it was taken.
struct Shot {
    QString name;
    QString theme;
    QString language;
    QString file;
    // "page <location> <view>", "popup <view> over <location>", "pane <view> in <location>"
    // or "sheet <name> over <location>"
    QString shown;
};

struct Outcome {
    QList<Shot> shots;
    // QML warnings and errors, failed grabs, wrong pages, time-outs, items cut off by an edge
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
};

// The file name's stem for a location: "/story/1" -> "story_1"; characters a file name should
// not carry become "-".
QString shotName(const QString& location);

// The component sheets bundled with the tool (tools/screenshots/sheets/sheet_*.qml), each named
// by its file's stem ("sheet_buttons"), in name order; shown over the popup host page.
QList<Target> sheets();

// Every page route (redirects aside, ":param" filled from the page entry's sample arguments,
// "1" where it has none), then every popup and pane of `views`, then the sheets, narrowed to
// `only`; a view with registered states (shot_states.h) is photographed once per state, in the
// side pane its state names when it names one. A filter that matches nothing is a problem.
QList<Target> plan(const QList<ViewEntry>& views, const QStringList& only, QStringList* problems);

// Starts the app logic against the local backend and the stand-in core with the real app root
// in an 800x652 window, and writes <outputDir>/<name>_<theme>_<language>.png for every target
// in both themes and both languages. `views` are registered with the router before the shots.
Outcome run(const Options& options, const QList<ViewEntry>& views);

}  // namespace screenshots
