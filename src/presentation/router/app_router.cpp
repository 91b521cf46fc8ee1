/*
 * Keeps pages and popups in one stack and mirrors it, with the parked branch pages behind it, into
 * a list model for the view. A navigation call resolves its location to an entry through the route
 * table, changes the stack, publishes it, and only then answers the callers of the removed entries
 * and emits navigated. Entry keys tie the parts together: the model tells rows apart by key, and a
 * waiting pushForResult finds its result under its page's key. Popup requests arrive by signal
 * once a host is attached, join the same stack, and are answered through PopupRequester by request
 * id.
 */
#include "presentation/router/app_router.h"

#include <qcoro/qcorosignal.h>

#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"

namespace {

const QString kExtra = QStringLiteral("extra");

}  // namespace

AppRouter::AppRouter(PopupRequester* popups, QObject* parent)
    : QObject(parent),
      m_popups(popups),
      m_model([](const RouterEntry& entry) { return QString::number(entry.key); }, this) {
    // The first page keeps the key 0 that pageFor gives it; m_nextKey starts at 1, so no later
    // entry can collide with it.
    m_stack.append(pageFor(QString::fromLatin1(route_table::kInitialLocation), QVariant()));
    publish();
}

AppRouter::~AppRouter() {
    // Popups go first, through the usual publish and settle, so the loop below has only pages left
    // to answer.
    detachPopupHost();
    // Callers waiting on a page must not wait for ever.
    const QList<RouterEntry> left = std::exchange(m_stack, {});
    for (const RouterEntry& entry : left) answer(entry, QVariant());
    // Only the router that installed the hooks clears them, so destroying another instance leaves
    // them in place.
    if (m_ownsPlatformNavigation) {
        PlatformService::setRouteNavigator({});
        PlatformService::setRouterPathListProvider({});
    }
}

void AppRouter::installPlatformNavigation() {
    // The two hooks are stored outside this object, so they hold a guarded pointer: once the
    // router is gone, a push does nothing and the path list is empty.
    QPointer<AppRouter> self(this);
    PlatformService::setRouteNavigator([self](const QString& route) {
        if (self) self->push(route);
    });
    PlatformService::setRouterPathListProvider(
        [self] { return self ? self->getRouterPathList() : QStringList(); });
    m_ownsPlatformNavigation = true;
}

// Builds the entry but leaves its key at 0. The caller assigns a real one, or drops the entry when
// a parked page is reused instead.
RouterEntry AppRouter::pageFor(const QString& location, const QVariant& extra) const {
    RouterEntry entry;
    entry.key = 0;
    entry.location = location;
    std::optional<RouteMatch> match = route_table::match(location);
    if (match && match->route.redirect) {
        // The redirect shows the bottom page the user is on, or the splash before any page.
        const QStringList pages = getRouterPathList();
        const QString target =
            pages.isEmpty() ? QString::fromLatin1(route_table::kRedirectFallback) : pages.first();
        entry.location = target;
        match = route_table::match(target);
        // One redirect is followed at most. A target that redirects again counts as no match and
        // ends in the error view, so redirects cannot loop.
        if (!match || match->route.redirect) match.reset();
    }
    if (!match) {
        // The error entry keeps the location asked for, but has no arguments (extra is dropped)
        // and stays at branch -1.
        entry.routeName = QString::fromLatin1(route_table::kErrorView);
        return entry;
    }
    entry.routeName = match->route.view;
    entry.arguments = match->parameters;
    // Inserted after the path parameters, so it overrides a parameter that is itself called
    // "extra".
    if (extra.isValid()) entry.arguments.insert(kExtra, extra);
    entry.branch = match->route.branch;
    entry.instant = match->route.instant;
    return entry;
}

void AppRouter::go(const QString& location, const QVariant& extra) {
    navigate(location, extra, false);
}

void AppRouter::goBranch(int index) {
    const QList<NavigationItem> items = route_table::getNavigationItems();
    if (index < 0 || index >= items.size()) return;
    // The list position is compared with a branch number, so the order of the navigation items has
    // to agree with the branch numbers in the route table.
    navigate(items[index].path, QVariant(), index == currentBranch());
}

