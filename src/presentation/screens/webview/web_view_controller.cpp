/*
 * Keeps the state of one embedded web page and turns the engine's reports into property changes
 * and requests to close. initialize() checks the address and publishes it, after which load
 * states, titles and permission requests come in through the on...() methods. Where the engine
 * can't run, openOutside() hands the stored address to the system's browser, so it needs a
 * successful initialize() first. The browser launch and the permission popup are coroutines that
 * may outlive the page; each holds a QPointer to the controller and checks it after waiting.
 */
#include "presentation/screens/webview/web_view_controller.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/screens/webview/web_view_runtime.h"
#include "presentation/router/popup_names.h"

WindowsWebViewController::WindowsWebViewController(QObject* parent)
    : WindowsWebViewController(sl.get<SubscriptionInfoCubit>(), parent) {}

// The cubit is held by reference and not owned, so it has to outlive the controller.
WindowsWebViewController::WindowsWebViewController(SubscriptionInfoCubit& subscription,
                                                   QObject* parent)
    : QObject(parent), m_subscription(subscription) {}

void WindowsWebViewController::initialize(const QString& url) {
    // QUrl gives the scheme in lower case, so "HTTPS" passes the check below too. An address
    // without a scheme has an empty one and is refused. "data" is accepted beside the two web
    // schemes.
    const QUrl address(url);
    // A payment page is a web page; anything else (files, scripts) would be a way into the
    // machine, so it ends the page as a load error does.
    if (!address.isValid() || (address.scheme() != u"https" && address.scheme() != u"http" &&
                               address.scheme() != u"data")) {
        setLoading(false);
        Q_EMIT closeRequested();
        return;
    }
    m_url = address;
    Q_EMIT urlChanged();
    // Changes nothing on a first call, as the flag starts out true; it matters when a further
    // address is loaded after the first has finished.
    setLoading(true);
}

bool WindowsWebViewController::engineCanRun() const {
    // An empty string means nothing stands in the way; otherwise it holds the reason, which goes
    // to the log.
    const QString blocker = sl.get<WebEngineCheck>().blocker();
    if (blocker.isEmpty()) return true;
    if (AppLogger* logger = AppLogger::current())
        logger->warning(QStringLiteral("screen_webview the page opens in the browser: ") + blocker);
    return false;
}

void WindowsWebViewController::openOutside() {
    if (m_url.isEmpty()) return;
    runDetached(launchOutside(m_url), QStringLiteral("screen_webview openOutside"));
}

// `url` is taken by value: the coroutine keeps its own copy while it waits, whatever happens to
// m_url meanwhile.
QCoro::Task<> WindowsWebViewController::launchOutside(QUrl url) {
    QPointer<WindowsWebViewController> self(this);
    bool opened = false;
    try {
        // Named first: g++ 12 mishandles temporaries handed on inside a co_await.
        QString address = url.toString(QUrl::FullyEncoded);
        opened = co_await LinkService::openLink(std::move(address));
    } catch (...) {
        // An exception ends here and leaves `opened` false, so it is handled below just like a
        // browser that didn't open.
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("screen_webview openOutside error: ") +
                          describeCurrentException());
    }
    // The controller may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!self) co_return;
    setLoading(false);
    if (opened) {
        Q_EMIT closeRequested();
        co_return;
    }
    m_isUnavailable = true;
    Q_EMIT isUnavailableChanged();
}

void WindowsWebViewController::onTitleChanged(const QString& title, const QUrl& pageUrl) {
    // A title equal to the address in any of three spellings doesn't count: in full, without the
    // password, or without the scheme. For host "shop" and path "/pay" the last gives
    // "//shop/pay", and mid(2) cuts it to "shop/pay".
    const bool named = !title.trimmed().isEmpty() && title != pageUrl.toString() &&
                       title != pageUrl.toDisplayString() &&
                       title != pageUrl.toString(QUrl::RemoveScheme).mid(2);
    const QString shown = named ? title : QStringLiteral(" ");
    if (shown == m_title) return;
    m_title = shown;
    Q_EMIT titleChanged();
}

void WindowsWebViewController::onLoadingChanged(int status) {
    // Every state but `started` ends the loading, a stopped load included; only `failed` also
    // closes the page.
    setLoading(status == int(LoadStatus::started));
    if (status == int(LoadStatus::failed)) Q_EMIT closeRequested();
}

// An allow list of one: a number outside the enum is refused as well.
bool WindowsWebViewController::mayAsk(int feature) {
    return feature == int(Feature::notifications);
}

QString WindowsWebViewController::featureName(int feature, bool russian) {
    switch (Feature(feature)) {
        case Feature::mediaAudioCapture:
            return russian ? QStringLiteral("микрофон") : QStringLiteral("the microphone");
        case Feature::mediaVideoCapture:
            return russian ? QStringLiteral("камера") : QStringLiteral("the camera");
        case Feature::mediaAudioVideoCapture:
            return russian ? QStringLiteral("камера и микрофон")
                           : QStringLiteral("the camera and the microphone");
        case Feature::geolocation:
            return russian ? QStringLiteral("местоположение") : QStringLiteral("your location");
        case Feature::desktopVideoCapture:
        case Feature::desktopAudioVideoCapture:
            return russian ? QStringLiteral("запись экрана") : QStringLiteral("the screen");
        case Feature::notifications:
            return russian ? QStringLiteral("уведомления") : QStringLiteral("notifications");
    }
    // Reached by numbers outside the enum. The switch has no default, so compilers can warn when a
    // new feature lacks a name.
    return russian ? QStringLiteral("неизвестная функция") : QStringLiteral("an unknown feature");
}

void WindowsWebViewController::onPermissionRequested(const QUrl& origin, int feature) {
    if (!mayAsk(feature)) {
        // The refusal is emitted before this method returns, whereas an asked-for answer comes
        // later, once the popup closes.
        Q_EMIT permissionAnswered(origin, feature, false);
        return;
    }
    runDetached(askPermission(origin, feature), QStringLiteral("screen_webview permission"));
}

QCoro::Task<> WindowsWebViewController::askPermission(QUrl origin, int feature) {
    QPointer<WindowsWebViewController> self(this);
    QVariantMap arguments{{QStringLiteral("feature"), feature},
                          {QStringLiteral("origin"), origin.toDisplayString()}};
    const QVariant result = co_await PlatformService::openPopup(PopupNames::kWebViewPermissionPopup,
                                                                std::move(arguments));
    // The page has gone with its request.
    if (!self) co_return;
    // Only the exact result "allow" grants. A popup closed without a result converts to an empty
    // string and so refuses. The origin and feature go back unchanged, to tell which request is
    // answered.
    Q_EMIT permissionAnswered(origin, feature, result.toString() == u"allow");
}

void WindowsWebViewController::back() {
    // Started but not waited for, so the page closes at once. It comes before the signal because a
    // slot may destroy the controller.
    runDetached(m_subscription.initializeActualSubscriptionInfo(),
                QStringLiteral("screen_webview back"));
    Q_EMIT closeRequested();
}

void WindowsWebViewController::setLoading(bool loading) {
    // Repeated reports of the same state emit nothing.
    if (loading == m_isLoading) return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

#include "moc_web_view_controller.cpp"
