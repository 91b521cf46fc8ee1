// The offer, cancellation and subscription-state popups: their texts (day counts, charge dates,
// traffic sentences, the cancellation answer) and, in the app root against the local backend,
// what their buttons do, how they close in a dialog and in the home side pane, and how the
// cancellation path treats a backend that refuses.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QJsonDocument>
#include <QTcpServer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <ctime>

#include "core/utils/constant/api_const.h"
#include "app_harness.h"
#include "app_root_window.h"
#include "home_start_up.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/common_widgets/subscription_popup/plan_popup_opener.h"
#include "presentation/common_widgets/subscription_popup/subscription_popup_texts.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;
using Texts = SubscriptionPopupTexts;

namespace {

using testsupport::findVisible;

// The process's local time zone for one test (a POSIX TZ text, no zone data needed).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

TEST(SubscriptionPopupTexts, DayCountsFollowEachLanguagesPluralRules) {
    const struct {
        qint64 days;
        const char* english;
        const char* russian;
    } cases[] = {
        {0, "0\u00a0DAYS", "0\u00a0дней"},    {1, "1\u00a0DAY", "1\u00a0день"},
        {2, "2\u00a0DAYS", "2\u00a0дня"},     {5, "5\u00a0DAYS", "5\u00a0дней"},
        {21, "21\u00a0DAYS", "21\u00a0день"}, {22, "22\u00a0DAYS", "22\u00a0дня"},
        {11, "11\u00a0DAYS", "11\u00a0дней"}, {12, "12\u00a0DAYS", "12\u00a0дней"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(Texts::daysText(c.days, false), QString::fromUtf8(c.english));
        EXPECT_EQ(Texts::daysText(c.days, true), QString::fromUtf8(c.russian));
    }
    // The expiring popup's title for the days that have no fixed sentence.
    EXPECT_EQ(Texts::expiringTitle(2, false), "Your subscription will end in 2\u00a0DAYS");
    EXPECT_EQ(Texts::expiringTitle(2, true), "Через 2\u00a0дня закончится подписка");
    EXPECT_EQ(Texts::expiringTitle(21, true), "Через 21\u00a0день закончится подписка");
    EXPECT_EQ(Texts::expiringTitle(1, false), "Only one day left on your subscription.");
    EXPECT_EQ(Texts::expiringTitle(0, true), "Сегодня последний день подписки");
    EXPECT_EQ(Texts::expiringLines(0, false),
              (QStringList{"This is your last chance to renew your subscription under the old "
                           "terms.",
                           "Maintain stable access to all websites right now."}));
    EXPECT_EQ(Texts::expiringLines(5, true).size(), 2);
}

// A refused cancel or restore says what failed in the app's words; the backend's detail joins
// it only where it is a sentence for people in the shown language.
TEST(SubscriptionPopupTexts, ARefusalSaysWhatFailedAndAddsOnlyADetailForPeople) {
    const struct {
        const char* detail;
        bool english;  // a sentence for people in an English view
        bool russian;  // ... in a Russian one
    } cases[] = {
        {"refused", false, false},
        {"Network error", false, false},
        {"Unexpected error", false, false},
        {"", false, false},
        {"   ", false, false},
        {"subscription_not_found", false, false},
        {"SUBSCRIPTION_ALREADY_CANCELLED.", false, false},
        {"The subscription is already cancelled.", true, false},
        {"  The subscription is already cancelled.  ", true, false},
        {"Your payment provider is not answering, try later!", true, false},
        {"Is the card still valid?", true, false},
        {"Подписка уже отменена.", false, true},
        {"Платёжная система Stripe не отвечает, попробуйте позже…", false, true},
        // Too short, no capital, no ending mark.
        {"Cancelled.", false, false},
        {"already cancelled, sorry.", false, false},
        {"The subscription is already cancelled", false, false},
        // Code and data, however well they end.
        {"Error {code=17} in renew.", false, false},
        {"See https://example.com/help for more.", false, false},
        {"Field <plan> is invalid here.", false, false},
        {"Two lines\nof text here.", false, false},
        // Longer than a strip should carry.
        {"The subscription could not be cancelled because the provider keeps the renewal "
         "until the end of the current period and does not let it go any sooner than that, "
         "whatever is asked of it and however often the request is repeated by the app.",
         false, false},
    };
    for (const auto& c : cases) {
        const QString detail = QString::fromUtf8(c.detail);
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(Texts::isSentenceForPeople(detail, false), c.english);
        EXPECT_EQ(Texts::isSentenceForPeople(detail, true), c.russian);
    }
    using Step = Texts::FailedStep;
    EXPECT_EQ(Texts::failureText(Step::cancel, "refused", false),
              "Could not cancel the subscription. Please try again.");
    EXPECT_EQ(Texts::failureText(Step::cancel, "refused", true),
              "Не удалось отменить подписку. Попробуйте ещё раз.");
    EXPECT_EQ(Texts::failureText(Step::restore, "", false),
              "Could not restore the subscription. Please try again.");
    EXPECT_EQ(Texts::failureText(Step::restore, "refused", true),
              "Не удалось вернуть подписку. Попробуйте ещё раз.");
    EXPECT_EQ(Texts::failureText(Step::cancel, " The subscription is already cancelled. ", false),
              "Could not cancel the subscription. The subscription is already cancelled.");
    EXPECT_EQ(Texts::failureText(Step::restore, "Подписка уже продлевается.", true),
              "Не удалось вернуть подписку. Подписка уже продлевается.");
    // A detail in the other language than the view's is left out.
    EXPECT_EQ(Texts::failureText(Step::restore, "Подписка уже продлевается.", false),
              "Could not restore the subscription. Please try again.");
}

TEST(SubscriptionPopupTexts, ChargeDateIsTheLocalDayAroundMidnight) {
    // 2025-01-31 15:00:00 UTC and one second before.
    const qint64 midnightInTokyo = 1738335600;
    const struct {
        const char* zone;
        qint64 seconds;
        const char* english;
        const char* russian;
    } cases[] = {
        {"JST-9", midnightInTokyo, "2025.02.01", "01.02.2025"},
        {"JST-9", midnightInTokyo - 1, "2025.01.31", "31.01.2025"},
        {"UTC0", midnightInTokyo, "2025.01.31", "31.01.2025"},
        // Just after midnight in UTC is still the previous evening five hours west.
        {"EST5", midnightInTokyo + 9 * 3600 + 60, "2025.01.31", "31.01.2025"},
        {"UTC0", midnightInTokyo + 9 * 3600 + 60, "2025.02.01", "01.02.2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(Texts::chargeDate(c.seconds, false), QString::fromLatin1(c.english));
        EXPECT_EQ(Texts::chargeDate(c.seconds, true), QString::fromLatin1(c.russian));
    }
    ScopedTimeZone zone("JST-9");
    EXPECT_EQ(Texts::recurringText(1, midnightInTokyo, false),
              "Your subscription will renew in 1\u00a0DAY! The next automatic charge will be on "
              "2025.02.01.");
    EXPECT_EQ(
        Texts::recurringText(0, midnightInTokyo, true),
        "Ваша подписка продлится через 0\u00a0дней! Следующее автоматическое списание состоится "
        "01.02.2025.");
}

TEST(SubscriptionPopupTexts, TrafficSentencesByLimitPeriodAndRenewal) {
    const auto traffic = [](QString limit, QString period, std::optional<QString> reset) {
        TrafficInfoModel model;
        model.trafficLimit = std::move(limit);
        model.period = std::move(period);
        model.resetTime = std::move(reset);
        return std::optional<TrafficInfoModel>(model);
    };
    EXPECT_EQ(Texts::trafficReachedText(traffic("0", "day", std::nullopt), false),
              "You've used all available traffic for this day.\n");
    EXPECT_EQ(Texts::trafficReachedText(traffic("15", "month", QString("01.02.2025")), false),
              "You've used all 15GB for this month.\nThe limit will be updated on 01.02.2025");
    EXPECT_EQ(Texts::trafficReachedText(traffic("15", "no_reset", std::nullopt), true),
              "Вы использовали все 15ГБ за этот период.\n");
    EXPECT_EQ(Texts::trafficReachedText(traffic("", "week", QString("03.03.2025")), true),
              "Лимит обновится 03.03.2025");
    EXPECT_EQ(Texts::trafficReachedText(std::nullopt, false), "");

    EXPECT_EQ(Texts::freeVersionText("10", "week", false),
              "You have a free version with 10GB of weekly traffic limit.");
    EXPECT_EQ(Texts::freeVersionText("10", "day", true),
              "Вам доступна бесплатная версия с лимитом трафика 10ГБ в день.");
    for (const char* limit : {"0", "abc", "", "-3"}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(Texts::freeVersionText(limit, "month", false),
                  "You have a free version with traffic limit.");
    }
    EXPECT_EQ(Texts::endedPlanText(PlanCallbackType::legend, true),
              "Ваша безлимитная подписка легенда закончилась.");
    EXPECT_EQ(Texts::endedPlanText(PlanCallbackType::demo, false),
              "Your unlimited trial version has ended.");
}

TEST(SubscriptionPopupTexts, CancellationAnswerJoinsTickedReasonsAndTheDescription) {
    EXPECT_EQ(
        Texts::reasonsAnswer({true, false, false, false, true}, "  too slow at night ", false),
        "Too high price; Other; too slow at night");
    EXPECT_EQ(Texts::reasonsAnswer({false, true, false, true, false}, "", true),
              "Проблемы с производительностью; Отсутствие нужных мне функций");
    EXPECT_EQ(Texts::reasonsAnswer({false, false, false, false, false}, "", false), "");
    EXPECT_EQ(Texts::reasonsAnswer({false, false, true, false, false}, "   \n ", false),
              "User interface is not user-friendly");
    EXPECT_EQ(Texts::reasonText("5", false), "");
    EXPECT_EQ(Texts::reasonText("x", true), "");
}

SubscriptionPlanModel planOf(const QString& callback, qint64 period) {
    SubscriptionPlanModel plan;
    plan.callback = callback;
    plan.period = period;
    plan.price = 4990;
    plan.discountedPrice = 3990;
    plan.discountAmount = 20;
    plan.supportedDevices = 10;
    plan.name = {{QStringLiteral("en"), QStringLiteral("Year")},
                 {QStringLiteral("ru"), QStringLiteral("Год")}};
    return plan;
}

QList<QQuickItem*> allVisible(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (!root) return found;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) found << child;
        found << allVisible(child, name);
    }
    return found;
}

// The app root over the whole app logic, with popups opened by name as the holders open them.
class SubscriptionPopupsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    SubscriptionPopupsTest() : ViewDriver(&view) {
        // The subscribe buttons lead to the management page, whose own entry popup is not
        // what these tests look at: its named placeholder stands there instead.
        router.registerView(QStringLiteral("SubscriptionManageScreen"), QUrl());
        supportOutOfReach();
        view.loadRoot();
        drive(&view, view.rootObject());
        EXPECT_TRUE(testsupport::finishHomeStartUp(router));
        seedAccount();
    }
    ~SubscriptionPopupsTest() override {
        view.closeRoot();
        // Requests the holders started in reaction (reloads after a state change) end while the
        // app still exists: a transfer that outlives its client resumes into freed memory.
        EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Support's chat address points at a port nothing listens on, whatever else runs here.
    static void supportOutOfReach() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        QJsonObject settings =
            QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
        settings.insert(QStringLiteral("CHAT_LINK"),
                        QStringLiteral("http://127.0.0.1:%1/chat").arg(port));
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    }