void AppRouter::navigate(const QString& location, const QVariant& extra, bool restartBranch) {
    RouterEntry entry = pageFor(location, extra);
    // A call that brings extra data gets a new page, since a parked one was built with its old
    // arguments.
    const bool keepTarget = entry.branch >= 0 && !restartBranch && !extra.isValid();
    // The entries come top first, so removed.last() is the bottom of the old stack.
    QList<RouterEntry> removed = takeFrom(0);
    // The page at the bottom of a top-row branch is kept for when the shell comes back to it,
    // unless that branch starts over now. The branches without a button are steps of a road
    // (sign-in, purchase, quests) that end when left; a hidden one would still react.
    if (!removed.isEmpty() && !removed.last().isPopup &&
        route_table::isTopRowBranch(removed.last().branch) &&
        (keepTarget || removed.last().branch != entry.branch)) {
        // Taking the page out of `removed` keeps settle() from answering it or reporting it as
        // removed, because it lives on.
        RouterEntry left = removed.takeLast();
        left.parked = true;
        m_parked.insert(left.branch, left);
    }
    // This lookup comes after the parking above, so it can find the page just left. With pages X
    // and Y of one branch on the stack, go(X) parks X, finds it here by its location and puts it
    // back under its old key; only Y is settled. If the locations differ, the parked page is
    // removed and a new one takes its place.
    const auto kept = m_parked.constFind(entry.branch);
    if (keepTarget && kept != m_parked.cend() && kept->location == entry.location) {
        entry = m_parked.take(entry.branch);
        entry.parked = false;
    } else {
        // A new page of the branch replaces the one kept for it.
        if (kept != m_parked.cend()) removed.append(m_parked.take(entry.branch));
        entry.key = m_nextKey++;
    }
    m_stack.append(entry);
    publish();
    settle(removed, QVariant(), QStringLiteral("remove"));
    Q_EMIT navigated(QStringLiteral("go"), entry);
}

int AppRouter::push(const QString& location, const QVariant& extra) {
    RouterEntry entry = pageFor(location, extra);
    entry.key = m_nextKey++;
    m_stack.append(entry);
    publish();
    Q_EMIT navigated(QStringLiteral("push"), entry);
    return entry.key;
}

// The parameters are taken by value because the coroutine outlives the call that started it.
// entryClosed fires for any awaited page, so the loop checks for its own key after each signal,
// and checks `self` before it touches the router again.
QCoro::Task<QVariant> AppRouter::pushForResult(QString location, QVariant extra) {
    QPointer<AppRouter> self(this);
    const int key = push(location, extra);
    m_awaited.insert(key);
    while (self && !m_results.contains(key)) co_await qCoro(this, &AppRouter::entryClosed);
    if (!self) co_return QVariant();
    // take() also drops the stored result, so answered keys do not pile up in m_results.
    co_return m_results.take(key);
}

void AppRouter::replace(const QString& location, const QVariant& extra) {
    RouterEntry entry = pageFor(location, extra);
    entry.key = m_nextKey++;
    // Takes just the top entry, which may be the last page or a popup; the lower bound of 0 covers
    // an empty stack.
    const QList<RouterEntry> removed = takeFrom(std::max<qsizetype>(0, m_stack.size() - 1));
    m_stack.append(entry);
    publish();
    settle(removed, QVariant(), QStringLiteral("remove"));
    Q_EMIT navigated(QStringLiteral("replace"), entry);
}

bool AppRouter::pop(const QVariant& result) {
    if (!canPop()) return false;
    const RouterEntry& top = m_stack.last();
    // The refusal holds for pop() alone and only for a page on top. A popup above that page can
    // still be popped.
    if (!top.isPopup && m_refusingPop.contains(top.location)) return false;
    closeFrom(m_stack.size() - 1, result);
    return true;
}

void AppRouter::setRefusesPop(const QString& location, bool refuses) {
    if (refuses)
        m_refusingPop.insert(location);
    else
        m_refusingPop.remove(location);
}

// Popups never count as the target, even with an equal location. For the stack A, B, popup, C,
// popUntil(B) stops at index 1 and closes from index 2 up. If no page matches, the search ends at
// index 0 and everything above the bottom entry is closed.
void AppRouter::popUntil(const QString& location) {
    qsizetype index = m_stack.size() - 1;
    while (index > 0 && (m_stack[index].isPopup || m_stack[index].location != location)) --index;
    if (index < m_stack.size() - 1) closeFrom(index + 1, QVariant());
}

bool AppRouter::closeEntry(int key, const QVariant& result) {
    // Stopping above index 0 protects the bottom entry: its key gives false, just as an unknown
    // key does.
    for (qsizetype i = m_stack.size() - 1; i > 0; --i) {
        if (m_stack[i].key != key) continue;
        closeFrom(i, result);
        return true;
    }
    return false;
}

