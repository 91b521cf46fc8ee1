// What the tariff, subscription-management, promo-code, product and web views decide from the
// holders' states: period buttons and plans of a period, the action under the plans, the popup
// on entering the management screen and its date note, the product texts by key, which state
// changes are code results, and which page permissions are worth asking for.

#include <gtest/gtest.h>

#include <QSet>

#include "data/models/subscription_plan_model.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/screens/promocode/promocode_screen_flow.h"
#include "presentation/screens/subscription/subscription_screen_rules.h"
#include "presentation/screens/traffic/product_detail_texts.h"
#include "presentation/screens/webview/web_view_controller.h"
#include "presentation/screens/webview/web_view_runtime.h"
#include "presentation/router/popup_names.h"

namespace {

namespace rules = subscription_screen;

// Hand-built states and plan models go straight into the rule functions, and the returned lists,
// maps, texts and enums are compared with literals. No view or app logic runs; the one check that
// looks at the real machine is the final engine one. Most tests walk a table whose rows carry a
// name for the failure message, and start each row from a default state changed through copyWith,
// so a field a row leaves out keeps its default. The plan helper fills both language names
// together, keyed on the English one: without it the name map stays empty, even if a Russian name
// is given.
SubscriptionPlanModel plan(const QString& callback, qint64 period, const QString& en = {},
                           const QString& ru = {}) {
    SubscriptionPlanModel p;
    p.callback = callback;
    p.period = period;
    if (!en.isEmpty()) p.name = {{QStringLiteral("en"), en}, {QStringLiteral("ru"), ru}};
    return p;
}

// Three groups in the order the buttons must keep: 365 with two plans, 30 with one and 7 with
// none. The pair under 365 lets a test tell the first plan from the second, and the empty group
// covers a period that has no first plan to take a label from.
PurchaseState twoPeriods() {
    PurchaseState s;
    s.plans = {{365,
                {plan("legend365days", 365, "Year", "Год"),
                 plan("premium365days", 365, "Premium", "Премиум")}},
               {30, {plan("premium30days", 30, "Month", "Месяц")}},
               {7, {}}};
    return s;
}

TEST(SubscriptionScreenRules, PeriodButtonsFollowThePlanOrderAndNameTheFirstPlan) {
    EXPECT_TRUE(rules::periodButtons(PurchaseState{}, "en").isEmpty()) << "no plans, no buttons";

    const QVariantList en = rules::periodButtons(twoPeriods(), "en");
    // Stops the test on a wrong count, because the lines below index up to en[2].
    ASSERT_EQ(en.size(), 3);
    EXPECT_EQ(en[0].toMap().value("period").toLongLong(), 365);
    EXPECT_EQ(en[0].toMap().value("label").toString(), "Year");
    EXPECT_EQ(en[1].toMap().value("label").toString(), "Month");
    EXPECT_EQ(en[2].toMap().value("label").toString(), "") << "a period without plans";
    EXPECT_EQ(rules::periodButtons(twoPeriods(), "ru")[0].toMap().value("label"), "Год");
    // There is no fallback to English: the models hold just en and ru, so asking for "de" gives an
    // empty label while the button itself stays in the list.
    EXPECT_EQ(rules::periodButtons(twoPeriods(), "de")[0].toMap().value("label"), "")
        << "a language without a name shows the empty text";
}

TEST(SubscriptionScreenRules, PlansOfTheChosenPeriodOrNoneForTheLoader) {
    struct Case {
        std::optional<qint64> selected;
        qsizetype plans;
    };
    // No choice gives 0 plans, and so does 90, a period that matches no group. 365 gives 2 and 30
    // gives 1, so the filter compares the period itself and not a position in the list.
    for (const Case& c : {Case{std::nullopt, 0}, Case{365, 2}, Case{30, 1}, Case{90, 0}}) {
        PurchaseState s = twoPeriods();
        s.selectedPeriodFilter = c.selected;
        // The -1 appears in the failure message alone, standing for the case without a chosen
        // period.
        EXPECT_EQ(rules::plansOfSelectedPeriod(s).size(), c.plans) << c.selected.value_or(-1);
    }
    PurchaseState s = twoPeriods();
    s.selectedPeriodFilter = 365;
    // Each entry is a model wrapped in a QVariant, so it is unpacked before its callback is read.
    // The models carry no price here; the expected order is simply the one twoPeriods() lists.
    EXPECT_EQ(rules::plansOfSelectedPeriod(s)[0].value<SubscriptionPlanModel>().callback,
              "legend365days")
        << "dearest first, as the holder keeps them";
}

// The order of the checks matters: registration comes first, then renewal of a plan that is
// neither demo nor free, and everything else ends at the tariff details.
TEST(SubscriptionScreenRules, ExtraActionTakesTheFirstRowThatApplies) {
    struct Case {
        const char* name;
        SubscriptionInfoStateChanges changes;
        rules::ExtraAction action;
        const char* english;
    };
    // The unregistered row also sets isRecurring, so it fails if renewal is looked at before
    // registration. The demo and free rows differ from the cancelling row by one raised flag each,
    // which shows that either flag is enough to withhold cancellation.
    const Case cases[] = {
        {"unregistered",
         {.isRegisteredUser = false, .isRecurring = true},
         rules::ExtraAction::logIn,
         "Already have a subscription? Log in"},
        {"paid and renewing",
         {.isRegisteredUser = true, .isRecurring = true, .isDemo = false, .isFreePlan = false},
         rules::ExtraAction::cancelSubscription,
         "Cancel subscription"},
        {"paid without renewal",
         {.isRegisteredUser = true, .isRecurring = false, .isDemo = false, .isFreePlan = false},
         rules::ExtraAction::tariffDetails,
         "More about tariffs"},
        {"demo renewing",
         {.isRegisteredUser = true, .isRecurring = true, .isDemo = true},
         rules::ExtraAction::tariffDetails,
         "More about tariffs"},
        {"free renewing",
         {.isRegisteredUser = true, .isRecurring = true, .isFreePlan = true},
         rules::ExtraAction::tariffDetails,
         "More about tariffs"},
    };
    for (const Case& c : cases) {
        const SubscriptionInfoState info = SubscriptionInfoState{}.copyWith(c.changes);
        EXPECT_EQ(rules::extraActionOf(info), c.action) << c.name;
        // The text is asked for with the expected action, not with the result of extraActionOf, so
        // a wrong choice and a wrong wording show up as separate failures.
        EXPECT_EQ(rules::extraActionText(c.action, false), c.english) << c.name;
    }
    EXPECT_EQ(rules::extraActionText(rules::ExtraAction::logIn, true), "Уже есть подписка? Войти");
    EXPECT_EQ(rules::extraActionText(rules::ExtraAction::cancelSubscription, true),
              "Отменить подписку");
    EXPECT_EQ(rules::extraActionText(rules::ExtraAction::tariffDetails, true),
              "Подробнее о тарифах");
}

TEST(SubscriptionScreenRules, EntryPopupOfTheManagementScreen) {
    // The two models differ in callback alone, so the different outcomes of the renewing legend
    // and renewing premium rows can come from nothing else.
    const SubscriptionPlanModel legend = plan("legend365days", 365);
    const SubscriptionPlanModel premium = plan("premium365days", 365);
    struct Case {
        const char* name;
        SubscriptionInfoStateChanges changes;
        QString popup;  // empty: none
        // Name of the single argument the popup must receive; it stays empty in the rows that
        // expect no popup.
        const char* argument;
    };
    // An inactive or demo account gets no popup, although both rows have renewal off and would
    // otherwise match the restore row. With renewal on, legend is the plan that gets none; a
    // missing plan is treated like premium, so the offer must not depend on a plan being present.
    const Case cases[] = {
        {"active without renewal",
         {.isStatusActive = true, .plan = legend, .isRecurring = false, .isDemo = false},
         PopupNames::kRestoreSubscriptionPopup,
         "isAfterUnsubscribe"},
        {"renewing premium",
         {.isStatusActive = true, .plan = premium, .isRecurring = true, .isDemo = false},
         PopupNames::kMaximumProtectionPlanPopup,
         "showUnsubscribe"},
        {"renewing without a plan",
         {.isStatusActive = true, .isRecurring = true, .isDemo = false},
         PopupNames::kMaximumProtectionPlanPopup,
         "showUnsubscribe"},
        {"renewing legend",
         {.isStatusActive = true, .plan = legend, .isRecurring = true, .isDemo = false},
         "",
         ""},
        {"demo",
         {.isStatusActive = true, .plan = premium, .isRecurring = false, .isDemo = true},
         "",
         ""},
        {"inactive",
         {.isStatusActive = false, .plan = premium, .isRecurring = false, .isDemo = false},
         "",
         ""},
    };
    for (const Case& c : cases) {
        const QVariantMap popup =
            rules::initialManagePopup(SubscriptionInfoState{}.copyWith(c.changes));
        // A map without a name reads as an empty string, which is how a row without a popup
        // matches.
        EXPECT_EQ(popup.value("name").toString(), c.popup) << c.name;
        if (!c.popup.isEmpty()) {
            const QVariantMap arguments = popup.value("arguments").toMap();
            // Comparing the whole key list also fails on an extra argument. Whichever flag is
            // passed, its value must be false.
            EXPECT_EQ(arguments.keys(), QStringList{c.argument}) << c.name;
            EXPECT_EQ(arguments.value(c.argument), false) << c.name;
        }
    }
}

// The second parameter says whether the screen is in managing mode, the third picks Russian.
// Renewal decides the wording, and the date string is put in unchanged.
TEST(SubscriptionScreenRules, DateNoteOnlyWhileManagingWithADate) {
    const SubscriptionInfoState renewing = SubscriptionInfoState{}.copyWith(
        {.expirationDate = QStringLiteral("01.02.2027"), .isRecurring = true});
    const SubscriptionInfoState ending = SubscriptionInfoState{}.copyWith(
        {.expirationDate = QStringLiteral("01.02.2027"), .isRecurring = false});
    EXPECT_EQ(rules::manageNote(renewing, true, false), "Next write off 01.02.2027");
    EXPECT_EQ(rules::manageNote(renewing, true, true), "Следующее списание 01.02.2027");
    EXPECT_EQ(rules::manageNote(ending, true, false), "Expires 01.02.2027");
    EXPECT_EQ(rules::manageNote(ending, true, true), "Истекает 01.02.2027");
    EXPECT_EQ(rules::manageNote(renewing, false, false), "") << "not managing";
    // Managing mode and renewal are both on here, so the missing date alone must suppress the
    // note, rather than leave a prefix with nothing after it.
    EXPECT_EQ(
        rules::manageNote(SubscriptionInfoState{}.copyWith({.isRecurring = true}), true, false), "")
        << "no date";
}

TEST(ProductDetailTexts, FiveProductsInBothLanguagesAndEmptyTextsForAnyOtherKey) {
    const char* keys[] = {"private_email", "virtual_numbers", "password_manager", "dedicated_ip",
                          "leak_alerts"};
    // Collects the names over both loops: 5 keys times 2 languages gives 10 entries if no two are
    // equal. A set drops duplicates, so a name copied to another product or left untranslated
    // makes the count smaller.
    QSet<QString> names;
    for (const char* key : keys) {
        for (bool russian : {false, true}) {
            const ProductDetailText t = ProductDetailText::of(key, russian);
            EXPECT_FALSE(t.name.isEmpty() || t.description.isEmpty() || t.heading.isEmpty() ||
                         t.status.isEmpty())
                << key << russian;
            // A heading equal to its own upper-case form has no small letters; punctuation and
            // digits do not affect the comparison.
            EXPECT_EQ(t.heading, t.heading.toUpper()) << key << " headings are capitals";
            names.insert(t.name);
        }
    }
    EXPECT_EQ(names.size(), 10) << "every product and language has its own name";
    EXPECT_EQ(ProductDetailText::of("dedicated_ip", false).name, "Dedicated IP");
    EXPECT_EQ(ProductDetailText::of("leak_alerts", true).heading,
              "ХОТИТЕ, ЧТОБЫ МЫ СООБЩИЛИ О ГОТОВНОСТИ?");
    // Keys match exactly: a different case or a trailing space is as unknown as "vpn". The result
    // is then a text object with empty fields, not an error.
    for (const char* other : {"", "vpn", "Private_Email", "private_email "}) {
        const ProductDetailText t = ProductDetailText::of(other, false);
        EXPECT_TRUE(t.name.isEmpty() && t.description.isEmpty() && t.heading.isEmpty() &&
                    t.status.isEmpty())
            << "'" << other << "'";
    }
}

// The outcome is read from the step between two states, not from the new state alone, because an
// applied code and an error flag can stay in the state after the attempt that set them.
TEST(PromocodeScreenFlow, OnlyTheAttemptsOwnOutcomeIsAResult) {
    using Outcome = PromocodeScreenFlow::Outcome;
    const PromocodeState idle;
    const PromocodeState loading = idle.copyWith({.isLoading = true});
    const PromocodeState gift = idle.copyWith({.promocode = QStringLiteral("WELCOME7")});
    const PromocodeState referral = idle.copyWith({.referralId = 4242});
    const PromocodeState failed = idle.copyWith({.isError = true});
    // Keeps WELCOME7 next to the error flag, so a rule that takes the mere presence of a code for
    // success would give the wrong answer.
    const PromocodeState giftThenFailed = gift.copyWith({.isError = true});
    struct Case {
        const char* name;
        PromocodeState previous, now;
        Outcome outcome;
    };
    // Compare the two rows that end in the gift state: from loading the code is new, so it is a
    // success; from giftThenFailed the code was already there and just the error flag went away,
    // so it is no result. The last row shows that a changed code, WELCOME7 to SPRING, counts even
    // without a loading state in between.
    const Case cases[] = {
        {"request starts", idle, loading, Outcome::none},
        {"gift code applied", loading, gift, Outcome::success},
        {"referral applied", loading, referral, Outcome::success},
        {"code refused", loading, failed, Outcome::failure},
        {"refused after an earlier gift", gift, giftThenFailed, Outcome::failure},
        {"error flag dropped", failed, idle, Outcome::none},
        {"error flag dropped after a gift", giftThenFailed, gift, Outcome::none},
        {"another gift code", gift, gift.copyWith({.promocode = QStringLiteral("SPRING")}),
         Outcome::success},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PromocodeScreenFlow::outcomeOf(c.previous, c.now), c.outcome) << c.name;
}

TEST(WebEngineCheckTest, TheEngineIsLoadedOnlyWhereItCanStart) {
    using web_view_runtime::EngineEnvironment;
    // An environment with no fields set must allow the start, so the defaults mean a user who is
    // not root with the helper present. Each blocked row changes just what it needs to. The
    // --no-sandboxes row requires the flag to be matched as a whole word, since a plain substring
    // search would find --no-sandbox inside it.
    const struct {
        const char* name;
        EngineEnvironment environment;
        bool canStart;
    } cases[] = {
        {"an ordinary user", {}, true},
        {"root with the sandbox on", {.isRoot = true}, false},
        {"root with the sandbox switched off", {.isRoot = true, .disableSandbox = "1"}, true},
        {"root with the engine's own switch",
         {.isRoot = true, .chromiumFlags = "--use-fake-ui --no-sandbox"},
         true},
        {"a switch that only looks alike",
         {.isRoot = true, .chromiumFlags = "--no-sandboxes"},
         false},
        {"no helper program", {.helperFound = false}, false},
    };
    // The blocker is a text giving the obstacle, and an empty one means the engine can start.
    for (const auto& c : cases)
        EXPECT_EQ(web_view_runtime::engineBlocker(c.environment).isEmpty(), c.canStart) << c.name;
    // This machine: the tests run the engine, so it must be able to start here.
    EXPECT_EQ(SystemWebEngineCheck().blocker(), QString());
}

TEST(WebViewPermissions, OnlyNotificationsAreAskedForAndEveryFeatureIsNamed) {
    using Feature = WindowsWebViewController::Feature;
    // Walks the features by number, so mediaAudioCapture must stay the first and notifications the
    // last value of the range. A feature that is not asked for still needs a name in both
    // languages.
    for (int feature = int(Feature::mediaAudioCapture); feature <= int(Feature::notifications);
         ++feature) {
        EXPECT_EQ(WindowsWebViewController::mayAsk(feature), feature == int(Feature::notifications))
            << feature;
        EXPECT_FALSE(WindowsWebViewController::featureName(feature, false).isEmpty());
        EXPECT_FALSE(WindowsWebViewController::featureName(feature, true).isEmpty());
    }
    // Lies outside the range walked above: an unrecognised number must be refused, not passed on
    // to the user.
    EXPECT_FALSE(WindowsWebViewController::mayAsk(42)) << "a feature unknown here is refused";
    EXPECT_EQ(WindowsWebViewController::featureName(int(Feature::mediaVideoCapture), false),
              "the camera");
}

}  // namespace
