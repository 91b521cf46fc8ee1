#include "core/config/window/window_control.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include "core/utils/async/detached.h"

QtWindowControl::QtWindowControl(QQuickWindow* window, QObject* parent)
    : QObject(parent), m_window(window) {
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        // Hidden (in the tray), the window lets go of the pictures nothing shows. Qt's picture
        // cache cleans up its dropped pictures a part at a time on a 30 s timer; emptied now,
        // it stops that timer at its next turn instead of waking the hidden process for minutes.
        if (!visible) m_window->releaseResources();
        if (m_visibilityListener) m_visibilityListener(visible);
    });
}

QCoro::Task<> QtWindowControl::ensureInitialized() {
    co_return;
}

void QtWindowControl::doWhenWindowReady(std::function<void()> callback) {
    // The window exists already; "ready" is the next turn of the event loop.
    QTimer::singleShot(0, this, [cb = std::move(callback)] { cb(); });
}

void QtWindowControl::setPreventClose(bool prevent) {
    m_preventClose = prevent;
}

void QtWindowControl::setCloseListener(std::function<void()> listener) {
    m_closeListener = std::move(listener);
}

void QtWindowControl::waitUntilReadyToShow(std::function<QCoro::Task<>()> callback) {
    QTimer::singleShot(0, this, [this, cb = std::move(callback)] {
        if (m_window->windowStates() &
            (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
            m_window->setWindowStates(Qt::WindowNoState);
        runDetached(cb(), QStringLiteral("window_app waitUntilReadyToShow"));
    });
}

QCoro::Task<> QtWindowControl::show() {
    if (m_window->windowStates() & Qt::WindowMinimized) m_window->showNormal();
    m_window->show();
    co_return;
}

QCoro::Task<> QtWindowControl::minimize() {
    m_window->showMinimized();
    co_return;
}

QCoro::Task<> QtWindowControl::setSkipTaskbar(bool skip) {
    // A tool window has no taskbar button; Qt offers no finer switch across platforms.
    if (m_window->flags().testFlag(Qt::Tool) == skip) co_return;
    const bool visible = m_window->isVisible();
    m_window->setFlag(Qt::Tool, skip);
    if (visible) m_window->show();  // changing the flags hides a shown window
    co_return;
}

QCoro::Task<> QtWindowControl::hide() {
    m_window->hide();
    co_return;
}

QCoro::Task<> QtWindowControl::focus() {
    m_window->raise();
    m_window->requestActivate();
    co_return;
}

QCoro::Task<> QtWindowControl::setMinimumSize(QSize size) {
    m_window->setMinimumSize(size);
    co_return;
}

QCoro::Task<> QtWindowControl::setMaximumSize(QSize size) {
    m_window->setMaximumSize(size);
    co_return;
}

QCoro::Task<> QtWindowControl::setSize(QSize size) {
    m_window->resize(size);
    co_return;
}

QCoro::Task<> QtWindowControl::center() {
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->setPosition(frame.topLeft());
    }
    co_return;
}

QCoro::Task<> QtWindowControl::setResizable(bool resizable) {
    if (!resizable) {
        m_window->setMinimumSize(m_window->size());
        m_window->setMaximumSize(m_window->size());
    }
    co_return;
}

QCoro::Task<> QtWindowControl::setAsFrameless() {
    m_window->setFlags(m_window->flags() | Qt::FramelessWindowHint);
    co_return;
}

bool QtWindowControl::isVisible() const {
    return m_window->isVisible();
}
bool QtWindowControl::isFocused() const {
    return m_window->isActive();
}
void QtWindowControl::setVisibilityListener(std::function<void(bool visible)> listener) {
    m_visibilityListener = std::move(listener);
}

bool QtWindowControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        // Without anyone to decide, the window at least gets out of the way.
        if (m_closeListener)
            m_closeListener();
        else
            m_window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_window_control.cpp"
