#include "presentation/bloc/tray/tray_surface.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QIcon>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformmenu.h>
#include <qpa/qplatformsystemtrayicon.h>
#include <qpa/qplatformtheme.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void TrayReturnWatch::poll() {
    const bool available = m_available();
    if (available && !m_wasAvailable) m_reshow();
    m_wasAvailable = available;
}

// Windows broadcasts "TaskbarCreated" to every top-level window when Explorer starts again.
class ShellRestartFilter : public QAbstractNativeEventFilter {
public:
    explicit ShellRestartFilter(TrayReturnWatch& watch) : m_watch(watch) {
#ifdef Q_OS_WIN
        m_message = RegisterWindowMessageW(L"TaskbarCreated");
#endif
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
#ifdef Q_OS_WIN
        if (m_message != 0 && eventType == "windows_generic_MSG" &&
            static_cast<MSG*>(message)->message == m_message)
            m_watch.shellRestarted();
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;  // others may want the broadcast too
    }

private:
    TrayReturnWatch& m_watch;
#ifdef Q_OS_WIN
    UINT m_message = 0;
#endif
};

SystemTraySurface::SystemTraySurface(QObject* parent)
    : SystemTraySurface(platformIcon(), std::chrono::seconds(1), parent) {}

SystemTraySurface::SystemTraySurface(std::unique_ptr<QPlatformSystemTrayIcon> icon,
                                     std::chrono::milliseconds pollDelay, QObject* parent)
    : QObject(parent),
      m_icon(std::move(icon)),
      m_watch([this] { return m_icon && m_icon->isSystemTrayAvailable(); },
              [this] {
                  // The platform registers the icon with a returning tray itself; the picture
                  // and the tooltip are given again so the new tray shows them as they are now.
                  if (!m_shown) return;
                  m_icon->updateIcon(m_image);
                  m_icon->updateToolTip(m_toolTip);
              }) {
    // Whether there is a tray is a question to the desktop (on Linux a D-Bus round trip), and
    // the icon is touched inside state changes: a connect's first step would wait for the
    // answer before its first request goes out. The touches of a moment are answered once,
    // after it.
    m_poll = new QTimer(this);
    m_poll->setSingleShot(true);
    m_poll->setInterval(pollDelay);
    QObject::connect(m_poll, &QTimer::timeout, this, [this] { m_watch.poll(); });
    if (!m_icon) return;
    QObject::connect(m_icon.get(), &QPlatformSystemTrayIcon::activated, this,
                     [this](QPlatformSystemTrayIcon::ActivationReason reason) {
                         if (reason == QPlatformSystemTrayIcon::Trigger && onPrimaryClick)
                             onPrimaryClick();
                     });
    installShellRestartFilter();
}

SystemTraySurface::~SystemTraySurface() {
    if (m_shellFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_shellFilter.get());
    // The icon goes before its menu: it may still point at it.
    if (m_shown) m_icon->cleanup();
    m_icon.reset();
    delete m_entriesOwner;
    delete m_menu;
}

std::unique_ptr<QPlatformSystemTrayIcon> SystemTraySurface::platformIcon() {
    QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    return std::unique_ptr<QPlatformSystemTrayIcon>(theme ? theme->createPlatformSystemTrayIcon()
                                                          : nullptr);
}

bool SystemTraySurface::platformHasTray() {
    return platformIcon() != nullptr;
}

void SystemTraySurface::installShellRestartFilter() {
#ifdef Q_OS_WIN
    m_shellFilter = std::make_unique<ShellRestartFilter>(m_watch);
    QCoreApplication::instance()->installNativeEventFilter(m_shellFilter.get());
#endif
}

void SystemTraySurface::setIcon(const QString& assetPath) {
    m_image = QIcon(QStringLiteral(":/") + assetPath);
    if (m_shown) m_icon->updateIcon(m_image);
}

void SystemTraySurface::pollSoon() {
    if (!m_poll->isActive()) m_poll->start();
}

void SystemTraySurface::setToolTip(const QString& text) {
    pollSoon();
    m_toolTip = text;
    if (m_shown) m_icon->updateToolTip(m_toolTip);
}

void SystemTraySurface::setMenu(const QList<TrayMenuEntry>& entries) {
    pollSoon();
    m_entries = entries;
    rebuildMenu();
}

void SystemTraySurface::show() {
    pollSoon();
    if (m_shown || !m_icon) return;
    m_shown = true;
    m_icon->init();
    // The icon hands out its menu once and keeps it until the surface goes (the icon is shown
    // once and hidden only as the program ends).
    if (!m_menu) {
        m_menu = m_icon->createMenu();
        rebuildMenu();
    }
    if (m_menu) m_icon->updateMenu(m_menu);
    m_icon->updateIcon(m_image);
    m_icon->updateToolTip(m_toolTip);
}

void SystemTraySurface::hide() {
    if (!m_shown) return;
    m_shown = false;
    m_icon->cleanup();
}

void SystemTraySurface::rebuildMenu() {
    if (!m_menu) return;
    // The new entries are made before the old ones go, and the old ones (one of them may be
    // the entry being chosen right now) are let go on the next turn of the loop.
    auto* owner = new QObject(this);
    QList<QPlatformMenuItem*> old;
    for (int i = 0; QPlatformMenuItem* item = m_menu->menuItemAt(i); ++i) old << item;
    for (QPlatformMenuItem* item : old) m_menu->removeMenuItem(item);
    fill(m_menu, owner, m_entries);
    if (m_entriesOwner) m_entriesOwner->deleteLater();
    m_entriesOwner = owner;
}

void SystemTraySurface::fill(QPlatformMenu* menu, QObject* owner,
                             const QList<TrayMenuEntry>& entries) {
    for (const TrayMenuEntry& entry : entries) {
        QPlatformMenuItem* item = menu->createMenuItem();
        if (!item) return;
        item->setParent(owner);
        switch (entry.kind) {
            case TrayMenuEntry::Kind::separator:
                item->setIsSeparator(true);
                break;
            case TrayMenuEntry::Kind::submenu: {
                QPlatformMenu* sub = menu->createSubMenu();
                if (!sub) break;
                sub->setParent(owner);
                sub->setText(entry.label);
                sub->setEnabled(entry.enabled);
                item->setText(entry.label);
                item->setEnabled(entry.enabled);
                item->setMenu(sub);
                // Filled as it opens: a list of thousands of servers would otherwise make an
                // entry each on every change of the menu, most of them never opened.
                QObject::connect(sub, &QPlatformMenu::aboutToShow, owner,
                                 [this, sub, owner, children = entry.children] {
                                     if (sub->menuItemAt(0)) return;
                                     fill(sub, owner, children);
                                     // A D-Bus tray reads the menu's layout anew only when
                                     // the icon's menu says it changed.
                                     if (m_shown && m_menu) m_icon->updateMenu(m_menu);
                                 });
                break;
            }
            case TrayMenuEntry::Kind::action:
                item->setText(entry.label);
                item->setEnabled(entry.enabled);
                // Run on the next turn of the loop, outside the menu's own activation: what the
                // entry does may rebuild (and so replace) this very menu.
                QObject::connect(
                    item, &QPlatformMenuItem::activated, this,
                    [this, entry] {
                        if (onEntryChosen) onEntryChosen(entry);
                    },
                    Qt::QueuedConnection);
                break;
        }
        menu->insertMenuItem(item, nullptr);
    }
}

#include "moc_tray_surface.cpp"
