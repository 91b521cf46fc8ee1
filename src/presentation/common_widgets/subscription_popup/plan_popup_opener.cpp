/*
 * Makes sure the plan a popup depends on is present before the popup opens. A call from QML enters
 * through startOpen and runs open inside openGuarded, which turns an exception into a logged null
 * result. open checks for the plan, tries one load when it is missing and checks again. The plan
 * is not handed from step to step: it stays in the cubits' state, where hasPlanFor reads it.
 */
#include "presentation/common_widgets/subscription_popup/plan_popup_opener.h"

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

// hasPlanFor and loadPlanFor both branch on this, so a popup name added here is checked and loaded
// through the same cubit, PurchaseCubit.
bool needsOfferedPlan(const QString& component) {
    return component == PopupNames::kMaximumProtectionPlanPopup;
}

// These names rely on SubscriptionInfoCubit instead. A name that neither predicate matches counts
// as needing no plan.
bool needsAccountPlan(const QString& component) {
    return component == PopupNames::kRestoreSubscriptionPopup ||
           component == PopupNames::kEndSubscriptionPopup;
}

QVariantMap planErrorArguments() {
    const bool ru = PlatformService::currentLanguage() == u"ru";
    return {{QStringLiteral("title"),
             ru ? QStringLiteral("Что-то пошло не так") : QStringLiteral("Something went wrong")},
            {QStringLiteral("message"),
             ru ? QStringLiteral("Не удалось загрузить данные о тарифе. Попробуйте позже.")
                : QStringLiteral("Could not load the plan. Please try again later.")},
            {QStringLiteral("logText"), QStringLiteral("PLAN NOT LOADED")}};
}

}  // namespace

bool PlanPopupOpener::hasPlanFor(const QString& component) {
    if (needsOfferedPlan(component))
        return sl.get<PurchaseCubit>().state().maxTariffPlan().has_value();
    if (needsAccountPlan(component))
        return sl.get<SubscriptionInfoCubit>().state().plan.has_value();
    return true;
}

// The name is taken by value because the coroutine can outlive the caller's string while it is
// suspended.
QCoro::Task<> PlanPopupOpener::loadPlanFor(QString component) {
    // Both operations catch and log their own failures.
    if (needsOfferedPlan(component))
        co_await sl.get<PurchaseCubit>().initializeSubscriptionPlan();
    else if (needsAccountPlan(component))
        co_await sl.get<SubscriptionInfoCubit>().initializeActualSubscriptionInfo();
}

QCoro::Task<QVariant> PlanPopupOpener::open(QString component, QVariantMap arguments) {
    if (!hasPlanFor(component)) co_await loadPlanFor(component);
    // The load returns no outcome, so the state is read again to learn whether it worked.
    if (!hasPlanFor(component)) {
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("plan_popup_opener no plan for ") + component);
        // The renewal is already off: confirm that rather than offer to undo it.
        if (component == PopupNames::kRestoreSubscriptionPopup &&
            arguments.value(QStringLiteral("isAfterUnsubscribe")).toBool()) {
            const QVariant confirmed =
                co_await PlatformService::openPopup(PopupNames::kUnsubscriptionSuccessPopup);
            co_return confirmed;
        }
        // The error popup's own result is dropped, so the caller gets null rather than an answer
        // to a popup it did not ask for.
        co_await PlatformService::openPopup(PopupNames::kErrorWithLogsPopup, planErrorArguments());
        co_return QVariant();
    }
    const QVariant result = co_await PlatformService::openPopup(component, arguments);
    co_return result;
}

QCoro::QmlTask PlanPopupOpener::startOpen(QString component, QVariantMap arguments) {
    return QCoro::QmlTask(openGuarded(std::move(component), std::move(arguments)));
}

QCoro::Task<QVariant> PlanPopupOpener::openGuarded(QString component, QVariantMap arguments) {
    try {
        const QVariant result = co_await open(std::move(component), std::move(arguments));
        co_return result;
    } catch (...) {
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("plan_popup_opener open error: ") +
                          describeCurrentException());
    }
    // Reached only after an exception was caught.
    co_return QVariant();
}

#include "moc_plan_popup_opener.cpp"
