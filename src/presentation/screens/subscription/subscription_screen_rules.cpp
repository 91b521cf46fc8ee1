/*
 * Turns purchase and subscription states into what the screens show. The decisions sit in free
 * functions that take typed states; the SubscriptionScreenRules methods unwrap a QVariant, call
 * the function of the same purpose and hand back lists, maps or strings for QML. Nothing is stored
 * between calls, so an answer changes only with its input. A QVariant that does not hold the
 * expected state is read as a default-constructed one.
 */
#include "presentation/screens/subscription/subscription_screen_rules.h"

#include "core/utils/constant/api_const.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/router/popup_names.h"

namespace subscription_screen {

QVariantList periodButtons(const PurchaseState& purchase, const QString& languageCode) {
    QVariantList buttons;
    for (const PlanGroup& group : purchase.plans) {
        // first() must not be called on an empty list. A period without plans still gets its
        // button, with an empty label.
        const QString label =
            group.plans.isEmpty() ? QString() : group.plans.first().name.value(languageCode);
        buttons.append(QVariantMap{{QStringLiteral("period"), group.period},
                                   {QStringLiteral("label"), label}});
    }
    return buttons;
}

QVariantList plansOfSelectedPeriod(const PurchaseState& purchase) {
    QVariantList plans;
    if (!purchase.selectedPeriodFilter) return plans;
    // A null list, for a period that purchase does not know, falls through to the empty result.
    if (const QList<SubscriptionPlanModel>* list = purchase.plansOf(*purchase.selectedPeriodFilter))
        for (const SubscriptionPlanModel& plan : *list) plans.append(QVariant::fromValue(plan));
    return plans;
}

ExtraAction extraActionOf(const SubscriptionInfoState& info) {
    // Registration is checked first, so an unregistered user is offered the login even when
    // isRecurring is set.
    if (!info.isRegisteredUser) return ExtraAction::logIn;
    // All three conditions are needed: a registered demo user with isRecurring set still gets
    // tariffDetails.
    if (!info.isDemo && !info.isFreePlan && info.isRecurring)
        return ExtraAction::cancelSubscription;
    return ExtraAction::tariffDetails;
}

QString extraActionText(ExtraAction action, bool russian) {
    switch (action) {
        case ExtraAction::logIn:
            return russian ? QStringLiteral("Уже есть подписка? Войти")
                           : QStringLiteral("Already have a subscription? Log in");
        case ExtraAction::cancelSubscription:
            return russian ? QStringLiteral("Отменить подписку")
                           : QStringLiteral("Cancel subscription");
        // Leaves the switch for the shared return below, so the function has a result on every
        // path.
        case ExtraAction::tariffDetails:
            break;
    }
    return russian ? QStringLiteral("Подробнее о тарифах") : QStringLiteral("More about tariffs");
}

QVariantMap initialManagePopup(const SubscriptionInfoState& info) {
    const bool active = info.isStatusActive && !info.isDemo;
    // Comes before the plan check, so an active plan that does not renew gets the restore popup
    // whatever its level. Beyond this point an active subscription is a recurring one.
    if (active && !info.isRecurring)
        return {{QStringLiteral("name"), PopupNames::kRestoreSubscriptionPopup},
                {QStringLiteral("arguments"),
                 QVariantMap{{QStringLiteral("isAfterUnsubscribe"), false}}}};
    // No plan counts as not the maximum one.
    if (active && !(info.plan && info.plan->isMaxPlan()))
        return {
            {QStringLiteral("name"), PopupNames::kMaximumProtectionPlanPopup},
            {QStringLiteral("arguments"), QVariantMap{{QStringLiteral("showUnsubscribe"), false}}}};
    // Reached when the subscription is inactive or a demo, or when it renews and is already on the
    // maximum plan.
    return {};
}

QString manageNote(const SubscriptionInfoState& info, bool managing, bool russian) {
    // The date is dereferenced in both texts below, so a missing one has to end here.
    if (!managing || !info.expirationDate) return QString();
    if (info.isRecurring)
        return (russian ? QStringLiteral("Следующее списание ")
                        : QStringLiteral("Next write off ")) +
               *info.expirationDate;
    return (russian ? QStringLiteral("Истекает ") : QStringLiteral("Expires ")) +
           *info.expirationDate;
}

}  // namespace subscription_screen

namespace {

// Indexed by the numeric value of ExtraAction: 0 is logIn, 1 is cancelSubscription, 2 is
// tariffDetails. The order must match the enum, and a new enumerator needs its name at the same
// position. QML compares these strings, so renaming one changes what the screens receive.
const char* const kActionNames[] = {"logIn", "cancelSubscription", "tariffDetails"};

}  // namespace

QVariantList SubscriptionScreenRules::periodButtons(const QVariant& purchaseState,
                                                    const QString& languageCode) const {
    return subscription_screen::periodButtons(purchaseState.value<PurchaseState>(), languageCode);
}

QVariantList SubscriptionScreenRules::plansOfSelectedPeriod(const QVariant& purchaseState) const {
    return subscription_screen::plansOfSelectedPeriod(purchaseState.value<PurchaseState>());
}

QVariantMap SubscriptionScreenRules::extraAction(const QVariant& infoState, bool russian) const {
    const subscription_screen::ExtraAction action =
        subscription_screen::extraActionOf(infoState.value<SubscriptionInfoState>());
    return {{QStringLiteral("kind"), QString::fromLatin1(kActionNames[int(action)])},
            {QStringLiteral("text"), subscription_screen::extraActionText(action, russian)}};
}

QVariantMap SubscriptionScreenRules::initialManagePopup(const QVariant& infoState) const {
    return subscription_screen::initialManagePopup(infoState.value<SubscriptionInfoState>());
}

QString SubscriptionScreenRules::manageNote(const QVariant& infoState, bool managing,
                                            bool russian) const {
    return subscription_screen::manageNote(infoState.value<SubscriptionInfoState>(), managing,
                                           russian);
}

QString SubscriptionScreenRules::tariffDetailsLink() const {
    // The page name is appended as it is, with no separator added, so the base link has to bring
    // its own.
    return ApiConstant::fullWebLinkWithPath() + QStringLiteral("purchase");
}

#include "moc_subscription_screen_rules.cpp"