    // A paid monthly premium plan with a used-up allowance, and the yearly plans on offer.
    void seedAccount() {
        SubscriptionInfoState account = subscription.state();
        account.plan = planOf(QStringLiteral("premium30days"), 30);
        account.isStatusActive = true;
        account.isFreePlan = false;
        account.isDemo = false;
        account.isRecurring = false;
        account.daysRemaining = 2;
        TrafficInfoModel traffic;
        traffic.trafficLimit = QStringLiteral("15");
        traffic.period = QStringLiteral("month");
        traffic.resetTime = QStringLiteral("01.02.2025");
        account.trafficInfo = traffic;
        subscription.seed(account);

        PurchaseState offers = purchase.state();
        offers.plans = {PlanGroup{365,
                                  {planOf(QStringLiteral("legend365days"), 365),
                                   planOf(QStringLiteral("premium365days"), 365)}}};
        purchase.seed(offers);
    }

    void open(const QString& name, const QVariantMap& arguments = {},
              const PopupOptions& options = {}) {
        popups.request(name, arguments, options.toVariantMap(), false);
        ASSERT_TRUE(pumpUntil([&] { return topPopup() == name; }));
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&view));
    }
    // The popup on top of the stack, or "" when a page is on top.
    QString topPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup ? stack.last().routeName : QString();
    }
    QVariantMap topArguments() const { return router.stack().last().arguments; }
    QStringList pages() const { return router.getRouterPathList(); }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    PopupRequester& popups = sl.get<PopupRequester>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    testsupport::AppRootWindow view;
};

