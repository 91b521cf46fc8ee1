#include "presentation/bloc/tray/tray_surface.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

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
    : SystemTraySurface([] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                        std::chrono::seconds(1), parent) {}

SystemTraySurface::SystemTraySurface(std::function<bool()> available,
                                     std::chrono::milliseconds pollDelay, QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_watch(std::move(available), [this] {
          // A hide and show registers the icon with the new shell.
          m_icon->hide();
          m_icon->show();
      }) {
    // Whether there is a tray is a question to the display server (on X11 a round trip to it),
    // and the icon is touched inside state changes: a connect's first step would wait for the
    // answer before its first request goes out. The touches of a moment are answered once,
    // after it.
    m_poll = new QTimer(this);
    m_poll->setSingleShot(true);
    m_poll->setInterval(pollDelay);
    QObject::connect(m_poll, &QTimer::timeout, this, [this] { m_watch.poll(); });
    QObject::connect(m_icon, &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && onPrimaryClick) onPrimaryClick();
                     });
    installShellRestartFilter();
}

SystemTraySurface::~SystemTraySurface() {
    if (m_shellFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_shellFilter.get());
    m_icon->setContextMenu(nullptr);
}

void SystemTraySurface::installShellRestartFilter() {
#ifdef Q_OS_WIN
    m_shellFilter = std::make_unique<ShellRestartFilter>(m_watch);
    QCoreApplication::instance()->installNativeEventFilter(m_shellFilter.get());
#endif
}

void SystemTraySurface::setIcon(const QString& assetPath) {
    m_icon->setIcon(QIcon(QStringLiteral(":/") + assetPath));
}

void SystemTraySurface::pollSoon() {
    if (!m_poll->isActive()) m_poll->start();
}

void SystemTraySurface::setToolTip(const QString& text) {
    pollSoon();
    m_icon->setToolTip(text);
}

void SystemTraySurface::setMenu(const QList<TrayMenuEntry>& entries) {
    pollSoon();
    // The new menu is in place before the old one goes.
    auto menu = std::make_unique<QMenu>();
    fill(menu.get(), entries);
    m_icon->setContextMenu(menu.get());
    // The old menu may be the one whose entry is being chosen right now: QMenu still works on
    // itself after the action's handlers return, so it goes on the next turn of the loop.
    if (m_menu) m_menu.release()->deleteLater();
    m_menu = std::move(menu);
}

void SystemTraySurface::show() {
    pollSoon();
    m_icon->show();
}

void SystemTraySurface::hide() {
    m_icon->hide();
}

void SystemTraySurface::fill(QMenu* menu, const QList<TrayMenuEntry>& entries) {
    for (const TrayMenuEntry& entry : entries) {
        switch (entry.kind) {
            case TrayMenuEntry::Kind::separator:
                menu->addSeparator();
                break;
            case TrayMenuEntry::Kind::submenu: {
                QMenu* sub = menu->addMenu(entry.label);
                sub->setEnabled(entry.enabled);
                // Filled as it opens: a list of thousands of servers would otherwise make an
                // entry each on every change of the menu, most of them never opened.
                QObject::connect(sub, &QMenu::aboutToShow, this,
                                 [this, sub, children = entry.children] {
                                     if (sub->isEmpty()) fill(sub, children);
                                 });
                break;
            }
            case TrayMenuEntry::Kind::action: {
                QAction* item = menu->addAction(entry.label);
                item->setEnabled(entry.enabled);
                // Run on the next turn of the loop, outside the menu's own activation: what the
                // entry does may rebuild (and so replace) this very menu.
                QObject::connect(
                    item, &QAction::triggered, this,
                    [this, entry] {
                        if (onEntryChosen) onEntryChosen(entry);
                    },
                    Qt::QueuedConnection);
                break;
            }
        }
    }
}

#include "moc_tray_surface.cpp"
