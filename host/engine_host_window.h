#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "engine_project.h"

class QQuickView;
class QQmlComponent;
class QNetworkAccessManager;
class QtWindowControl;
class LocalFirebaseCore;
class GlitchReporter;
namespace engine {
class PluginRegistryImpl;
}

// The host's one top-level window. Creating it starts the view controller (the QML engine and the
// view the app logic draws into), registers the plug-ins, asks for the window to be shown on the
// first frame and starts the app logic. Destroying it releases the engine.
class EngineHostWindow : public QObject {
    Q_OBJECT
public:
    explicit EngineHostWindow(EngineProject project);
    ~EngineHostWindow() override;

    // False when the window or the engine cannot be made.
    bool CreateTopLevel(const std::string& title, QPoint origin, QSize size);
    void SetQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    // Shows the window in its normal state; answers whether it was visible before.
    bool ShowNormal();
    // A second start asked for this window: restore, show and focus it.
    void Raise();

    QQuickView* view() const { return m_view.get(); }
    engine::PluginRegistryImpl* registry() const { return m_registry.get(); }

    // Called once the app root has drawn its first frame (start-up measurements).
    void setOnRootFirstFrame(std::function<void()> callback) {
        m_onRootFirstFrame = std::move(callback);
    }
    // Called with the error text when the app logic fails to start.
    void setOnFatal(std::function<void(const QString&)> callback) {
        m_onFatal = std::move(callback);
    }

    static QStringList toQStringList(const std::vector<std::string>& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnCreate();
    void OnWindowDestroyed();
    void ReleaseWindow();
    void showRoot(const QStringList& arguments);

    EngineProject m_project;
    bool m_quitOnClose = false;
    std::unique_ptr<engine::PluginRegistryImpl> m_registry;
    std::unique_ptr<QQuickView> m_view;
    // The root loading ahead of the app logic asking for it; dropped once the root is shown.
    std::unique_ptr<QQmlComponent> m_rootPreload;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<QtWindowControl> m_windowControl;
    std::unique_ptr<LocalFirebaseCore> m_firebase;
    std::unique_ptr<GlitchReporter> m_reporter;
    std::function<void()> m_onRootFirstFrame;
    std::function<void(const QString&)> m_onFatal;
};
