#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "presentation/router/view_table.h"

namespace screenshots {

struct Options {
    QString outputDir;
    QString corePath;             // the stand-in core copied beside the app's "executable"
    QStringList only;             // shot names, route patterns or view names; empty: everything
    int settleTimeoutMs = 10000;  // per shot: how long the scene may keep loading
};

// One thing to photograph in every theme and language.
struct Target {
    ViewEntry::Kind kind = ViewEntry::Kind::Page;
    QString name;                 // the file name's stem: "home", "story_1" or the view's name
    QString location;             // a page's filled location, or the host page of a popup or pane
    QString view;                 // the view the shot must show
    QString pattern;              // pages: the route's pattern
    QVariantMap arguments;        // popups and panes: what the view gets
    QVariant extra;               // pages: what the navigation hands over
    std::function<void()> stage;  // puts the holders into the shot's state; may be empty
};

// One written screenshot and what the window showed when it was taken.
struct Shot {
    QString name;
    QString theme;
    QString language;
    QString file;
    QString shown;  // "page <location> <view>", "popup <view> over <location>" or "pane ..."
};

struct Outcome {
    QList<Shot> shots;
    QStringList problems;  // QML warnings and errors, failed grabs, wrong pages, time-outs
    bool ok() const { return problems.isEmpty(); }
};

// The file name's stem for a location: "/story/1" -> "story_1"; characters a file name should
// not carry become "-".
QString shotName(const QString& location);

// Every page route (redirects aside, ":param" filled from the page entry's sample arguments,
// "1" where it has none), then every popup and pane of `views`, narrowed to `only`; a view with
// registered states (shot_states.h) is photographed once per state. A filter that matches
// nothing is a problem.
QList<Target> plan(const QList<ViewEntry>& views, const QStringList& only, QStringList* problems);

// Starts the app logic against the local backend and the stand-in core with the real app root
// in an 800x652 window, and writes <outputDir>/<name>_<theme>_<language>.png for every target
// in both themes and both languages. `views` are registered with the router before the shots.
Outcome run(const Options& options, const QList<ViewEntry>& views);

}  // namespace screenshots
