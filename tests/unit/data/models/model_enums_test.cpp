/*
 * Checks the conversions between enumerations and the texts and numbers that stand for them. The
 * first test runs a table of inputs through one parser for each enumeration, including the
 * fallback each gives for unknown or absent text. The second fixes names, numeric positions and
 * challenge codes, which code elsewhere depends on, so reordering or renaming an enumerator shows
 * up here.
 */
#include "data/models/model_enums.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Each parse rule as "text in, text form out", so one table holds every enumeration.
template <typename E>
std::function<QString(const std::optional<QString>&)> parser() {
    // Going through enumText gives all parsers one signature, whatever enumeration they read, and
    // makes a failure legible: "premium365days" comes out as "PlanCallbackType.premium".
    return [](const std::optional<QString>& text) { return enumText(tryParse<E>(text)); };
}

TEST(ModelEnumsTest, ParseRules) {
    const auto plan = parser<PlanCallbackType>();
    const auto outbound = parser<ExceptionOutboundType>();
    const auto dns = parser<DnsServerType>();
    const auto questItem = parser<QuestsItemType>();
    const auto prize = parser<QuestsPrizeStatusType>();
    // parseChatAction takes a plain string, so a missing text is passed on as an empty one.
    const auto chat = [](const std::optional<QString>& token) {
        return enumText(parseChatAction(token.value_or(QString())));
    };
    struct Case {
        std::function<QString(const std::optional<QString>&)> parse;
        std::optional<QString> text;
        const char* expected;
    };
    // Text that matches nothing never fails but gives a fixed default: simple, direct, base,
    // nothing, failure or none, depending on the parser. A plan is a known name with an optional
    // suffix that starts with the digits: "demo7" and "legend" match, while "premium-365" has a
    // dash in between and falls back to simple. The chat tokens are searched for a part: one that
    // mentions both the log and the config counts as sendLogs.
    const Case cases[] = {
        {plan, QStringLiteral("premium365days"), "PlanCallbackType.premium"},
        {plan, QStringLiteral("legend30days"), "PlanCallbackType.legend"},
        {plan, QStringLiteral("demo7"), "PlanCallbackType.demo"},
        {plan, QStringLiteral("legend"), "PlanCallbackType.legend"},         // bare name, no suffix
        {plan, QStringLiteral("Legend365days"), "PlanCallbackType.simple"},  // case-sensitive
        {plan, QStringLiteral("gold30"), "PlanCallbackType.simple"},
        {plan, QStringLiteral("premium-365"),
         "PlanCallbackType.simple"},  // suffix must follow directly
        {plan, QStringLiteral(""), "PlanCallbackType.simple"},
        {plan, std::nullopt, "PlanCallbackType.simple"},
        {outbound, QStringLiteral("proxy"), "ExceptionOutboundType.proxy"},
        {outbound, QStringLiteral("PROXY"), "ExceptionOutboundType.direct"},
        {outbound, QStringLiteral("direct"), "ExceptionOutboundType.direct"},
        {outbound, std::nullopt, "ExceptionOutboundType.direct"},
        {dns, QStringLiteral("adFree"), "DnsServerType.adFree"},
        {dns, QStringLiteral("popular"), "DnsServerType.popular"},
        {dns, QStringLiteral("custom"), "DnsServerType.custom"},
        {dns, QStringLiteral("base"), "DnsServerType.base"},
        {dns, QStringLiteral("ad_free"), "DnsServerType.base"},
        {dns, QStringLiteral(""), "DnsServerType.base"},
        {questItem, QStringLiteral("discount"), "QuestsItemType.discount"},
        {questItem, QStringLiteral("extension"), "QuestsItemType.extension"},
        {questItem, QStringLiteral("nothing"), "QuestsItemType.nothing"},
        {questItem, QStringLiteral("Discount"), "QuestsItemType.nothing"},
        {questItem, std::nullopt, "QuestsItemType.nothing"},
        {prize, QStringLiteral("success"), "QuestsPrizeStatusType.success"},
        {prize, QStringLiteral("ok"), "QuestsPrizeStatusType.failure"},
        {prize, std::nullopt, "QuestsPrizeStatusType.failure"},
        {chat, QStringLiteral("__отправить_логи"), "ChatAction.sendLogs"},
        {chat, QStringLiteral("__проверить_конфиг"), "ChatAction.checkConfig"},
        {chat, QStringLiteral("__лог_и_конфиг"), "ChatAction.sendLogs"},  // logs win
        {chat, QStringLiteral("__ЛОГИ"), "ChatAction.none"},              // case-sensitive
        {chat, QStringLiteral("__hello"), "ChatAction.none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.parse(c.text), QString::fromUtf8(c.expected))
            << c.text.value_or("<none>").toStdString();
}

TEST(ModelEnumsTest, NamesOrderAndCodes) {
    // Positions are used by views and by the plan rank; names are what is stored and sent.
    EXPECT_EQ(enumName(PlanCallbackType::premium), QStringLiteral("premium"));
    // Plans compare by position, from demo up to legend, so a new plan must be declared at the
    // place its rank calls for.
    EXPECT_LT(PlanCallbackType::demo, PlanCallbackType::simple);
    EXPECT_LT(PlanCallbackType::simple, PlanCallbackType::premium);
    EXPECT_LT(PlanCallbackType::premium, PlanCallbackType::legend);
    EXPECT_EQ(static_cast<int>(DnsServerType::popular), 1);
    EXPECT_EQ(static_cast<int>(DnsServerType::adFree), 2);
    EXPECT_EQ(static_cast<int>(ChatAction::none), 2);
    EXPECT_EQ(enumName(DnsServerType::adFree), QStringLiteral("adFree"));
    // enumFromName takes the bare name only. Unlike the parsers above it has no default and
    // answers nullopt for a qualified name.
    EXPECT_EQ(enumFromName<DnsServerType>(QStringLiteral("DnsServerType::adFree")), std::nullopt);

    // Some codes differ from the enumerator's name, such as "google_maps" for rateGoogleMaps, so
    // they cannot be derived from it. The rows stand in declaration order because the loop
    // compares each index with the enumerator's value.
    const std::pair<QuestChallenge, const char*> codes[] = {
        {QuestChallenge::feedback, "feedback"},
        {QuestChallenge::likes, "likes"},
        {QuestChallenge::rateGoogleMaps, "google_maps"},
        {QuestChallenge::rateYandexMaps, "yandex_maps"},
        {QuestChallenge::share, "share"},
        {QuestChallenge::subscribeTg, "tg_subscribe"},
    };
    // The bound is a literal: a row added to the table is checked only once this number grows too.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(static_cast<int>(codes[i].first), i);
        EXPECT_EQ(questChallengeCode(codes[i].first), QString::fromUtf8(codes[i].second));
    }
}

}  // namespace
