#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "presentation/bloc/tray/tray_menu.h"

class QPlatformMenu;
class QPlatformSystemTrayIcon;
class QTimer;
class ShellRestartFilter;

// The system tray as the menus need it: an icon, a tooltip, a native menu that is replaced as a
// whole, and the clicks that come back.
class TraySurface {
public:
    virtual ~TraySurface() = default;

    // `assetPath`: an asset under its resource path ("assets/app_icon/...").
    virtual void setIcon(const QString& assetPath) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setMenu(const QList<TrayMenuEntry>& entries) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

    // A chosen menu entry, and a primary click on the icon.
    std::function<void(const TrayMenuEntry& entry)> onEntryChosen;
    std::function<void()> onPrimaryClick;
};

// Puts the tray icon back when the desktop shell comes back: the shell drops every icon when it
// restarts, and the tray reports itself unavailable meanwhile. Its owner polls it after it
// touches the icon, never on a repeating timer: a process that sits in the tray must not wake
// up for it.
// Windows announces a new shell itself ("TaskbarCreated"). On Linux Qt registers the icon with a
// returning D-Bus tray as soon as the tray's name appears.
class TrayReturnWatch {
public:
    TrayReturnWatch(std::function<bool()> available, std::function<void()> reshow)
        : m_available(std::move(available)), m_reshow(std::move(reshow)) {}

    // Shows the icon again when the tray has come back since the last poll.
    void poll();
    // The shell announced a fresh taskbar (Windows' "TaskbarCreated" broadcast).
    void shellRestarted() { m_reshow(); }

private:
    std::function<bool()> m_available;
    std::function<void()> m_reshow;
    bool m_wasAvailable = true;
};

// The tray through the platform's own icon and menu (Qt's platform layer: the notification-area
// icon and a native popup menu on Windows, a StatusNotifierItem with a D-Bus menu on Linux), so
// no widget toolkit is loaded for it.
class SystemTraySurface : public QObject, public TraySurface {
    Q_OBJECT
public:
    // The platform's icon; none when the platform has no tray (then nothing is shown).
    explicit SystemTraySurface(QObject* parent = nullptr);
    // `icon` says whether there is a tray (isSystemTrayAvailable). It is asked `pollDelay` after
    // the icon was touched, once for all the touches meanwhile.
    SystemTraySurface(std::unique_ptr<QPlatformSystemTrayIcon> icon,
                      std::chrono::milliseconds pollDelay, QObject* parent = nullptr);
    ~SystemTraySurface() override;

    // A tray icon of the platform's, or none.
    static std::unique_ptr<QPlatformSystemTrayIcon> platformIcon();
    // Whether the platform offers a tray icon at all.
    static bool platformHasTray();

    void setIcon(const QString& assetPath) override;
    void setToolTip(const QString& text) override;
    void setMenu(const QList<TrayMenuEntry>& entries) override;
    void show() override;
    void hide() override;

private:
    void fill(QPlatformMenu* menu, QObject* owner, const QList<TrayMenuEntry>& entries);
    void installShellRestartFilter();
    void pollSoon();
    void rebuildMenu();

    std::unique_ptr<QPlatformSystemTrayIcon> m_icon;
    // The icon's menu, its entries replaced as a whole. Each set of entries
    // (with their submenus) belongs to an owner object of its own.
    QPlatformMenu* m_menu = nullptr;
    QObject* m_entriesOwner = nullptr;
    QList<TrayMenuEntry> m_entries;
    QIcon m_image;
    QString m_toolTip;
    bool m_shown = false;
    TrayReturnWatch m_watch;
    QTimer* m_poll = nullptr;
    std::unique_ptr<ShellRestartFilter> m_shellFilter;
};
