/*
 * Keeps one list of menu entries in step with the connection, server and language states, and
 * carries out an entry chosen in the tray or in the window. State changes lead to rebuild, which
 * passes the entries on only when they differ from the last ones; choices from both menus end in
 * run. The entries are kept up to date even before attach brings a tray surface and a window.
 * Coroutines that use the object again after a wait hold a QPointer to it and stop if it is gone.
 */
#include "presentation/bloc/tray/context_menu_app.h"

#include <QCoreApplication>
#include <algorithm>

#include "core/config/di/service_locator.h"
#include "core/config/window/window_control.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/tray/tray_surface.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"

namespace {

// A task with nothing to do, so that startRun can return a finished task for a path it refuses.
QCoro::Task<> nothing() {
    co_return;
}

}  // namespace

ContextMenuApp::ContextMenuApp(AppLogger& logger, VpnCubit& vpn, ServerCubit& servers,
                               LanguageCubit& language, QObject* parent)
    : QObject(parent),
      m_logger(logger),
      m_vpn(vpn),
      m_servers(servers),
      m_language(language),
      m_quit([](int code) { QCoreApplication::exit(code); }) {
    // The session time comes every second, also with the window in the tray: it changes
    // nothing the menu shows.
    QObject::connect(&m_vpn, &CubitBase::stateChanged, this, [this] {
        // Both sides have the session time cleared, so a state in which only that time moved
        // compares equal and stops here.
        if (shownPart(m_vpn.state()) == m_menuVpn) return;
        rebuild();
    });
    // The menu shows the whole list and the selection: a search, which changes only the
    // filtered lists, leaves it as it is (with thousands of servers a rebuild per keystroke
    // shows in the typing).
    QObject::connect(&m_servers, &CubitBase::stateChanged, this, [this] {
        if (!showsOtherServers(m_servers.state())) return;
        rebuild();
    });
    QObject::connect(&m_language, &CubitBase::stateChanged, this, &ContextMenuApp::rebuild);
    QObject::connect(&m_vpn, &VpnCubit::trayIconPathChanged, this, [this] {
        if (m_surface) m_surface->setIcon(m_vpn.trayIconPath());
    });
    m_menuVpn = shownPart(m_vpn.state());
    // Built directly, without a signal. The server list it came from is not recorded yet, so the
    // first change that finds a non-empty list goes through rebuild, which then compares the
    // entries themselves.
    m_entries = buildTrayMenu(m_vpn.state(), m_servers.state(), m_language.state().languageCode);
}

// The surface belongs to the caller and its callbacks hold a bare `this`, so they are cleared
// here. The surface must therefore still exist at this point.
ContextMenuApp::~ContextMenuApp() {
    if (m_surface) {
        m_surface->onEntryChosen = nullptr;
        m_surface->onPrimaryClick = nullptr;
    }
}

void ContextMenuApp::attach(TraySurface* surface, WindowControl* window) {
    m_window = window;
    if (m_window) {
        // The window keeps the listener even after this object is gone, so the listener holds a
        // QPointer rather than `this`.
        QPointer<ContextMenuApp> self(this);
        m_window->setCloseListener([self] {
            if (self) runDetached(self->onWindowClose(), QStringLiteral("context_menu_app close"));
        });
    }
    m_surface = surface;
    if (!m_surface) return;
    m_surface->onEntryChosen = [this](const TrayMenuEntry& entry) {
        runDetached(run(entry, /*fromTray=*/true), QStringLiteral("context_menu_app tray"));
    };
    m_surface->onPrimaryClick = [this] {
        runDetached(showWindow(), QStringLiteral("context_menu_app tray click"));
    };
    // Icon, tip and entries are handed over before show, so the tray icon comes up with its
    // current content.
    m_surface->setIcon(m_vpn.trayIconPath());
    m_surface->setToolTip(trayToolTip(m_vpn.state(), m_language.state().languageCode));
    m_surface->setMenu(m_entries);
    m_surface->show();
}

void ContextMenuApp::startWithFrame() {
    if (m_started) return;
    // Set before the starter runs, so a nested call returns at once. The one start is used up even
    // when no starter is set, so setStarter has to come first.
    m_started = true;
    if (m_starter) m_starter();
}

// Compares the address and length of the list's data instead of thousands of servers.
// m_menuServers shares that data and so keeps it alive, which means a new list cannot turn up at
// the same address while the old one is remembered.
bool ContextMenuApp::showsOtherServers(const ServerState& state) const {
    const auto nameOf = [](const std::optional<ServerModel>& server) {
        return server ? std::optional<QString>(server->name) : std::nullopt;
    };
    // One shared list holds the same servers; a new list may hold other ones.
    return state.servers.constData() != m_menuServers.constData() ||
           state.servers.size() != m_menuServers.size() ||
           nameOf(state.selectedServer) != m_menuSelected || nameOf(state.bestServer) != m_menuBest;
}

VpnState ContextMenuApp::shownPart(const VpnState& state) {
    VpnState shown = state;
    shown.sessionDuration.reset();
    return shown;
}

