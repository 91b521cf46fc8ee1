/*
 * Runs the retry and settings actions of the popups as coroutines that QML can await. The start
 * methods wrap local coroutines that catch whatever the work throws and log it, so a failure ends
 * the task normally instead of reaching QML. A retry first turns the payment method's text into an
 * enum value, and that value decides between reopening the method choice and requesting a link.
 */
#include "presentation/common_widgets/popup/common_popup_actions.h"

#include <QMetaEnum>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

void logError(const QString& text) {
    if (AppLogger* logger = AppLogger::current()) logger->error(text);
}

// The text is taken by value because the coroutine may outlive the caller's string while it is
// suspended.
QCoro::Task<> retryOrLog(QString paymentMethod) {
    try {
        co_await CommonPopupActions::retryPayment(std::move(paymentMethod));
    } catch (...) {
        logError(QStringLiteral("popup_error_payment retry error: ") + describeCurrentException());
    }
}

QCoro::Task<bool> openSettingsOrLog() {
    try {
        co_return co_await PermissionsService::openAppSettings();
    } catch (...) {
        logError(QStringLiteral("popup_permission openAppSettings error: ") +
                 describeCurrentException());
    }
    // Reached only after a caught exception, so a failed attempt resolves to false.
    co_return false;
}

}  // namespace

std::optional<PaymentService> CommonPopupActions::paymentServiceFrom(const QString& text) {
    // Takes what follows the last dot: "PaymentService.google" and "google" both give "google",
    // while "google." gives an empty name and so no service.
    const QString name = text.section(QLatin1Char('.'), -1).trimmed();
    if (name.isEmpty()) return std::nullopt;
    bool ok = false;
    // The lookup goes through the enum's meta-object, so the text has to match a key's exact
    // spelling, including case.
    const int value = QMetaEnum::fromType<PaymentService>().keyToValue(name.toLatin1(), &ok);
    if (!ok) return std::nullopt;
    return static_cast<PaymentService>(value);
}

QCoro::Task<> CommonPopupActions::retryPayment(QString paymentMethod) {
    const std::optional<PaymentService> service = paymentServiceFrom(paymentMethod);
    if (!service) {
        logError(QStringLiteral("popup_error_payment retry error: unknown payment method \"%1\"")
                     .arg(paymentMethod));
        // Unknown text ends the retry with a log entry only; no popup opens and no link is
        // requested.
        co_return;
    }
    if (*service == PaymentService::google) {
        co_await PlatformService::openPopup(PopupNames::kSelectPaymentMethodPopup);
        co_return;
    }
    co_await sl.get<PurchaseCubit>().getPaymentLink(*service);
}

QCoro::QmlTask CommonPopupActions::startRetryPayment(const QString& paymentMethod) {
    return QCoro::QmlTask(retryOrLog(paymentMethod));
}

QCoro::QmlTask CommonPopupActions::startOpenAppSettings() {
    return QCoro::QmlTask(openSettingsOrLog());
}

#include "moc_common_popup_actions.cpp"