// The two popups that may stand in the home side pane close as a dialog (popping only
// themselves) or as a pane (the pane's default back, no route popped); the subscribe button
// then goes to the subscription pages either way.
TEST_F(SubscriptionPopupsTest, EndAndTrafficLimitPopupsCloseAsDialogOrAsPane) {
    const struct {
        QString view;
        const char* closeControl;
        const char* subscribeControl;
    } views[] = {
        {PopupNames::kEndSubscriptionPopup, "popupHeaderClose", "endSubscriptionSubscribeButton"},
        {PopupNames::kReachTrafficLimitPopup, "imagePopupClose", "imagePopupMainButton"},
    };
    for (const auto& v : views) {
        for (const bool subscribe : {false, true}) {
            const QString control =
                QString::fromLatin1(subscribe ? v.subscribeControl : v.closeControl);
            SCOPED_TRACE(v.view.toStdString() + " " + control.toStdString());

            // As a dialog.
            router.go(QStringLiteral("/home"));
            panes.resetHomeWidget();
            open(v.view);
            click(find(control));
            EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
            EXPECT_EQ(pages(), subscribe ? QStringList({"/home", "/subscription_manage"})
                                         : QStringList({"/home"}));
            EXPECT_EQ(panes.state().homeScreenWidget->view,
                      AdaptiveScreenCubit::kServerListContainer);

            // In the home side pane.
            router.go(QStringLiteral("/home"));
            panes.seed(panes.state().copyWith({.homeScreenWidget = PaneView{v.view, {}}}));
            QQuickItem* button = waitFor(control);
            ASSERT_NE(button, nullptr);
            click(button);
            EXPECT_TRUE(pumpUntil([&] {
                return panes.state().homeScreenWidget->view ==
                       AdaptiveScreenCubit::kServerListContainer;
            }));
            EXPECT_EQ(pages(), subscribe ? QStringList({"/home", "/subscription_manage"})
                                         : QStringList({"/home"}));
            EXPECT_TRUE(topPopup().isEmpty());
        }
    }
}

