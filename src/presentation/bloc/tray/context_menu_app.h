#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/tray/tray_menu.h"
#include "presentation/bloc/vpn/vpn_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class LanguageCubit;
class ServerCubit;
class TraySurface;
class VpnCubit;
class WindowControl;

// Ties the window to the tray: the tray icon with its tooltip and menu, and the in-window
// context menu with the same entries. The menu is rebuilt whenever the connection, the servers or
// the language change what it shows.
//
// Views reach it as the singleton "ContextMenuApp": `entries` for the in-window menu and
// `startRun(path)` for a chosen entry.
class ContextMenuApp : public QObject, public LocatorSingleton<ContextMenuApp> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList entries READ entriesValue NOTIFY entriesChanged)

public:
    static constexpr std::chrono::milliseconds kSubscriptionDelay{1};

    ContextMenuApp(AppLogger& logger, VpnCubit& vpn, ServerCubit& servers, LanguageCubit& language,
                   QObject* parent = nullptr);
    ~ContextMenuApp() override;

    // Starts the tray on `surface` (kept by the caller) with `window` for the show/focus
    // actions; either may be null (no tray, no window).
    void attach(TraySurface* surface, WindowControl* window);
    // How the process ends after Exit; QCoreApplication::exit by default.
    void setQuit(std::function<void(int code)> quit) { m_quit = std::move(quit); }
    // What startWithFrame runs once: puts up the tray and takes over the window's close request.
    void setStarter(std::function<void()> starter) { m_starter = std::move(starter); }

    // The desktop frame was shown (the run after the splash page): the tray and the close
    // handling begin now, so nothing of the tray can take the user past the splash page. Once.
    Q_INVOKABLE void startWithFrame();
    bool isStarted() const { return m_started; }

    const QList<TrayMenuEntry>& entries() const { return m_entries; }
    QVariantList entriesValue() const { return trayMenuValue(m_entries); }

    // Runs a chosen entry; `fromTray` picks the tray's variant (which also shows the window).
    QCoro::Task<> run(TrayMenuEntry entry, bool fromTray);
    // Lifts the kill switch and stops the core, then ends the process with code 0.
    QCoro::Task<> exitApp();
    // A primary click on the tray icon or a primary press in the window: gives the window its
    // taskbar button back, shows (restores) and focuses it.
    QCoro::Task<> showWindow();
    // The title bar's close button and a prevented close request: the window leaves the taskbar
    // and hides; the app goes on in the tray.
    QCoro::Task<> hideToTray();
    // The window's close request: hides to the tray while close is prevented; otherwise the tray
    // icon goes and the process ends with code 0.
    QCoro::Task<> onWindowClose();
    QCoro::Task<> minimizeWindow();

    // The in-window menu's choice by index path (see trayMenuValue); an unknown path does
    // nothing.
    Q_INVOKABLE QCoro::QmlTask startRun(const QString& path);
    Q_INVOKABLE QCoro::QmlTask startShowWindow() { return QCoro::QmlTask(showWindow()); }
    Q_INVOKABLE QCoro::QmlTask startHideToTray() { return QCoro::QmlTask(hideToTray()); }
    Q_INVOKABLE QCoro::QmlTask startMinimizeWindow() { return QCoro::QmlTask(minimizeWindow()); }

Q_SIGNALS:
    void entriesChanged();

private:
    void rebuild();
    void goTo(const QString& location);
    // Whether the server state has other servers or another selection than the menu shows.
    bool showsOtherServers(const ServerState& state) const;
    static VpnState shownPart(const VpnState& state);

    AppLogger& m_logger;
    VpnCubit& m_vpn;
    ServerCubit& m_servers;
    LanguageCubit& m_language;
    TraySurface* m_surface = nullptr;
    WindowControl* m_window = nullptr;
    QList<TrayMenuEntry> m_entries;
    // What the menu was built from (the list is shared with the state, not copied).
    QList<ServerModel> m_menuServers;
    std::optional<QString> m_menuSelected;
    std::optional<QString> m_menuBest;
    // The connection the menu and its tip were built from, without the session time, which
    // neither shows and which changes every second.
    VpnState m_menuVpn;
    std::function<void(int)> m_quit;
    std::function<void()> m_starter;
    bool m_started = false;
};
