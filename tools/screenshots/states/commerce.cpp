// The purchase popups with plans of each kind, with and without a discount.
#include <QVariant>

#include "core/config/di/service_locator.h"
#include "data/models/subscription_plan_model.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

// Puts the shared subscription and purchase cubits into fixed states so that the plan-change popup
// and the payment-method popup can be shown with sample plans. One helper fills a plan model, and
// small functions call it with the figures of each sample. A sample is used either as the popup's
// argument, the plan on offer, or as the account's current plan. The stage functions return
// closures, so nothing is looked up or seeded until a stage runs. As the cubits are shared between
// shots, a stage sets the fields its shot depends on and carries the others over.
SubscriptionPlanModel plan(const QString& callback, const QString& en, const QString& ru,
                           qint64 period, qint64 price, qint64 discount = 0) {
    SubscriptionPlanModel p;
    p.callback = callback;
    p.name = {{QStringLiteral("en"), en}, {QStringLiteral("ru"), ru}};
    p.period = period;
    p.supportedDevices = 5;
    p.price = price;
    p.discountAmount = discount;
    // Whole-number arithmetic that multiplies before dividing: 3990 with a discount of 12 takes
    // off 47880 / 100 = 478 and leaves 3512. Dividing first would make 12 / 100 zero and lose the
    // discount.
    p.discountedPrice = price - price * discount / 100;
    return p;
}

SubscriptionPlanModel legend() {
    return plan(QStringLiteral("legend365days"), QStringLiteral("1 year"), QStringLiteral("1 год"),
                365, 5990);
}
SubscriptionPlanModel premiumDiscounted() {
    return plan(QStringLiteral("premium365days"), QStringLiteral("1 year"), QStringLiteral("1 год"),
                365, 3990, 12);
}
SubscriptionPlanModel simple() {
    return plan(QStringLiteral("simple30days"), QStringLiteral("1 month"),
                QStringLiteral("1 месяц"), 30, 299);
}
SubscriptionPlanModel demo() {
    return plan(QStringLiteral("demo"), QStringLiteral("3 days"), QStringLiteral("3 дня"), 3, 0);
}

// The account on `current`, active and registered.
std::function<void()> accountOn(SubscriptionPlanModel current, bool isDemo = false) {
    // The plan is captured by value, because the closure runs long after the table that holds it
    // was built.
    return [current, isDemo] {
        SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
        info.seed(info.state().copyWith({.status = SubscriptionInfoStatus::loaded,
                                         .isStatusActive = true,
                                         .isRegisteredUser = true,
                                         .plan = current,
                                         .isRecurring = true,
                                         .isDemo = isDemo,
                                         .isFreePlan = false}));
    };
}

QVariantMap planArgument(const SubscriptionPlanModel& p) {
    return {{QStringLiteral("plan"), QVariant::fromValue(p)}};
}

std::function<void()> paymentRegion(bool haveRussianPaymentMethods) {
    return [haveRussianPaymentMethods] {
        PurchaseCubit& purchase = sl.get<PurchaseCubit>();
        purchase.seed(
            purchase.state().copyWith({.showAllPaymentMethods = false,
                                       .haveRussianPaymentMethods = haveRussianPaymentMethods}));
    };
}

// Each row sets the offered plan against the account's own: the first offers 5990 to an account on
// 3990, the second 299 to an account on 5990, and the third has the same plan on both sides.
const screenshots::ShotStates changePlan(
    PopupNames::kChangePlanPopup,
    {
        {QStringLiteral("upgrade_legend"), planArgument(legend()), accountOn(premiumDiscounted())},
        {QStringLiteral("downgrade_simple"), planArgument(simple()), accountOn(legend())},
        {QStringLiteral("extension_premium_discount"), planArgument(premiumDiscounted()),
         accountOn(premiumDiscounted())},
        {QStringLiteral("upgrade_from_demo"), planArgument(premiumDiscounted()),
         accountOn(demo(), true)},
    });

// The plan being bought, and its payment link held back by the backend: after "CONTINUE" the
// popup stays busy. The Russian card (the first method) asks the card link, the others their
// provider's. A link answered after the shot would open the payment page over later shots.
void buyingWithStalledLink() {
    // The second pair of parentheses runs the returned closure; without it the region would not be
    // seeded. The next seed starts from the resulting state, so the region stays.
    paymentRegion(true)();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    purchase.seed(purchase.state().copyWith({.purchasedProduct = PurchasedProduct(legend())}));
    screenshots::holdThenRefuse(QStringLiteral("/payment/generate/{user}/{callback}"));
    screenshots::holdThenRefuse(QStringLiteral("/payment/{provider}/create"));
}

void selectFirstMethod(QQuickItem* shown) {
    screenshots::press(shown, QStringLiteral("paymentMethodButton"));
}

const screenshots::ShotStates paymentMethods(
    PopupNames::kSelectPaymentMethodPopup,
    {
        {QStringLiteral("all_methods"), {}, paymentRegion(true)},
        {QStringLiteral("foreign_only"), {}, paymentRegion(false)},
        {QStringLiteral("selected"), {}, paymentRegion(true), selectFirstMethod},
        {QStringLiteral("loading"),
         {},
         buyingWithStalledLink,
         [](QQuickItem* shown) {
             // The method is picked before Continue is pressed, so that the link requested is the
             // first method's, one of the two held back in the stage.
             selectFirstMethod(shown);
             screenshots::press(shown, QStringLiteral("paymentContinueButton"));
         }},
    });

}  // namespace