bool AppRouter::canDismissPopup(int key) const {
    for (const RouterEntry& entry : std::as_const(m_stack)) {
        if (entry.key != key || !entry.isPopup) continue;
        // A full-window popup has no outside to click.
        return entry.options.value(QStringLiteral("isDismissible"), true).toBool() &&
               !entry.options.value(QStringLiteral("isFullScreen")).toBool();
    }
    return false;
}

bool AppRouter::removePopup(int key) {
    for (qsizetype i = m_stack.size() - 1; i > 0; --i) {
        if (m_stack[i].key != key || !m_stack[i].isPopup) continue;
        // Takes out this one entry by index, where closeFrom would take the entries above it too.
        const RouterEntry removed = m_stack.takeAt(i);
        publish();
        settle({removed}, QVariant(), QStringLiteral("remove"));
        return true;
    }
    return false;
}

bool AppRouter::dismissPopup(int key) {
    return canDismissPopup(key) && closeEntry(key);
}

void AppRouter::attachPopupHost() {
    // A second attach is ignored; another connection would deliver each request twice.
    if (!m_popups || m_hostConnection) return;
    m_hostConnection =
        connect(m_popups, &PopupRequester::popupRequested, this, &AppRouter::onPopupRequested);
}

void AppRouter::detachPopupHost() {
    if (!m_hostConnection) return;
    disconnect(m_hostConnection);
    // Cleared so that a later attachPopupHost() can connect again.
    m_hostConnection = {};
    // Nothing shows the popups any more: their callers resume without a result.
    QList<RouterEntry> removed;
    // Runs from the top down, so taking an entry out does not shift the indexes still to be
    // visited.
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack[i].isPopup) removed.append(m_stack.takeAt(i));
    if (removed.isEmpty()) return;
    publish();
    settle(removed, QVariant(), QStringLiteral("remove"));
}

void AppRouter::onPopupRequested(const PopupRequest& request) {
    if (!m_stack.isEmpty()) {
        RouterEntry& top = m_stack.last();
        // Only the top entry is compared: the same popup further down does not absorb the request,
        // and a new entry is stacked.
        if (top.isPopup && top.routeName == request.component &&
            top.arguments == request.arguments && top.options == request.options) {
            // No publish is needed, as the joined ids are not a property of the entry and the
            // view's row stays the same.
            top.joinedPopupIds.append(request.id);
            return;
        }
    }
    RouterEntry entry;
    entry.key = m_nextKey++;
    entry.isPopup = true;
    entry.routeName = request.component;
    entry.arguments = request.arguments;
    entry.options = request.options;
    entry.popupId = request.id;
    m_stack.append(entry);
    publish();
    Q_EMIT navigated(QStringLiteral("push"), entry);
}

void AppRouter::answer(const RouterEntry& entry, const QVariant& result) {
    if (entry.isPopup) {
        if (!m_popups) return;
        m_popups->popupClosed(entry.popupId, result);
        for (int id : entry.joinedPopupIds) m_popups->popupClosed(id, result);
        return;
    }
    // Keys that nobody awaits stop here, so no result is stored that would never be collected.
    if (!m_awaited.remove(entry.key)) return;
    // Stored before the signal, because the waiting coroutine looks in m_results when it resumes.
    m_results.insert(entry.key, result);
    Q_EMIT entryClosed(entry.key);
}

// Returns the entries top first and leaves publishing to the caller. For A, B, C, takeFrom(1)
// gives C, B and leaves A.
QList<RouterEntry> AppRouter::takeFrom(qsizetype index) {
    QList<RouterEntry> removed;
    while (m_stack.size() > index) removed.append(m_stack.takeLast());
    return removed;
}

// With the stack A, B, C, closeFrom(1, r) answers C with an invalid value and B with r.
void AppRouter::closeFrom(qsizetype index, const QVariant& result) {
    const QList<RouterEntry> removed = takeFrom(index);
    publish();
    settle(removed, result, QStringLiteral("pop"));
}

void AppRouter::settle(const QList<RouterEntry>& removed, const QVariant& lastResult,
                       const QString& action) {
    // The stack is final before anyone hears of it: a caller that resumes here may navigate.
    // Top first; only the entry asked to close (the last one taken) gets the result.
    for (qsizetype i = 0; i < removed.size(); ++i) {
        answer(removed[i], i == removed.size() - 1 ? lastResult : QVariant());
        Q_EMIT navigated(action, removed[i]);
    }
}

