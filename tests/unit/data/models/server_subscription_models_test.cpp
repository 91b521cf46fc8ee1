/*
 * Checks how the server, subscription, plan, whitelist package and traffic models read backend
 * JSON, what they derive from it and what they write back. A test takes a complete object from the
 * samples namespace, changes or removes a few keys, passes it to the model's fromJson and compares
 * the fields, texts and comparisons that come out. Rules with many variants are tables whose
 * failure output names the row. Each test builds its own JSON and shares no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>

#include "data/models/server_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/whitelist_package_model.h"
#include "model_samples.h"

namespace {

using samples::kGiB;

// The translations stay those of the sample, which is how a test can tell a replaced translation
// from one that was kept.
ServerModel serverNamed(const QString& name, const QString& location = QStringLiteral("de-fra")) {
    QJsonObject json = samples::server();
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("location"), location);
    return ServerModel::fromJson(json);
}

TEST(ServerModelTest, KindFromTheName) {
    struct Case {
        const char* name;
        bool whiteList;
        bool gaming;
        const char* english;  // the translation for "en"
        const char* asset;
    };
    // The match ignores case and finds the word inside a longer name, as in my-WHITELIST-2, but
    // the space in "White list" breaks it. A name with both words sets both flags, yet the
    // whitelist side wins for translation and icon: "whitelist gaming" gives Switzerland and the
    // copter.
    const Case cases[] = {
        {"Germany 1", false, false, "Germany", ""},
        {"Whitelist RU", true, false, "Switzerland", "assets/images/svg/copter.svg"},
        {"my-WHITELIST-2", true, false, "Switzerland", "assets/images/svg/copter.svg"},
        {"Gaming Vienna", false, true, "Austria", "assets/images/svg/game.svg"},
        {"whitelist gaming", true, true, "Switzerland", "assets/images/svg/copter.svg"},
        {"White list", false, false, "Germany", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The backend's translations are replaced for special servers whatever they say.
        const ServerModel server = serverNamed(QString::fromUtf8(c.name));
        EXPECT_EQ(server.isWhiteList(), c.whiteList);
        EXPECT_EQ(server.isGameServer(), c.gaming);
        EXPECT_EQ(server.getLocalizedName(QStringLiteral("en")), QString::fromUtf8(c.english));
        EXPECT_EQ(server.iconAsset(), QString::fromUtf8(c.asset));
        // The derived values come back after a round trip through the stored form.
        const ServerModel back = ServerModel::fromJson(server.toJson());
        // The flags have no keys in the stored form, so fromJson has to work them out again from
        // the name. The replaced translations are stored, and replacing them a second time must
        // change nothing.
        EXPECT_EQ(back.isWhiteList(), c.whiteList);
        EXPECT_EQ(back.isGameServer(), c.gaming);
        EXPECT_EQ(back.nameTranslations, server.nameTranslations);
    }
    EXPECT_EQ(serverNamed(QStringLiteral("Gaming")).getLocalizedName(QStringLiteral("ru")),
              QStringLiteral("Австрия"));
}

TEST(ServerModelTest, DefaultsOfOptionalKeys) {
    QJsonObject json = samples::server();
    // The sample has speed 95, type premium and is_available false, so the values 0, simple and
    // true below can only come from the defaults.
    for (const char* key : {"name_translations", "server_type", "speed", "is_available"})
        json.remove(key);
    const ServerModel server = ServerModel::fromJson(json);
    EXPECT_EQ(server.speed, 0);
    EXPECT_TRUE(server.isAvailable);
    EXPECT_TRUE(server.nameTranslations.isEmpty());
    EXPECT_EQ(server.type, PlanCallbackType::simple);
    EXPECT_EQ(server.getLocalizedName(QStringLiteral("ru")), QStringLiteral("Germany 1"));
}

TEST(ServerModelTest, StoredFormAndLocalizedName) {
    const ServerModel server = ServerModel::fromJson(samples::server());
    const QJsonObject stored = server.toJson();
    // QJsonObject returns its keys sorted, so the list is alphabetical whatever the order of
    // insertion. Comparing all of it also fails when a derived value such as isWhiteList starts to
    // be stored.
    EXPECT_EQ(stored.keys(), (QStringList{"distance", "icon", "ip", "is_available", "location",
                                          "name", "name_translations", "server_type", "speed"}));
    EXPECT_EQ(stored.value("server_type").toString(), QStringLiteral("premium"));
    EXPECT_EQ(stored.value("is_available").toBool(), false);

    EXPECT_EQ(server.getLocalizedName(QStringLiteral("ru")), QStringLiteral("Германия"));
    EXPECT_EQ(server.getLocalizedName(QStringLiteral("de")),
              QStringLiteral("Germany 1"));  // no entry

    EXPECT_EQ(server.toString(),
              QStringLiteral(
                  "ServerModel(name: Germany 1, type: PlanCallbackType.premium, location: de-fra, "
                  "ip: 10.0.0.1, distance: 120, speed: 95, isAvailable: false, "
                  "isWhiteList: false, isGameServer: false)"));
}

TEST(ServerModelTest, EqualityAndHashAgree) {
    const ServerModel a = serverNamed(QStringLiteral("Germany 1"), QStringLiteral("de-fra"));
    const ServerModel b = serverNamed(QStringLiteral("Germany 1"), QStringLiteral("de-ber"));
    const ServerModel c = serverNamed(QStringLiteral("Germany 2"), QStringLiteral("de-fra"));
    EXPECT_EQ(a, b);  // the location is not compared
    EXPECT_NE(a, c);
    // QSet looks for an equal element only among those with the same hash, so qHash must leave out
    // what equality leaves out. With the location hashed, a and b could both stay and the set
    // would hold 3.
    EXPECT_EQ(qHash(a), qHash(b));
    // A hash set keeps one of two equal servers.
    EXPECT_EQ((QSet<ServerModel>{a, b, c}).size(), 2);
}

// Each text of a server is bounded where it is read: cut to its length with at most so many
// combining marks, a surrogate pair kept whole; an icon too long to be a flag is dropped.
TEST(ServerModelTest, TextsAreBoundedWhereTheServerIsRead) {
    const qsizetype most = ServerModel::kMaxTextLength;
    const QString marks(20000, QChar(0x0301));
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // One unit over the limit: most - 1 letters and an emoji, which is two UTF-16 units. A plain
    // cut at most would keep half of the pair, so the expected text stops at most - 1. Without its
    // first letter the string is exactly most units long and is kept whole.
    const QString longest = QString(most - 1, QLatin1Char('a')) + smile;
    struct Case {
        const char* what;
        QString text;
        QString read;
    };
    // Dropped marks use up no length: after 20000 of them the expected text still has Germany, 7
    // units, and is filled with x to exactly most units. Marks are counted over the whole text,
    // not per letter, so in the last row the first kMaxMarks letters keep theirs and the later
    // ones come out bare.
    const Case cases[] = {
        {"a text within the bounds", "Germany 1", "Germany 1"},
        {"marks before the name", marks + "Germany" + QString(1000000, QLatin1Char('x')),
         QString(ServerModel::kMaxMarks, QChar(0x0301)) + "Germany" +
             QString(most - ServerModel::kMaxMarks - 7, QLatin1Char('x'))},
        {"a pair that would end past the length", longest, longest.left(most - 1)},
        {"a pair that ends at it", longest.mid(1), longest.mid(1)},
        {"marks after each letter", QString("e\u0301").repeated(40),
         QString("e\u0301").repeated(ServerModel::kMaxMarks) + QString(8, QLatin1Char('e'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject json = samples::server();
        json.insert("name", c.text);
        json.insert("location", c.text);
        json.insert("ip", c.text);
        json.insert("name_translations", QJsonObject{{"en", c.text}, {c.text, "x"}});
        const ServerModel server = ServerModel::fromJson(json);
        EXPECT_EQ(server.name, c.read);
        EXPECT_EQ(server.location, c.read);
        EXPECT_EQ(server.ip, c.read);
        EXPECT_EQ(server.nameTranslations, (QMap<QString, QString>{{"en", c.read}, {c.read, "x"}}));
    }

    QJsonObject json = samples::server();
    QJsonObject translations;
    for (int i = 0; i < 1000; ++i)
        translations.insert(QString("l%1").arg(i, 4, 10, QChar('0')), "x");
    json.insert("name_translations", translations);
    json.insert("icon", QString(ServerModel::kMaxIconLength, QLatin1Char('i')));
    ServerModel server = ServerModel::fromJson(json);
    EXPECT_EQ(server.nameTranslations.size(), ServerModel::kMaxTranslations);
    EXPECT_EQ(server.icon.size(), ServerModel::kMaxIconLength);
    json.insert("icon", QString(ServerModel::kMaxIconLength + 1, QLatin1Char('i')));
    EXPECT_EQ(ServerModel::fromJson(json).icon, QString());
}

SubscriptionPlanModel planOf(const char* callback, qint64 period) {
    QJsonObject json = samples::plan();
    json.insert(QStringLiteral("callback"), callback);
    json.insert(QStringLiteral("period"), period);
    return SubscriptionPlanModel::fromJson(json);
}

TEST(SubscriptionPlanModelTest, Compare) {
    struct Case {
        const char* thisPlan;
        qint64 thisPeriod;
        const char* otherPlan;
        qint64 otherPeriod;
        int expected;
    };
    // The result is 0 for the same callback and period, -1 when this plan has the lower kind or
    // the shorter period, and 1 otherwise. Either reason is enough: premium for 365 days against
    // legend for 30 gives -1 by kind, and the reversed pair gives -1 by period. Swapping the plans
    // need not flip the sign, so this is no order to sort by.
    const Case cases[] = {
        {"premium365days", 365, "premium365days", 365, 0},
        {"premium365days", 365, "legend30days", 30, -1},  // lower kind
        {"legend30days", 30, "premium365days", 365, -1},  // shorter period, whatever the kind
        {"legend365days", 365, "premium30days", 30, 1},
        {"premium30days", 30, "premium365days", 365, -1},
        {"premium365days", 365, "premium30days", 30, 1},
        {"demo7", 7, "simple30days", 30, -1},
        {"simple30days", 30, "demo7", 7, 1},
        {"premium30days", 30, "premium30daysPromo", 30, 1},  // other codes of the same length
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planOf(c.thisPlan, c.thisPeriod).compare(planOf(c.otherPlan, c.otherPeriod)),
                  c.expected)
            << c.thisPlan << " vs " << c.otherPlan;
    }
}

TEST(SubscriptionPlanModelTest, DefaultsDerivedValuesAndForms) {
    QJsonObject json = samples::plan();
    for (const char* key : {"id", "supported_devices", "discounted_price", "discount_amount",
                            "best_choice", "yearly_price", "monthly_price", "weekly_price"})
        json.remove(key);
    const SubscriptionPlanModel plan = SubscriptionPlanModel::fromJson(json);
    EXPECT_EQ(plan.id, 0);
    EXPECT_EQ(plan.supportedDevices, 1);
    // Without a discounted price the full price stands in for it, so readers of the field need no
    // check for a missing value.
    EXPECT_EQ(plan.discountedPrice, plan.price);
    EXPECT_EQ(plan.discountAmount, 0);
    EXPECT_FALSE(plan.isBestChoice);
    EXPECT_EQ(plan.yearlyPrice, std::nullopt);
    EXPECT_EQ(plan.type(), PlanCallbackType::premium);
    EXPECT_TRUE(plan.isPopular());
    EXPECT_FALSE(plan.isMaxPlan());
    EXPECT_TRUE(planOf("legend365days", 365).isMaxPlan());

    const QJsonObject stored = plan.toJson();
    // For an absent key value() gives Undefined, for which isNull() is false, so this passes only
    // if toJson writes the missing price as an explicit null.
    EXPECT_TRUE(stored.value("yearly_price").isNull());
    EXPECT_TRUE(stored.contains("weekly_price"));
    EXPECT_FALSE(stored.contains("type"));

    EXPECT_EQ(SubscriptionPlanModel::fromJson(samples::plan()).toString(),
              QStringLiteral(
                  "SubscriptionPlanModel: id: 7, name: {en: Premium, ru: Премиум}, period: 365, "
                  "callback: premium365days, price: 4990, isBestChoice: true, "
                  "discountAmount: 20"));
}

TEST(SubscriptionInfoModelTest, ReadsEveryMember) {
    const SubscriptionInfoModel info = SubscriptionInfoModel::fromJson(samples::subscription());
    EXPECT_EQ(info.id, 42);
    EXPECT_EQ(info.serverTime, 1700000000);
    // ASSERT ends the test if the optional is empty, since the next line dereferences it and that
    // is undefined for an empty one.
    ASSERT_TRUE(info.plan.has_value());
    EXPECT_EQ(info.plan->callback, QStringLiteral("premium365days"));
    ASSERT_TRUE(info.servers.has_value());
    EXPECT_EQ(info.servers->size(), 1);
    ASSERT_TRUE(info.quests.has_value());
    EXPECT_TRUE(info.quests->isRollAvailable);
    EXPECT_EQ(info.quests->rollSeriesDays, 3);
    EXPECT_TRUE(info.discountedPriceAvailable);

    // The clock comes from "server_time" when present, else from "last_update".
    QJsonObject both = samples::subscription();
    both.insert(QStringLiteral("last_update"), 1);
    EXPECT_EQ(SubscriptionInfoModel::fromJson(both).serverTime, 1700000000);
    QJsonObject cached = both;
    cached.remove(QStringLiteral("server_time"));
    EXPECT_EQ(SubscriptionInfoModel::fromJson(cached).serverTime, 1);

    // Keys left out here read as empty texts, false flags and empty optionals. applied_promocode
    // is true to show that a flag which is present is still read.
    QJsonObject minimal{{"id", 1},
                        {"status", "expired"},
                        {"exp_date", 2},
                        {"last_update", 3},
                        {"applied_promocode", true}};
    const SubscriptionInfoModel bare = SubscriptionInfoModel::fromJson(minimal);
    EXPECT_EQ(bare.email, QString());
    EXPECT_EQ(bare.referer, QString());
    EXPECT_FALSE(bare.verified || bare.recurring || bare.acceptedTos ||
                 bare.discountedPriceAvailable);
    EXPECT_FALSE(bare.plan || bare.servers || bare.quests);
    EXPECT_TRUE(bare.appliedPromocode);
}

TEST(WhitelistPackageModelTest, EqualityHashAndText) {
    const WhitelistPackageModel package =
        WhitelistPackageModel::fromJson(samples::whitelistPackage());
    EXPECT_EQ(package.trafficGb, 10);
    EXPECT_EQ(package.discountAmount, 15);
    WhitelistPackageModel renamed = package;
    // The callback takes no part in equality, so a copy with another one must still be equal, and
    // the hash has to leave it out too or the pair would break hashed containers.
    renamed.callback = QStringLiteral("other");
    EXPECT_EQ(renamed, package);
    EXPECT_EQ(qHash(renamed), qHash(package));

    QJsonObject json = samples::whitelistPackage();
    json.remove(QStringLiteral("discount_amount"));
    json.remove(QStringLiteral("best_choice"));
    const WhitelistPackageModel bare = WhitelistPackageModel::fromJson(json);
    EXPECT_FALSE(bare.isBestChoice);
    // A missing discount stays empty and prints as null, unlike in SubscriptionPlanModel, where
    // the same missing key reads as 0.
    EXPECT_EQ(bare.toString(),
              QStringLiteral(
                  "WhitelistPackageModel: id: 3, name: {en: Packet, ru: Пакет}, callback: wl10, "
                  "price: 199, isBestChoice: false, discountAmount: null"));
}

TEST(TrafficInfoModelTest, TextsAndFlags) {
    struct Case {
        qint64 limit;
        qint64 used;
        const char* strategy;
        const char* limitText;
        // What is left, not what was used: the model keeps this text in its usedTraffic member.
        const char* remainingText;
        double fraction;
        bool limited;
        bool exceeded;
    };
    // Text and fraction come from the limit minus the use: 5 GiB less 3.5 GiB leaves 1.5, and 1.5
    // / 5 is 0.3. Use over the limit leaves 0, not a negative amount, and a limit of 0 gives the
    // fraction 0. isLimited needs a limit above 0 and a strategy other than no_reset.
    // isLimitExceeded ignores the strategy but needs use strictly over the limit, so 10 of 10 GiB
    // is not exceeded.
    const Case cases[] = {
        {10 * kGiB, 12 * kGiB, "monthly", "10", "0", 0.0, true, true},
        {5 * kGiB, 3 * kGiB + kGiB / 2, "monthly", "5", "1.5", 0.3, true, false},
        {5 * kGiB, 3 * kGiB, "monthly", "5", "2", 0.4, true, false},
        {0, 0, "monthly", "0", "0", 0.0, false, false},
        {0, 5, "monthly", "0", "0", 0.0, false, false},  // no limit is never exceeded
        {10 * kGiB, 12 * kGiB, "no_reset", "10", "0", 0.0, false, true},
        {10 * kGiB, 0, "no_reset", "10", "10", 1.0, false, false},
        {kGiB * 3 / 2, 0, "daily", "2", "1.5", 1.0, true, false},  // the limit is rounded
        {10 * kGiB, 10 * kGiB, "monthly", "10", "0", 0.0, true, false},
        {kGiB, kGiB - kGiB / 100, "monthly", "1", "0.01", 0.01, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " / " << c.used << " " << c.strategy);
        const TrafficInfoModel traffic =
            TrafficInfoModel::fromJson(samples::traffic(c.limit, c.used, c.strategy));
        EXPECT_EQ(traffic.trafficLimit, QString::fromUtf8(c.limitText));
        EXPECT_EQ(traffic.usedTraffic, QString::fromUtf8(c.remainingText));
        EXPECT_NEAR(traffic.availableFraction, c.fraction, 1e-3);
        EXPECT_EQ(traffic.isLimited, c.limited);
        EXPECT_EQ(traffic.isLimitExceeded, c.exceeded);
        EXPECT_EQ(traffic.period, QString::fromUtf8(c.strategy));
    }
}

TEST(TrafficInfoModelTest, ResetDateAndText) {
    QJsonObject json = samples::traffic(5 * kGiB, 3 * kGiB + kGiB / 2);
    const TrafficInfoModel noReset = TrafficInfoModel::fromJson(json);
    EXPECT_EQ(noReset.resetTime, std::nullopt);
    EXPECT_EQ(noReset.toString(),
              QStringLiteral("UsedTrafficInfo(usedTraffic: 1.5, trafficLimit: 5, period: monthly, "
                             "resetTime: null, isLimited: true, isLimitExceeded: false)"));

    // Built in local time because the model shows a local date, so the day stays the 9th in
    // whatever time zone the test runs. A single-digit day and month also show the zero padding
    // and that the day comes first.
    const QDateTime noonLocal(QDate(2024, 3, 9), QTime(12, 0));
    json.insert(QStringLiteral("reset_time"), noonLocal.toSecsSinceEpoch());
    EXPECT_EQ(TrafficInfoModel::fromJson(json).resetTime, QStringLiteral("09.03.2024"));
}

}  // namespace