TEST_F(SubscriptionPopupsTest, StateTextsFollowTheAccountAndTheLanguage) {
    open(PopupNames::kReachTrafficLimitPopup);
    EXPECT_EQ(find("reachTrafficLimitText")->property("text").toString(),
              "You've used all 15GB for this month.\nThe limit will be updated on 01.02.2025");
    // Without a renewal date the sentence's line break leaves no empty line below it.
    SubscriptionInfoState noReset = subscription.state();
    noReset.trafficInfo->resetTime = std::nullopt;
    subscription.seed(noReset);
    EXPECT_TRUE(pumpUntil([&] {
        return find("reachTrafficLimitText")->property("text").toString() ==
               "You've used all 15GB for this month.";
    }));
    router.pop();
    seedAccount();

    open(PopupNames::kEndSubscriptionPopup);
    EXPECT_EQ(find("endSubscriptionPlanText")->property("text").toString(),
              "Your unlimited premium subscription has ended.");
    EXPECT_EQ(find("endSubscriptionFreeText")->property("text").toString(),
              "You have a free version with 15GB of monthly traffic limit.");
    router.pop();

    open(PopupNames::kSubscriptionExpiringPopup);
    EXPECT_EQ(find("popupHeaderTitle")->property("text").toString(),
              "Your subscription will end in 2\u00a0DAYS");
    // The open popup follows the state and the language.
    SubscriptionInfoState account = subscription.state();
    account.daysRemaining = 22;
    subscription.seed(account);
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    EXPECT_TRUE(pumpUntil([&] {
        return find("popupHeaderTitle")->property("text").toString() ==
               "Через 22\u00a0дня закончится подписка";
    }));
    EXPECT_NE(find("planCard"), nullptr);
    router.pop();

    // Without a plan: the texts and buttons only, or nothing at all for the ended plan.
    account = SubscriptionInfoState{};
    account.daysRemaining = 1;
    subscription.seed(account);
    open(PopupNames::kRecurringActivePopup);
    EXPECT_EQ(find("planCard"), nullptr);
    EXPECT_TRUE(find("recurringActiveText")
                    ->property("text")
                    .toString()
                    .startsWith("Ваша подписка продлится через 1\u00a0день! "));
    router.pop();
    open(PopupNames::kEndSubscriptionPopup);
    EXPECT_EQ(find("popupHeader"), nullptr);
    EXPECT_EQ(find("endSubscriptionSubscribeButton"), nullptr);
}

