#pragma once

#include <QObject>
#include <QSize>
#include <functional>

#include <qcoro/qcorotask.h>

class QQuickWindow;

// What the app logic needs of its one top-level window: the window-control facility (prevent
// close, wait until ready, show, focus, size limits, frameless) and the frame kit's "when the
// window is ready" callback.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    virtual QCoro::Task<> ensureInitialized() = 0;
    // Frame kit: `callback` runs once when the window is ready.
    virtual void doWhenWindowReady(std::function<void()> callback) = 0;
    // A close request becomes an event for the app (see setCloseListener) instead of closing the
    // window.
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;
    // Called on every close request while close is prevented.
    virtual void setCloseListener(std::function<void()> listener) = 0;
    // Leaves full screen, un-maximises, restores; then runs `callback`.
    virtual void waitUntilReadyToShow(std::function<QCoro::Task<>()> callback) = 0;

    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> hide() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<> setMinimumSize(QSize size) = 0;
    virtual QCoro::Task<> setMaximumSize(QSize size) = 0;
    virtual QCoro::Task<> setSize(QSize size) = 0;
    virtual QCoro::Task<> center() = 0;
    virtual QCoro::Task<> setResizable(bool resizable) = 0;
    virtual QCoro::Task<> setAsFrameless() = 0;
    // Restores a minimised window as well.
    virtual QCoro::Task<> minimize() = 0;
    // Whether the window has a taskbar button (false: it lives in the tray alone).
    virtual QCoro::Task<> setSkipTaskbar(bool skip) = 0;
    virtual bool isVisible() const = 0;
    virtual bool isFocused() const = 0;
    // `listener` hears every change of isVisible() (shown, hidden to the tray); one listener.
    virtual void setVisibilityListener(std::function<void(bool visible)> listener) = 0;
};

// The window control over the host's Qt Quick window.
class QtWindowControl : public QObject, public WindowControl {
    Q_OBJECT
public:
    explicit QtWindowControl(QQuickWindow* window, QObject* parent = nullptr);

    QCoro::Task<> ensureInitialized() override;
    void doWhenWindowReady(std::function<void()> callback) override;
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }
    void setCloseListener(std::function<void()> listener) override;
    void waitUntilReadyToShow(std::function<QCoro::Task<>()> callback) override;
    QCoro::Task<> show() override;
    QCoro::Task<> hide() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> setMinimumSize(QSize size) override;
    QCoro::Task<> setMaximumSize(QSize size) override;
    QCoro::Task<> setSize(QSize size) override;
    QCoro::Task<> center() override;
    QCoro::Task<> setResizable(bool resizable) override;
    QCoro::Task<> setAsFrameless() override;
    QCoro::Task<> minimize() override;
    QCoro::Task<> setSkipTaskbar(bool skip) override;
    bool isVisible() const override;
    bool isFocused() const override;
    void setVisibilityListener(std::function<void(bool visible)> listener) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* m_window;
    bool m_preventClose = false;
    std::function<void()> m_closeListener;
    std::function<void(bool)> m_visibilityListener;
};
