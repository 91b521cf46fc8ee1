#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "presentation/gadget_list_model.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/router/route_table.h"

class PopupRequester;
struct PopupRequest;

// One entry of the router's stack: a page (a location resolved to a view) or a popup (a view
// asked for by name through PopupRequester, with its presentation options).
struct RouterEntry {
    Q_GADGET
    QML_VALUE_TYPE(routerEntry)
    Q_PROPERTY(int key MEMBER key)
    Q_PROPERTY(bool isPopup MEMBER isPopup)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString routeName MEMBER routeName)
    Q_PROPERTY(QVariantMap arguments MEMBER arguments)
    Q_PROPERTY(QVariantMap options MEMBER options)
    Q_PROPERTY(int popupId MEMBER popupId)
    Q_PROPERTY(int branch MEMBER branch)
    Q_PROPERTY(bool instant MEMBER instant)
    Q_PROPERTY(bool parked MEMBER parked)

public:
    int key = 0;  // unique for the router's life
    bool isPopup = false;
    QString location;   // pages only
    QString routeName;  // the view's name: a screen or a popup component
    // A page's path parameters and, under "extra", what the navigation handed over; a popup's
    // arguments.
    QVariantMap arguments;
    QVariantMap options;  // popups: isDismissible, isFullScreen, maxWidth, customPadding
    int popupId = 0;      // the PopupRequester request this popup answers
    // Requests for this very popup (same view, arguments and options) made while it was the top
    // entry: one press never stacks a second copy; they get its result too.
    QList<int> joinedPopupIds;
    int branch = -1;       // the shell branch a page belongs to, -1 for full-window pages
    bool instant = false;  // shown and closed without a transition
    // A branch page that is not on the stack: kept, hidden, for when the shell comes back to its
    // branch. Only the view's list of entries holds such pages.
    bool parked = false;
};

// The one navigator of the app: a single stack of pages and popups, so "can pop" and "pop" mean
// the same thing for both. Locations are resolved through the route table; a location without
// a route shows the splash page. Popups that C++ requests through PopupRequester land on the
// same stack once a view hosts them, and closing one answers the request, so an awaiting
// caller resumes with the popup's result. One instance, the locator's.
class AppRouter : public QObject, public LocatorSingleton<AppRouter> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(QString currentLocation READ currentLocation NOTIFY stackChanged)
    Q_PROPERTY(QStringList pathList READ getRouterPathList NOTIFY stackChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY stackChanged)
    Q_PROPERTY(int topPageIndex READ topPageIndex NOTIFY stackChanged)
    // The index of the top entry in `entries` (the kept branch pages follow the stack there).
    Q_PROPERTY(int topIndex READ topIndex NOTIFY stackChanged)

public:
    // `popups` may be null (no popup host then). Starts on the initial location.
    AppRouter(PopupRequester* popups, QObject* parent);
    ~AppRouter() override;

    // Makes PlatformService's navigation (push, path list) go through this router.
    void installPlatformNavigation();

    // Replaces the whole stack with the location's page. A branch path switches the shell: the
    // branch's page comes back as it was left (scroll position, typed text), or is built when
    // the branch is first shown. The bottom page of the branch that is left is kept likewise.
    Q_INVOKABLE void go(const QString& location, const QVariant& extra = QVariant());
    // The top row's switch to branch `index`: the branch shown now goes back to its start (a new
    // page); any other branch comes back as it was left.
    Q_INVOKABLE void goBranch(int index);
    // Pushes the location's page; answers its entry key.
    Q_INVOKABLE int push(const QString& location, const QVariant& extra = QVariant());
    // Pushes and waits until the page is closed, answering what it was popped with.
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = QVariant());
    // Replaces the top entry with the location's page.
    Q_INVOKABLE void replace(const QString& location, const QVariant& extra = QVariant());
    // Closes the top entry, page or popup; the last page stays (false then).
    Q_INVOKABLE bool pop(const QVariant& result = QVariant());
    // While set, pop() leaves the page at `location` in place when it is the top entry (a page
    // that must not be closed for a while); other navigation still works.
    Q_INVOKABLE void setRefusesPop(const QString& location, bool refuses);
    // Pops until the top is the page at `location` or nothing can be popped.
    Q_INVOKABLE void popUntil(const QString& location);
    // A view closing itself with a result; entries above it go as well.
    Q_INVOKABLE bool closeEntry(int key, const QVariant& result = QVariant());
    // A click outside a popup: closes it without a result unless it is not dismissible or
    // fills the window.
    Q_INVOKABLE bool dismissPopup(int key);
    // Whether dismissPopup(key) would close it now.
    Q_INVOKABLE bool canDismissPopup(int key) const;
    // Takes the popup out wherever it stands, leaving the entries above it; its caller resumes
    // without a result. For a popup whose news has become untrue.
    bool removePopup(int key);

    // The view that shows popups calls these while it exists; without a host a requested popup
    // could never close, so PopupRequester answers at once instead.
    Q_INVOKABLE void attachPopupHost();
    Q_INVOKABLE void detachPopupHost();

    // The shell's branches for the top row: index, path, screen, icon, hasBadge.
    Q_INVOKABLE static QVariantList navigationItems();

    // Where the view of `name` lives; empty while it has none (a placeholder shows then).
    Q_INVOKABLE QUrl viewUrl(const QString& name) const;
    // `sidePane`: the view is made for a side pane; shown as a route's own page it is inset.
    void registerView(const QString& name, const QUrl& url, bool sidePane = false);
    Q_INVOKABLE bool isSidePaneView(const QString& name) const {
        return m_sidePaneViews.contains(name);
    }

    // A popup's frame in a window of the given size: x, width, top, maxHeight, radius and the
    // four paddings. A full-window popup takes the whole window with no frame.
    Q_INVOKABLE static QVariantMap popupFrame(double windowWidth, double windowHeight,
                                              const QVariantMap& options);

    QAbstractItemModel* entries() { return &m_model; }
    const QList<RouterEntry>& stack() const { return m_stack; }
    bool canPop() const { return m_stack.size() > 1; }
    QString currentLocation() const;
    // The location of every page of the stack, bottom page first.
    QStringList getRouterPathList() const;
    int currentBranch() const;
    int topPageIndex() const;
    int topIndex() const { return int(m_stack.size()) - 1; }

Q_SIGNALS:
    void stackChanged();
    // Every route change ("push", "pop", "replace", "go", "remove") with the entry concerned;
    // error reports record them.
    void navigated(const QString& action, const RouterEntry& entry);
    void entryClosed(int key);

private:
    RouterEntry pageFor(const QString& location, const QVariant& extra) const;
    void navigate(const QString& location, const QVariant& extra, bool restartBranch);
    void onPopupRequested(const PopupRequest& request);
    void answer(const RouterEntry& entry, const QVariant& result);
    QList<RouterEntry> takeFrom(qsizetype index);
    void closeFrom(qsizetype index, const QVariant& result);
    void settle(const QList<RouterEntry>& removed, const QVariant& lastResult,
                const QString& action);
    void publish();

    QPointer<PopupRequester> m_popups;
    QMetaObject::Connection m_hostConnection;
    QList<RouterEntry> m_stack;
    // The kept pages of the branches not shown, by branch.
    QMap<int, RouterEntry> m_parked;
    GadgetListModel<RouterEntry> m_model;
    QHash<QString, QUrl> m_views;
    QSet<QString> m_sidePaneViews;
    QSet<int> m_awaited;
    QHash<int, QVariant> m_results;
    int m_nextKey = 1;
    QSet<QString> m_refusingPop;
    bool m_ownsPlatformNavigation = false;
};