// The offers name the plan kind and list its advantages, and the state popups show the
// account's plan as an informing card: the same plan components as the plan list.
TEST_F(SubscriptionPopupsTest, PlansAreShownWithTheSharedPlanNameAdvantagesAndCard) {
    const struct {
        QString popup;
        const char* list;
        const char* name;
        const char* devices;
    } offers[] = {
        // The best plan on offer, and the account's own plan.
        {PopupNames::kMaximumProtectionPlanPopup, "maximumProtectionAdvantages", "LEGEND",
         "Up to 10 devices in subscription"},
        {PopupNames::kRestoreSubscriptionPopup, "restoreSubscriptionAdvantages", "PREMIUM",
         "From 5 up to 10 devices in subscription"},
    };
    for (const auto& o : offers) {
        SCOPED_TRACE(o.popup.toStdString());
        open(o.popup);
        QQuickItem* header = find("imagePopupHeaderExtra");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(findVisible(header, "planNameText")->property("text").toString(),
                  QString::fromLatin1(o.name));
        EXPECT_NE(findVisible(header, "planNameIcon"), nullptr);
        QStringList advantages;
        for (QQuickItem* row : allVisible(find(o.list), "planAdvantageText"))
            advantages << row->property("text").toString();
        ASSERT_EQ(advantages.size(), 5);
        EXPECT_EQ(advantages[0], "Unlimited traffic");
        EXPECT_EQ(advantages[2], QString::fromLatin1(o.devices));
        router.pop();
    }

    for (const QString& popup :
         {PopupNames::kUnsubscriptionSuccessPopup, PopupNames::kSubscriptionSuccessPopup,
          PopupNames::kRecurringActivePopup, PopupNames::kSubscriptionExpiringPopup}) {
        SCOPED_TRACE(popup.toStdString());
        open(popup);
        QQuickItem* card = find("planCard");
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->property("isInfoView").toBool());
        EXPECT_EQ(findVisible(card, "planNameText")->property("text").toString(), "PREMIUM");
        EXPECT_EQ(findVisible(card, "productPriceAmount")->property("text").toString(), "3990");
        EXPECT_EQ(findVisible(card, "productPriceSuffix")->property("text").toString(),
                  "RUB/month");
        EXPECT_EQ(findVisible(card, "productButtonBuy"), nullptr) << "it informs, offers nothing";
        router.pop();
    }
}

