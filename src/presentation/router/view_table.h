#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class AppRouter;

// Where each view of the app lives. Pages (route views), popups (opened by name through
// PopupRequester) and side-pane views (AdaptiveScreenCubit's descriptors) are all looked up
// here by name; a name without an entry shows a named placeholder.
struct ViewEntry {
    enum class Kind { Page, Popup, Pane };

    QString name;  // the view's name as routes, popup requests and pane descriptors use it
    QString file;  // the QML file, relative to src/ (as the module bundles it)
    Kind kind = Kind::Page;
    // Arguments that show the view in a typical state, for the screenshot tool; a page's
    // arguments hold its path parameters and "extra".
    QVariantMap sampleArguments;
    // The location of the page the screenshot tool shows a popup over or a pane in; empty for
    // the default ("/home" under popups, "/settings" for panes).
    QString host;

    QUrl url() const;
};

namespace view_table {

// Every view that exists, in no particular order. A new view adds its line to view_table.cpp.
const QList<ViewEntry>& entries();
// Makes every entry known to the router.
void registerAll(AppRouter& router);

}  // namespace view_table
