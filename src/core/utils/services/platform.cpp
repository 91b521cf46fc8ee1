/*
 * Forwards calls from QML to the static services and turns exceptions into values a view can
 * handle. An asynchronous call takes two steps: the start method wraps a private coroutine in a
 * QmlTask, and that coroutine awaits the service inside a try block, logs a failure and ends with
 * false, null or no value. The subscription methods catch and log in the same way without a
 * coroutine.
 */
#include "core/utils/services/platform.h"

#include <functional>
#include <memory>
#include <optional>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/screen_size.h"

namespace {

// Without a current logger the text is dropped. Callers build it inside their catch block, because
// describeCurrentException needs the exception that is still being handled.
void logFailure(const QString& text) {
    if (AppLogger* logger = AppLogger::current()) logger->error(text);
}

}  // namespace

Platform::Platform(QObject* parent) : QObject(parent) {}

// The URL is moved into the coroutine's frame, which keeps it alive after this method has returned
// while the task is still waiting.
QCoro::QmlTask Platform::startOpenLink(QString url) {
    return QCoro::QmlTask(openLink(std::move(url)));
}

QCoro::Task<bool> Platform::openLink(QString url) {
    try {
        // The await has to stand inside the try: handing the service's task back unawaited would
        // let its exception surface outside this handler.
        co_return co_await LinkService::openLink(std::move(url));
    } catch (...) {
        logFailure(QStringLiteral("link_service openLink error ") + describeCurrentException());
    }
    co_return false;
}

QCoro::QmlTask Platform::startShare(QString customText, QString mailSubject) {
    return QCoro::QmlTask(share(std::move(customText), std::move(mailSubject)));
}

QCoro::Task<QVariant> Platform::share(QString customText, QString mailSubject) {
    // Shared with the callback, which runs only when a target was chosen or refused.
    auto answer = std::make_shared<QVariant>();
    // QML leaves the text out as an empty string, while the service falls back to its
    // recommendation for an empty optional, so the one is mapped to the other.
    std::optional<QString> text;
    if (!customText.isEmpty()) text = customText;
    // A named callback: g++ 12 destroys a lambda converted inside the `co_await` twice.
    std::function<void(bool)> afterShare = [answer](bool opened) { *answer = opened; };
    try {
        co_await PlatformService::share(afterShare, text, mailSubject);
    } catch (...) {
        logFailure(QStringLiteral("platform_service share error: ") + describeCurrentException());
    }
    // Holds true or false from the callback, or a null QVariant when the callback did not run, be
    // it after a dismissal or an exception.
    co_return *answer;
}

QCoro::QmlTask Platform::startOpenPopup(QString component, QVariantMap arguments) {
    return QCoro::QmlTask(openPopup(std::move(component), std::move(arguments)));
}

QCoro::Task<QVariant> Platform::openPopup(QString component, QVariantMap arguments) {
    try {
        const QVariant result =
            co_await PlatformService::openPopup(std::move(component), std::move(arguments));
        co_return result;
    } catch (...) {
        logFailure(QStringLiteral("platform_service openPopup error: ") +
                   describeCurrentException());
    }
    // Null also stands for a popup that could not be shown; the log entry is what sets the two
    // cases apart.
    co_return QVariant();
}

QString Platform::defaultShareText() const {
    return PlatformService::defaultShareText(PlatformService::currentLanguage());
}

QString Platform::appDirectory() const {
    return PlatformService::appDirectory();
}

QString Platform::fileSavingPath(const QString& name) const {
    return PlatformService::fileSavingPath(name);
}

bool Platform::isLargeDesktop() const {
    return PlatformService::isLargeDesktop();
}

double Platform::textScaleFactor() const {
    return PlatformService::textScaleFactor;
}

double Platform::dynamicHeight(double windowHeight) const {
    return ScreenSize::dynamicHeight(windowHeight);
}

IconImage Platform::buildIcon(const QString& text) const {
    return ImageHelper::buildIcon(text);
}

QString Platform::globeIcon() const {
    return ImageHelper::kGlobeAsset;
}

QString Platform::goToSubscription(bool isRedirectToPlans) {
    try {
        return PlatformService::goToSubscription(isRedirectToPlans);
    } catch (...) {
        logFailure(QStringLiteral("platform_service goToSubscription error: ") +
                   describeCurrentException());
    }
    return QString();
}

QString Platform::goToSubscriptionWithPlan(bool isRedirectToPlans,
                                           SubscriptionPlanModel planToSelect) {
    try {
        return PlatformService::goToSubscription(isRedirectToPlans, std::move(planToSelect));
    } catch (...) {
        logFailure(QStringLiteral("platform_service goToSubscription error: ") +
                   describeCurrentException());
    }
    return QString();
}

QCoro::QmlTask Platform::startShowDeviceAddedPopup(QObject* view) {
    return QCoro::QmlTask(showDeviceAddedPopup(view));
}

// A failure ends in the log: the task still finishes normally, so a waiting view goes on either
// way.
QCoro::Task<> Platform::showDeviceAddedPopup(QObject* view) {
    try {
        co_await PlatformService::showDeviceAddedPopup(view);
    } catch (...) {
        logFailure(QStringLiteral("platform_service showDeviceAddedPopup error: ") +
                   describeCurrentException());
    }
}

#include "moc_platform.cpp"