void AppRouter::publish() {
    // The kept branch pages follow the stack: their views live on, hidden.
    QList<RouterEntry> shown = m_stack;
    // Appended behind the stack so that a stack index is also the row in the model, which topIndex
    // and topPageIndex rely on.
    for (const RouterEntry& entry : std::as_const(m_parked)) shown.append(entry);
    // The model is updated before stackChanged, so a binding that reads topIndex again finds the
    // matching row already there.
    m_model.setItems(shown);
    Q_EMIT stackChanged();
}

QString AppRouter::currentLocation() const {
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
        if (!m_stack[i].isPopup) return m_stack[i].location;
    return QString();
}

QStringList AppRouter::getRouterPathList() const {
    QStringList locations;
    for (const RouterEntry& entry : m_stack)
        if (!entry.isPopup) locations.append(entry.location);
    return locations;
}

int AppRouter::currentBranch() const {
    const int index = topPageIndex();
    // -1 means either that there is no page or that the topmost page belongs to no branch.
    return index < 0 ? -1 : m_stack[index].branch;
}

int AppRouter::topPageIndex() const {
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
        if (!m_stack[i].isPopup) return int(i);
    return -1;
}

QVariantList AppRouter::navigationItems() {
    QVariantList items;
    for (const NavigationItem& item : route_table::getNavigationItems()) {
        items.append(QVariantMap{{QStringLiteral("index"), item.index},
                                 {QStringLiteral("path"), item.path},
                                 {QStringLiteral("screen"), item.screen},
                                 {QStringLiteral("icon"), item.icon},
                                 {QStringLiteral("hasBadge"), item.hasBadge}});
    }
    return items;
}

QUrl AppRouter::viewUrl(const QString& name) const {
    return m_views.value(name);
}

void AppRouter::registerView(const QString& name, const QUrl& url, bool sidePane) {
    m_views.insert(name, url);
    // Registering a name again replaces both its address and its side pane mark, so the last call
    // decides.
    if (sidePane)
        m_sidePaneViews.insert(name);
    else
        m_sidePaneViews.remove(name);
}

QVariantMap AppRouter::popupFrame(double windowWidth, double windowHeight,
                                  const QVariantMap& options) {
    if (options.value(QStringLiteral("isFullScreen")).toBool()) {
        return {{QStringLiteral("x"), 0.0},
                {QStringLiteral("top"), 0.0},
                {QStringLiteral("width"), windowWidth},
                {QStringLiteral("maxHeight"), windowHeight},
                {QStringLiteral("radius"), 0.0},
                {QStringLiteral("paddingLeft"), 0.0},
                {QStringLiteral("paddingTop"), 0.0},
                {QStringLiteral("paddingRight"), 0.0},
                {QStringLiteral("paddingBottom"), 0.0}};
    }
    constexpr double kSideShare = 0.2;
    constexpr double kVerticalInset = 16;
    constexpr double kPadding = 24;
    // A fifth of the window stays free on each side: a window 1000 wide gives a width of 600 and,
    // below, an x of 200.
    double width = std::max(0.0, windowWidth * (1 - 2 * kSideShare));
    const QVariant maxWidth = options.value(QStringLiteral("maxWidth"));
    // maxWidth can only narrow the popup, and a negative value counts as 0. With 400 in that same
    // window, the width is 400 and x becomes 300.
    if (maxWidth.isValid()) width = std::min(width, std::max(0.0, maxWidth.toDouble()));
    const QVariantMap custom = options.value(QStringLiteral("customPadding")).toMap();
    const auto padding = [&custom](const char* side) {
        const QVariant value = custom.value(QString::fromLatin1(side));
        // Sides are looked up one by one, so customPadding may name just some of them; an explicit
        // 0 is kept and does not fall back to the default.
        return value.isValid() ? value.toDouble() : kPadding;
    };
    return {{QStringLiteral("x"), (windowWidth - width) / 2},
            {QStringLiteral("top"), kVerticalInset},
            {QStringLiteral("width"), width},
            {QStringLiteral("maxHeight"), std::max(0.0, windowHeight - 2 * kVerticalInset)},
            {QStringLiteral("radius"), 12.0},
            {QStringLiteral("paddingLeft"), padding("left")},
            {QStringLiteral("paddingTop"), padding("top")},
            {QStringLiteral("paddingRight"), padding("right")},
            {QStringLiteral("paddingBottom"), padding("bottom")}};
}

#include "moc_app_router.cpp"
