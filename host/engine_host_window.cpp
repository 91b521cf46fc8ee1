#include "engine_host_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalBlocker>
#include <QTimer>

#include "app_main.h"
#include "app_version.h"
#include "core/config/firebase/firebase_core.h"
#include "core/config/reporter/error_reporter.h"
#include "core/config/window/window_control.h"
#include "core/utils/async/start_hold.h"
#include "core/utils/errors.h"
#include "engine/plugin_registry_impl.h"
#include "plugin_registrant.h"
#include "system_theme.h"
#include "window_frame_kit.h"

namespace {
const QUrl kRootUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/zodo_vpn/VoveZaz.qml"));
// The app logic's requests and database wait for the root's first frame, so the splash is drawn
// before any of them goes out, is answered or opens the file; at most this long, should no frame
// come.
constexpr int kStartHoldLimitMs = 1000;
}  // namespace

EngineHostWindow::EngineHostWindow(EngineProject project) : m_project(std::move(project)) {}

EngineHostWindow::~EngineHostWindow() {
    ReleaseWindow();
}

QStringList EngineHostWindow::toQStringList(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromUtf8(argument.c_str(), qsizetype(argument.size()));
    return list;
}

bool EngineHostWindow::CreateTopLevel(const std::string& title, QPoint origin, QSize size) {
    ReleaseWindow();
    m_view = std::make_unique<QQuickView>();
    m_view->setTitle(QString::fromStdString(title));
    // Logical pixels: Qt applies the monitor's scale.
    m_view->setGeometry(QRect(origin, size));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setColor(QColor(0x17, 0x18, 0x1c));
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The root's files and the modules they import (their types registered, their plug-ins
    // loaded) load on the engine's loader thread while the app logic starts; the root view then
    // finds them loaded rather than waiting for them.
    m_rootPreload =
        std::make_unique<QQmlComponent>(m_view->engine(), kRootUrl, QQmlComponent::Asynchronous);
    // Read as the PNG it is: a reader left to guess the format first loads every image plug-in
    // to ask it, which the start does not need.
    QImageReader iconReader(QStringLiteral(":/assets/images/app_icon.png"), "png");
    iconReader.setAutoDetectImageFormat(false);
    m_view->setIcon(QIcon(QPixmap::fromImage(iconReader.read())));
    if (WindowFrameKit::customFrame()) m_view->setFlags(m_view->flags() | Qt::FramelessWindowHint);
#ifdef _WIN32
    ApplySystemTheme(reinterpret_cast<void*>(m_view->winId()));
#endif
    m_view->installEventFilter(this);
    return OnCreate();
}

bool EngineHostWindow::OnCreate() {
    if (!m_view || !m_view->engine()) return false;

    m_registry = std::make_unique<engine::PluginRegistryImpl>();
    RegisterAllPlugins(m_registry.get());

    // The show request on the first frame; the frame kit keeps the window hidden at start-up,
    // and the app logic's window set-up shows it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto shown = std::make_shared<bool>(false);
    *connection =
        connect(m_view.get(), &QQuickWindow::frameSwapped, this, [this, connection, shown] {
            disconnect(*connection);
            if (*shown) return;
            *shown = true;
            if (!WindowFrameKit::hiddenAtStartup()) ShowNormal();
        });
    m_view->update();

    m_network = std::make_unique<QNetworkAccessManager>();
    m_windowControl = std::make_unique<QtWindowControl>(m_view.get());
    m_firebase = std::make_unique<LocalFirebaseCore>();
    m_reporter = std::make_unique<GlitchReporter>(*m_network, QStringLiteral(VOVE_APP_VERSION));

    StartHold::begin();
    QTimer::singleShot(kStartHoldLimitMs, this, [] { StartHold::end(); });

    AppEnvironment env;
    env.window = m_windowControl.get();
    env.firebase = m_firebase.get();
    env.reporter = m_reporter.get();
    env.qmlEngine = m_view->engine();
    env.messenger = m_registry->messenger();
    env.showRoot = [this](const QStringList& arguments) { showRoot(arguments); };
    startApp(toQStringList(m_project.entrypointArguments), std::move(env),
             [this](const QString& error) {
                 if (m_onFatal) m_onFatal(error);
             });
    return true;
}

void EngineHostWindow::showRoot(const QStringList& arguments) {
    m_view->setInitialProperties({{QStringLiteral("entrypointArguments"), arguments}});
    // The render thread may have swapped more frames before the first report arrives here: the
    // disconnect stops new reports, not those already queued.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto reported = std::make_shared<bool>(false);
    *connection =
        connect(m_view.get(), &QQuickWindow::frameSwapped, this, [this, connection, reported] {
            disconnect(*connection);
            if (*reported) return;
            *reported = true;
            StartHold::end();
            if (m_onRootFirstFrame) m_onRootFirstFrame();
        });
    m_view->setSource(kRootUrl);
    m_rootPreload.reset();
    if (m_view->status() == QQuickView::Error) {
        QStringList errors;
        for (const QQmlError& error : m_view->errors()) errors << error.toString();
        throw AppException(QStringLiteral("the app root could not be loaded: ") +
                           errors.join(QStringLiteral("; ")));
    }
}

bool EngineHostWindow::ShowNormal() {
    const bool wasVisible = m_view && m_view->isVisible();
    if (m_view) m_view->showNormal();
    return wasVisible;
}

void EngineHostWindow::Raise() {
    if (!m_view) return;
    // Hidden to the tray, the window was made a tool window (no taskbar button); a second start
    // brings it back as the tray's own "open" does, with its button.
    if (m_view->flags().testFlag(Qt::Tool)) m_view->setFlag(Qt::Tool, false);
    m_view->showNormal();
    m_view->raise();
    m_view->requestActivate();
}

bool EngineHostWindow::eventFilter(QObject* watched, QEvent* event) {
    // A close that the app logic did not prevent reaches here: the window goes, and with it the
    // message loop.
    if (watched == m_view.get() && event->type() == QEvent::Close && m_quitOnClose)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void EngineHostWindow::OnWindowDestroyed() {
    // The views go first, while the holders they read still exist (a view's last words on
    // destruction may still reach them); then the app logic, whose objects point at the engine;
    // the engine's warnings stop reaching the error reporter before it goes.
    if (m_view) {
        // The window leaves the screen first, unheard (the app logic does not take this for the
        // user hiding it). A scene graph drawn on a render thread then stops drawing and waits
        // for its next event while the views and the app logic go, so the window's end below
        // finds it waiting: Qt 6.4's software renderer on a render thread never ends its thread
        // when the window's end reaches it between two frames instead.
        {
            const QSignalBlocker unheard(m_view.get());
            m_view->hide();
        }
        m_view->setSource(QUrl());
        // Views the router already dropped wait for a deferred delete: they go now, with their
        // window, not after the application.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject::disconnect(m_view->engine(), &QQmlEngine::warnings, nullptr, nullptr);
        shutdownApp();
    }
    m_reporter.reset();
    m_windowControl.reset();
    m_rootPreload.reset();
    m_view.reset();
}

void EngineHostWindow::ReleaseWindow() {
    OnWindowDestroyed();
    m_registry.reset();
}
