#include "presentation/screens/splash/splash_screen_flow.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <exception>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/router/app_router.h"

namespace {

template <typename T>
T* located() {
    try {
        return &sl.get<T>();
    } catch (...) {
        return nullptr;
    }
}

void logError(const QString& text) {
    if (AppLogger* logger = located<AppLogger>()) logger->error(text);
}

const QString kSplashView = QStringLiteral("SplashScreen");

// The key of the splash page the sequence belongs to: the topmost splash page of the stack.
int splashEntryKey(const AppRouter* router) {
    if (!router) return 0;
    const QList<RouterEntry>& stack = router->stack();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (!it->isPopup && it->routeName == kSplashView) return it->key;
    return 0;
}

// A dropped page waits for a deferred delete: the router's stack, not the object, tells whether
// the page is still there.
bool isOnStack(const AppRouter* router, int key) {
    if (!router) return false;
    for (const RouterEntry& entry : router->stack())
        if (entry.key == key) return true;
    return false;
}

}  // namespace

SplashScreenFlow::SplashScreenFlow(QObject* parent) : QObject(parent) {}

QString SplashScreenFlow::nextLocation(qint64 launchCount) {
    return launchCount == 1 ? QStringLiteral("/auth") : QStringLiteral("/home");
}

void SplashScreenFlow::startAfterFirstFrame(QQuickItem* page) {
    if (m_started || m_frameConnection || !page) return;
    if (page->window()) {
        watchWindow(page);
        return;
    }
    // Not in a window yet: wait for the one it lands in.
    m_frameConnection = connect(page, &QQuickItem::windowChanged, this, [this, page] {
        if (!page->window()) return;
        disconnect(m_frameConnection);
        watchWindow(page);
    });
}

void SplashScreenFlow::watchWindow(QQuickItem* page) {
    QQuickWindow* window = page->window();
    if (window->isVisible()) {
        watchFrame(window);
        return;
    }
    // At start-up the root is made while the window is still hidden: its show is already queued
    // and runs before this look. A window still hidden then (started in the tray) draws no
    // frame, so the start cannot wait for one.
    QPointer<QQuickItem> shownPage(page);
    QMetaObject::invokeMethod(
        this,
        [this, shownPage] {
            QQuickWindow* window = shownPage ? shownPage->window() : nullptr;
            if (window && window->isVisible())
                watchFrame(window);
            else
                start();
        },
        Qt::QueuedConnection);
}

void SplashScreenFlow::watchFrame(QQuickWindow* window) {
    // The render loop may swap frames on its own thread: the start runs on this one.
    m_frameConnection = connect(window, &QQuickWindow::frameSwapped, this, &SplashScreenFlow::start,
                                Qt::QueuedConnection);
    m_hiddenConnection = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) start();
    });
    window->update();
}

void SplashScreenFlow::start() {
    disconnect(m_frameConnection);
    disconnect(m_hiddenConnection);
    if (m_started) return;
    m_started = true;
    runDetached(run(), QStringLiteral("screen_splash _init error: "));
}

QCoro::Task<> SplashScreenFlow::run() {
    QPointer<SplashScreenFlow> self(this);
    QPointer<AppRouter> router = located<AppRouter>();
    const int key = splashEntryKey(router);
    const auto stillShown = [&] { return self && isOnStack(router, key); };
    if (!stillShown()) co_return;

    // The check's duration is the splash's only wait.
    if (ApiDomainService* domains = located<ApiDomainService>()) {
        try {
            co_await domains->startBestDomainCheck();
        } catch (const std::exception& e) {
            logError(QStringLiteral("screen_splash startBestDomainCheck error: ") +
                     QString::fromUtf8(e.what()));
        }
    }
    if (!stillShown()) co_return;

    QPointer<AppLaunchCubit> launch = located<AppLaunchCubit>();
    if (launch) {
        try {
            co_await launch->init();
        } catch (const std::exception& e) {
            logError(QStringLiteral("screen_splash AppLaunchCubit init error: ") +
                     QString::fromUtf8(e.what()));
        }
    }
    if (!stillShown()) co_return;

    const qint64 count = launch ? launch->state().launchCount : 1;
    if (count == 1)
        if (AuthCubit* auth = located<AuthCubit>())
            auth->setAuthScreenMode(AuthScreenMode::onboarding);
    const QString location = nextLocation(count);
    router->go(location);
    // Going away replaced the page stack: the page, and this object with it, is on its way out.
    if (self) Q_EMIT left(location);
}

#include "moc_splash_screen_flow.cpp"