TEST_F(SubscriptionPopupsTest, OfferButtonsDoWhatTheySay) {
    // The carousel: arrows by position, pages and dots follow the index. The offer opens
    // without outer padding, as the home screen opens it.
    const PopupOptions noPadding{.customPadding = QMarginsF(0, 0, 0, 0)};
    open(PopupNames::kStopCountingTrafficPopup, {}, noPadding);
    QQuickItem* slides = find("reviewSlides");
    QQuickItem* pagesView = find("reviewPages");
    ASSERT_NE(slides, nullptr);
    const struct {
        const char* press;
        int index;
        bool back;
        bool forward;
    } steps[] = {
        {nullptr, 0, false, true},         {"reviewForward", 1, true, true},
        {"reviewForward", 2, true, false}, {"reviewBack", 1, true, true},
        {"reviewBack", 0, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        if (step.press) click(find(step.press));
        EXPECT_EQ(slides->property("index").toInt(), step.index);
        EXPECT_EQ(find("reviewBack") != nullptr, step.back);
        EXPECT_EQ(find("reviewForward") != nullptr, step.forward);
        EXPECT_EQ(find("reviewPagination")->property("currentIndex").toInt(), step.index);
        EXPECT_TRUE(pumpUntil([&] {
            return pagesView->property("contentX").toReal() == step.index * pagesView->width();
        }));
    }
    click(find("stopCountingSubscribeButton"));
    EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    EXPECT_EQ(pages(), QStringList({"/home", "/subscription_manage"}));

    router.go(QStringLiteral("/home"));
    open(PopupNames::kStopCountingTrafficPopup, {}, noPadding);
    click(find("stopCountingClose"));
    EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    EXPECT_EQ(pages(), QStringList({"/home"}));

    // Closing only.
    for (const auto& [popup, button] :
         {std::pair{PopupNames::kStartDemoPopup, "startDemoContinueButton"},
          std::pair{PopupNames::kSubscriptionExpiringPopup, "subscriptionExpiringContinueButton"},
          std::pair{PopupNames::kRecurringActivePopup, "recurringActiveContinueButton"},
          std::pair{PopupNames::kSubscriptionSuccessPopup, "subscriptionSuccessContinueButton"},
          std::pair{PopupNames::kUnsubscriptionSuccessPopup,
                    "unsubscriptionSuccessContinueButton"}}) {
        SCOPED_TRACE(popup.toStdString());
        open(popup);
        click(find(QString::fromLatin1(button)));
        EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
        EXPECT_EQ(pages(), QStringList({"/home"}));
    }

    open(PopupNames::kSubscriptionExpiringPopup);
    click(find("subscriptionExpiringRenewButton"));
    EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    EXPECT_EQ(pages(), QStringList({"/home", "/subscription_manage"}));

    // The best plan is selected and the plan list shown.
    router.go(QStringLiteral("/home"));
    open(PopupNames::kMaximumProtectionPlanPopup);
    EXPECT_EQ(find("imagePopupSecondaryButton"), nullptr) << "no cancel button outside the path";
    click(find("imagePopupMainButton"));
    EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    EXPECT_EQ(pages(), QStringList({"/home", "/subscription"}));
    ASSERT_TRUE(purchase.state().selectedPlan.has_value());
    EXPECT_EQ(purchase.state().selectedPlan->callback, "legend365days");
}

// The whole path: reasons, the answer to support, the real cancel, the offer to restore and the
// confirmation. Support is not reachable here: a lost answer does not stop the path.
TEST_F(SubscriptionPopupsTest, CancellationPathCancelsOnceAndConfirms) {
    app.backend.clearRequests();
    open(PopupNames::kUnSubscriptionReasonsPopup);
    click(find("unSubscriptionReason_0"));
    EXPECT_TRUE(find("unSubscriptionReason_0")->property("value").toBool());
    // The first press only moves on to the description.
    click(find("imagePopupSecondaryButton"));
    QQuickItem* description = waitFor("unSubscriptionDescription");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(find("unSubscriptionReasons"), nullptr);
    EXPECT_EQ(topPopup(), PopupNames::kUnSubscriptionReasonsPopup);
    click(description);
    for (const char c : std::string("slow")) QTest::keyClick(&view, c);
    click(find("imagePopupSecondaryButton"));

    ASSERT_TRUE(pumpUntil([&] { return topPopup() == PopupNames::kMaximumProtectionPlanPopup; }));
    EXPECT_EQ(topArguments().value("showUnsubscribe"), true);
    EXPECT_EQ(router.stack().size(), 2) << "the reasons closed before the offer opened";
    EXPECT_TRUE(sl.get<ChatCubit>().state().isSendError);
    EXPECT_TRUE(app.backend.requests("POST", "/payment/cancel_subscription").isEmpty());

    click(find("imagePopupSecondaryButton"));
    ASSERT_TRUE(pumpUntil([&] { return topPopup() == PopupNames::kRestoreSubscriptionPopup; }));
    EXPECT_EQ(topArguments().value("isAfterUnsubscribe"), true);
    EXPECT_EQ(app.backend.requests("POST", "/payment/cancel_subscription").size(), 1);

    click(waitFor("imagePopupClose"));
    EXPECT_TRUE(pumpUntil([&] { return topPopup() == PopupNames::kUnsubscriptionSuccessPopup; }));
    EXPECT_EQ(router.stack().size(), 2) << "each popup closed before the next opened";
}

// The popups drawn around a plan never open as an empty box: their opener loads the plan first,
// and when the backend cannot give it, shows the error popup instead; right after a
// cancellation the restore offer gives way to the confirmation.
TEST_F(SubscriptionPopupsTest, PlanPopupsOpenOnlyWithTheirPlan) {
    const struct {
        QString popup;
        QVariantMap arguments;
        bool refuse;          // the backend refuses to give the plan
        QString opened;       // what the opener shows
        const char* planRow;  // the plan's advantages, when the popup itself opens
    } cases[] = {
        {PopupNames::kMaximumProtectionPlanPopup,
         {{"showUnsubscribe", true}},
         false,
         PopupNames::kMaximumProtectionPlanPopup,
         "maximumProtectionAdvantages"},
        {PopupNames::kMaximumProtectionPlanPopup,
         {{"showUnsubscribe", true}},
         true,
         PopupNames::kErrorWithLogsPopup,
         ""},
        {PopupNames::kRestoreSubscriptionPopup,
         {{"isAfterUnsubscribe", false}},
         false,
         PopupNames::kRestoreSubscriptionPopup,
         "restoreSubscriptionAdvantages"},
        {PopupNames::kRestoreSubscriptionPopup,
         {{"isAfterUnsubscribe", false}},
         true,
         PopupNames::kErrorWithLogsPopup,
         ""},
        {PopupNames::kRestoreSubscriptionPopup,
         {{"isAfterUnsubscribe", true}},
         true,
         PopupNames::kUnsubscriptionSuccessPopup,
         ""},
        {PopupNames::kEndSubscriptionPopup, {}, true, PopupNames::kErrorWithLogsPopup, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup.toStdString() + (c.refuse ? " refused" : " loaded"));
        router.go(QStringLiteral("/home"));
        app.backend.reset();
        // copyWith keeps a field it is not given, so the plan is taken off a copy.
        SubscriptionInfoState noPlan = subscription.state();
        noPlan.plan.reset();
        subscription.seed(noPlan);
        PurchaseState noOffers = purchase.state();
        noOffers.plans = {};
        purchase.seed(noOffers);
        ASSERT_FALSE(PlanPopupOpener::hasPlanFor(c.popup));
        if (c.refuse) {
            const devbackend::Reply refused =
                devbackend::Reply::json(QJsonObject{{"detail", "refused"}}, 500);
            app.backend.setReply("GET", "/payment/plans", refused);
            app.backend.setReply("GET", "/subscription/{user}", refused);
        }
        QCoro::Task<QVariant> opening = PlanPopupOpener::open(c.popup, c.arguments);
        ASSERT_TRUE(pumpUntil([&] { return topPopup() == c.opened; }));
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&view));
        if (*c.planRow) {
            EXPECT_NE(find(c.planRow), nullptr);
        }
        EXPECT_EQ(router.stack().size(), 2) << "one popup, never the empty one beneath";
        router.pop();
        EXPECT_TRUE(pumpUntil([&] { return opening.isReady(); }));
        seedAccount();
    }
    app.backend.reset();
}

