// What the account card, the device list and the referral explanation say for each kind of
// account, in both languages.

#include <gtest/gtest.h>

#include "presentation/common_widgets/account_card/account_card_texts.h"
#include "presentation/common_widgets/button/button_style_type.h"

namespace {

using Texts = AccountCardTexts;

// A plan for five devices whose name is keyed by language code. The default carries both
// languages; passing a map with "en" alone gives the case of a missing translation.
SubscriptionPlanModel premium(QMap<QString, QString> name = {{"en", "Premium year"},
                                                             {"ru", "Премиум год"}}) {
    SubscriptionPlanModel plan;
    plan.callback = QStringLiteral("premium365days");
    plan.name = std::move(name);
    plan.supportedDevices = 5;
    return plan;
}

// The expiration date is filled in on purpose: a free account's change date must come from the
// traffic reset, so "01.02.2026" must not show up in the results for this state.
SubscriptionInfoState free(std::optional<TrafficInfoModel> traffic) {
    SubscriptionInfoState s;
    s.isFreePlan = true;
    s.isDemo = false;
    s.trafficInfo = std::move(traffic);
    s.expirationDate = QStringLiteral("01.02.2026");
    return s;
}

// The days drive the status value and the date drives the change line, so each can be varied
// alone. Passing nullopt gives a trial with no known end.
SubscriptionInfoState demo(qint64 days, std::optional<QString> expires = "01.02.2026") {
    SubscriptionInfoState s;
    s.isFreePlan = false;
    s.isDemo = true;
    s.daysRemaining = days;
    s.expirationDate = std::move(expires);
    return s;
}

// The recurring flag decides between "next write off" and "expires" for the same date. A nullopt
// plan is a paid account whose plan is not known, which must give an empty status and not a
// placeholder.
SubscriptionInfoState paid(bool recurring, std::optional<SubscriptionPlanModel> plan = premium(),
                           std::optional<QString> expires = "01.02.2026") {
    SubscriptionInfoState s;
    s.isFreePlan = false;
    s.isDemo = false;
    s.isRecurring = recurring;
    s.plan = std::move(plan);
    s.expirationDate = std::move(expires);
    return s;
}

// The amounts are ready-made strings, so 1.2 and 5 come out as "1.2/5" with no number formatting
// involved. With limited set to false they stay filled in, which shows that the flag alone hides
// them.
TrafficInfoModel traffic(bool limited, std::optional<QString> reset) {
    TrafficInfoModel t;
    t.usedTraffic = QStringLiteral("1.2");
    t.trafficLimit = QStringLiteral("5");
    t.isLimited = limited;
    t.resetTime = std::move(reset);
    return t;
}

// Each row is checked in both languages from one state, so a row that is right in English and
// empty in Russian is a deliberate expectation.
TEST(AccountCardTexts, StatusValueByAccountKindAndLanguage) {
    struct Case {
        const char* what;
        SubscriptionInfoState state;
        QString en;
        QString ru;
    };
    // The day counts are picked for the Russian plural forms: 1 and 21 take ДЕНЬ, 2 takes ДНЯ, and
    // 0, 5 and 11 take ДНЕЙ. The 11 row matters most, because a rule that looked only at the last
    // digit would give it the form of 1. English just separates 1 from the rest. A plan without a
    // Russian name yields an empty Russian text and does not fall back to the English one.
    const QList<Case> cases = {
        {"limited free traffic", free(traffic(true, "12.05.2026")), "1.2/5 GB", "1.2/5 ГБ"},
        {"unlimited free traffic", free(traffic(false, std::nullopt)), "", ""},
        {"free without traffic", free(std::nullopt), "", ""},
        {"one trial day", demo(1), "1 DAY", "1 ДЕНЬ"},
        {"two trial days", demo(2), "2 DAYS", "2 ДНЯ"},
        {"five trial days", demo(5), "5 DAYS", "5 ДНЕЙ"},
        {"no trial day left", demo(0), "0 DAYS", "0 ДНЕЙ"},
        {"twenty-one days", demo(21), "21 DAYS", "21 ДЕНЬ"},
        {"eleven days", demo(11), "11 DAYS", "11 ДНЕЙ"},
        {"paid plan", paid(true), "PREMIUM YEAR", "ПРЕМИУМ ГОД"},
        {"paid plan named in English only", paid(true, premium({{"en", "Premium year"}})),
         "PREMIUM YEAR", ""},
        {"paid without a plan", paid(true, std::nullopt), "", ""},
    };
    // The row's label is streamed into the message because the loop reports the same source line
    // for every case.
    for (const Case& c : cases) {
        EXPECT_EQ(Texts::statusValue(c.state, "en"), c.en) << c.what;
        EXPECT_EQ(Texts::statusValue(c.state, "ru"), c.ru) << c.what;
    }
}

// A date that is absent and one that is present but empty must both remove the whole phrase, so
// that no "expires" is left standing without a date.
TEST(AccountCardTexts, ChangeDateIsLowerCasedAndAbsentWithoutADate) {
    struct Case {
        const char* what;
        SubscriptionInfoState state;
        QString en;
        QString ru;
    };
    // The source of the date depends on the account: a free one uses the traffic reset time, while
    // trial and paid ones use the expiration date. Hence 12.05.2026 in the first row and
    // 01.02.2026 in the trial and paid ones.
    const QList<Case> cases = {
        {"free with a reset", free(traffic(true, "12.05.2026")), "renewal on 12.05.2026",
         "обновление 12.05.2026"},
        {"free without a reset", free(traffic(false, std::nullopt)), "", ""},
        {"free with an empty reset", free(traffic(true, "")), "", ""},
        {"trial", demo(2), "expires 01.02.2026", "истекает 01.02.2026"},
        {"trial without a date", demo(2, std::nullopt), "", ""},
        {"recurring paid", paid(true), "next write off 01.02.2026",
         "следующее списание 01.02.2026"},
        {"paid, not renewed", paid(false), "expires 01.02.2026", "истекает 01.02.2026"},
        {"paid with an empty date", paid(true, premium(), ""), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Texts::changeDate(c.state, "en"), c.en) << c.what;
        EXPECT_EQ(Texts::changeDate(c.state, "ru"), c.ru) << c.what;
    }
}

// Free and trial accounts get the accent style that invites a purchase, and a paid one gets the
// custom colour. The style is compared as an int because the map hands it over as a plain number.
TEST(AccountCardTexts, SubscriptionButtonByAccount) {
    const QVariantMap freeButton = Texts::subscriptionButton(free(std::nullopt), "ru");
    EXPECT_EQ(freeButton["text"], "Безлимитная подписка");
    EXPECT_EQ(freeButton["style"], int(ButtonStyleType::Accent));
    const QVariantMap demoButton = Texts::subscriptionButton(demo(3), "en");
    EXPECT_EQ(demoButton["text"], "SUBSCRIBE");
    EXPECT_EQ(demoButton["style"], int(ButtonStyleType::Accent));
    const QVariantMap paidButton = Texts::subscriptionButton(paid(false), "en");
    EXPECT_EQ(paidButton["text"], "Subscription");
    EXPECT_EQ(paidButton["style"], int(ButtonStyleType::CustomColor));
}

TEST(AccountCardTexts, DeviceCountAndThisDevice) {
    // The first argument tells a registered account from a guest. A guest reads "1/1" whatever the
    // other two hold, even with 3 devices and a plan for 5. A registered account shows
    // used/allowed, and drops the slash when there is no plan to take the limit from.
    EXPECT_EQ(Texts::deviceCount(false, 3, premium()), "1/1");
    EXPECT_EQ(Texts::deviceCount(false, 0, std::nullopt), "1/1");
    EXPECT_EQ(Texts::deviceCount(true, 3, premium()), "3/5");
    EXPECT_EQ(Texts::deviceCount(true, 2, std::nullopt), "2");

    // The sentence under a joined device: no "of 0" while no plan is known, and the device
    // word agrees with its count.
    const struct {
        qint64 connected;
        // Zero stands for an unknown limit, so {3, 0} must read "3 devices are connected". In the
        // "x of y" form the English noun follows the connected count, as {1, 1} shows.
        qint64 supported;
        const char* english;
        const char* russian;
    } sentences[] = {
        {3, 5, "3 of 5 devices are connected", "Подключено устройств 3 из 5"},
        {1, 1, "1 of 1 device is connected", "Подключено устройств 1 из 1"},
        {3, 0, "3 devices are connected", "Подключено устройств: 3"},
        {1, 0, "1 device is connected", "Подключено устройств: 1"},
        {0, 0, "0 devices are connected", "Подключено устройств: 0"},
    };
    for (const auto& c : sentences) {
        SCOPED_TRACE(std::to_string(c.connected) + " of " + std::to_string(c.supported));
        EXPECT_EQ(Texts::connectedDevices(c.connected, c.supported, "en"),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(Texts::connectedDevices(c.connected, c.supported, "ru"),
                  QString::fromUtf8(c.russian));
    }

    struct Case {
        QString mac;
        QString deviceId;
        bool current;
    };
    // The mac must equal the whole part of the id before its first "_". So "d41d8cd98_77c1" does
    // not match "d41d8cd9", although it starts with it, and a mac that itself contains "_" cannot
    // match. An empty mac matches nothing, not even "_77c1", whose part before "_" is empty too.
    const QList<Case> cases = {
        {"d41d8cd9", "d41d8cd9_77c1", true},    // the part before "_"
        {"d41d8cd9", "d41d8cd9_77c1_x", true},  // up to the first "_" only
        {"d41d8cd9", "d41d8cd9", true},         // an id without "_" as a whole
        {"d41d8cd9_77c1", "d41d8cd9_77c1", false},
        {"d41d8cd9", "d41d8cd98_77c1", false},
        {"", "", false},
        {"", "_77c1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts::isCurrentDevice(c.mac, c.deviceId), c.current)
            << c.mac.toStdString() << " / " << c.deviceId.toStdString();
}

TEST(AccountCardTexts, ReferralShareTexts) {
    // The whole message is compared, spacing included. The Russian text has two spaces before some
    // of its line breaks where the English one has none, so the two cannot share one layout.
    EXPECT_EQ(
        Texts::referralShareText("1001", "https://vovezaz.test", "en"),
        QStringLiteral("Hi! \n\nHere\u2019s my promo code: 1001\n\nWhen you subscribe, we both "
                       "get 14 FREE DAYS as a bonus!\n\nDownload the app here: "
                       "https://vovezaz.test"));
    EXPECT_EQ(Texts::referralShareText("1001", "https://vovezaz.test", "ru"),
              QStringLiteral("Привет! \n\nВот мой промокод: 1001  \n\nПри оформлении подписки, мы "
                             "оба получим бонус 14 БЕСПЛАТНЫХ ДНЕЙ!  \n\nСкачай приложение здесь: "
                             "https://vovezaz.test"));
    EXPECT_EQ(Texts::referralMailSubject("en"), "ENTER PROMOCODE");
    EXPECT_EQ(Texts::referralMailSubject("ru"), "ВВЕСТИ ПРОМОКОД");
}

}  // namespace