void ContextMenuApp::rebuild() {
    // What the menu is built from is recorded even if the entries turn out equal; otherwise every
    // later state signal would look like a change again.
    m_menuVpn = shownPart(m_vpn.state());
    const ServerState& servers = m_servers.state();
    m_menuServers = servers.servers;
    m_menuSelected = servers.selectedServer ? std::optional<QString>(servers.selectedServer->name)
                                            : std::nullopt;
    m_menuBest =
        servers.bestServer ? std::optional<QString>(servers.bestServer->name) : std::nullopt;
    const QString language = m_language.state().languageCode;
    // Set before the comparison below, because the tip can change alone: going from disconnected
    // to connecting leaves all entries equal, but the tip turns from "Disconnected" to
    // "Connecting…".
    if (m_surface) m_surface->setToolTip(trayToolTip(m_vpn.state(), language));
    QList<TrayMenuEntry> next = buildTrayMenu(m_vpn.state(), m_servers.state(), language);
    if (std::equal(next.begin(), next.end(), m_entries.begin(), m_entries.end())) return;
    m_entries = std::move(next);
    if (m_surface) m_surface->setMenu(m_entries);
    Q_EMIT entriesChanged();
}

QCoro::QmlTask ContextMenuApp::startRun(const QString& path) {
    const std::optional<TrayMenuEntry> entry = trayMenuEntryAt(m_entries, path);
    // A disabled entry is refused just like an unknown path: "3", the Disconnect entry, does
    // nothing while there is no connection.
    if (!entry || !entry->enabled) return QCoro::QmlTask(nothing());
    return QCoro::QmlTask(run(*entry, /*fromTray=*/false));
}

QCoro::Task<> ContextMenuApp::showWindow() {
    // Each step waits for the one before it, and self is tested in between, so the remaining steps
    // are dropped if this object goes meanwhile.
    QPointer<ContextMenuApp> self(this);
    if (!m_window) co_return;
    WindowControl* window = m_window;
    co_await window->setSkipTaskbar(false);
    if (!self) co_return;
    co_await window->show();
    if (!self) co_return;
    co_await window->focus();
}

QCoro::Task<> ContextMenuApp::hideToTray() {
    QPointer<ContextMenuApp> self(this);
    if (!m_window) co_return;
    WindowControl* window = m_window;
    co_await window->setSkipTaskbar(true);
    if (!self) co_return;
    co_await window->hide();
}

QCoro::Task<> ContextMenuApp::onWindowClose() {
    if (!m_window) co_return;
    if (m_window->isPreventClose()) {
        co_await hideToTray();
        co_return;
    }
    if (m_surface) m_surface->hide();
    m_quit(0);
}

QCoro::Task<> ContextMenuApp::minimizeWindow() {
    if (m_window) co_await m_window->minimize();
}

void ContextMenuApp::goTo(const QString& location) {
    // Without a registered router the location is pushed through PlatformService instead.
    if (AppRouter* router = sl.find<AppRouter>())
        router->go(location);
    else
        PlatformService::pushRoute(location);
}

// The entry is taken by value: the task keeps its own copy across the waits, while a rebuild may
// replace m_entries.
QCoro::Task<> ContextMenuApp::run(TrayMenuEntry entry, bool fromTray) {
    QPointer<ContextMenuApp> self(this);
    using Action = TrayMenuEntry::Action;
    switch (entry.action) {
        case Action::quickConnect:
            // The pick is finished before the connection starts, so connect does not run ahead of
            // the new selection.
            co_await m_servers.selectQuickConnect();
            if (!self) co_return;
            co_await m_vpn.connect();
            break;
        case Action::connect:
            co_await m_vpn.connect();
            break;
        case Action::disconnect:
            co_await m_vpn.disconnect();
            break;
        case Action::server:
            co_await m_servers.selectServer(entry.server);
            if (!self) co_return;
            co_await m_vpn.connect();
            if (!self) co_return;
            // Brings the menu in line with the outcome. If the state signals have already done so,
            // the entries compare equal and nothing is sent out.
            rebuild();
            // A server the plan does not include is refused with the plan popup: from the tray
            // the window may be hidden, and the pick would seem to do nothing.
            if (fromTray && m_servers.state().unavailableServerForPopup) co_await showWindow();
            break;
        case Action::openApp:
            goTo(QStringLiteral("/home"));
            if (fromTray) co_await showWindow();
            break;
        case Action::settings:
            goTo(QStringLiteral("/settings"));
            // Shown, but without its taskbar button when it was hidden to the tray.
            if (fromTray && m_window) co_await m_window->show();
            break;
        case Action::subscription:
            goTo(QStringLiteral("/subscription_desktop"));
            if (fromTray) {
                // From the tray the event loop gets a turn of 1 ms between the route change and
                // goToSubscription; from the window the second call follows at once.
                co_await Clock::instance().delay(kSubscriptionDelay);
                if (!self) co_return;
            }
            PlatformService::goToSubscription();
            if (fromTray && m_window) co_await m_window->show();
            break;
        case Action::support:
            try {
                co_await LinkService::openLink(ApiConstant::telegram());
            } catch (...) {
                // The error ends here and does not reach the caller. It is logged only while this
                // object exists, since m_logger is reached through it.
                if (self)
                    m_logger.error(QStringLiteral("context_menu_app support link error: ") +
                                   describeCurrentException());
            }
            break;
        case Action::exit:
            co_await exitApp();
            break;
        // Nothing to run: separators carry none, and connectTo is the submenu itself, whose
        // children carry the server action.
        case Action::none:
        case Action::connectTo:
            break;
    }
}

QCoro::Task<> ContextMenuApp::exitApp() {
    QPointer<ContextMenuApp> self(this);
    // The network must not stay blocked, nor a tunnel run on, once the app is gone.
    co_await m_vpn.prepareForExit();
    // m_quit is a member, so it cannot be called once the object is gone.
    if (!self) co_return;
    m_quit(0);
}

#include "moc_context_menu_app.cpp"