// A refused cancel or restore ends the loading state, never moves on as if it had worked and
// says why in the popup; a second try can then succeed.
TEST_F(SubscriptionPopupsTest, RefusedCancelOrRestoreStaysOpenAndSaysWhy) {
    const struct {
        QString popup;
        QVariantMap arguments;
        const char* path;
        const char* button;
        QString next;  // what a later success leads to ("" for closing only)
        const char* told;
    } cases[] = {
        {PopupNames::kMaximumProtectionPlanPopup,
         {{"showUnsubscribe", true}},
         "/payment/cancel_subscription",
         "imagePopupSecondaryButton",
         PopupNames::kRestoreSubscriptionPopup,
         "Could not cancel the subscription. Please try again."},
        {PopupNames::kRestoreSubscriptionPopup,
         {{"isAfterUnsubscribe", true}},
         "/payment/renew_recurring_subscription",
         "imagePopupMainButton",
         "",
         "Could not restore the subscription. Please try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup.toStdString());
        router.go(QStringLiteral("/home"));
        seedAccount();
        app.backend.setReply("POST", c.path,
                             devbackend::Reply::json(QJsonObject{{"detail", "refused"}}, 500));
        const auto asked = [&] {
            const QList<devbackend::Request> all = app.backend.requests();
            return std::count_if(all.begin(), all.end(), [&](const devbackend::Request& r) {
                return r.path == QLatin1String(c.path);
            });
        };
        const auto before = asked();
        open(c.popup, c.arguments);
        QQuickItem* button = find(c.button);
        click(button);
        ASSERT_TRUE(pumpUntil([&] { return asked() > before; }, 5000));
        ASSERT_TRUE(pumpUntil([&] { return !button->property("isLoading").toBool(); }, 5000));
        testsupport::runUntilIdle();
        QQuickItem* error = find("errorTextLabel");
        ASSERT_NE(error, nullptr) << "the failure is told";
        // In the app's words: the backend's bare word is no sentence for people.
        EXPECT_EQ(error->property("text").toString(), c.told);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(topPopup(), c.popup);
        EXPECT_EQ(router.stack().size(), 2);

        // The backend takes the next try.
        app.backend.reset();
        click(button);
        ASSERT_TRUE(pumpUntil([&] { return topPopup() != c.popup; }));
        EXPECT_EQ(topPopup(), c.next);
    }
}

}  // namespace
