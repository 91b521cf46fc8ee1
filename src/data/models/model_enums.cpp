/*
 * Maps received and stored texts to the enumerations and quest tasks to their codes. The tryParse
 * specialisations replace missing or unknown text with a default instead of failing, so callers
 * need no error path. Where more than two names count, they look the text up with enumFromName,
 * which makes the enumerator names part of the data format: renaming one changes what is
 * recognised.
 */
#include "data/models/model_enums.h"

#include <QRegularExpression>

template <>
PlanCallbackType tryParse<PlanCallbackType>(const std::optional<QString>& text) {
    if (!text) return PlanCallbackType::simple;
    // A plan code is the kind followed by its length ("premium365days"); a bare kind has no match
    // and is compared as it stands.
    static const QRegularExpression code(QStringLiteral("^(legend|premium|simple|demo)[a-z0-9]+"));
    QString kind = *text;
    const QRegularExpressionMatch match = code.match(kind);
    // Only the matched part shrinks to the kind: "premium365days" becomes "premium", while
    // "premium30-x" becomes "premium-x", which is no enum name and so ends as simple.
    if (match.hasMatch())
        kind.replace(match.capturedStart(), match.capturedLength(), match.captured(1));
    return enumFromName<PlanCallbackType>(kind).value_or(PlanCallbackType::simple);
}

template <>
ExceptionOutboundType tryParse<ExceptionOutboundType>(const std::optional<QString>& text) {
    // An empty optional equals no string, so missing text takes the direct branch without a
    // separate check.
    return text == QStringLiteral("proxy") ? ExceptionOutboundType::proxy
                                           : ExceptionOutboundType::direct;
}

template <>
DnsServerType tryParse<DnsServerType>(const std::optional<QString>& text) {
    if (!text) return DnsServerType::base;
    return enumFromName<DnsServerType>(*text).value_or(DnsServerType::base);
}

template <>
QuestsItemType tryParse<QuestsItemType>(const std::optional<QString>& text) {
    if (!text) return QuestsItemType::nothing;
    return enumFromName<QuestsItemType>(*text).value_or(QuestsItemType::nothing);
}

template <>
QuestsPrizeStatusType tryParse<QuestsPrizeStatusType>(const std::optional<QString>& text) {
    return text == QStringLiteral("success") ? QuestsPrizeStatusType::success
                                             : QuestsPrizeStatusType::failure;
}

ChatAction parseChatAction(const QString& token) {
    // The order decides when a token contains both words: the logs win. The comparison is
    // case-sensitive.
    if (token.contains(QStringLiteral("лог"))) return ChatAction::sendLogs;
    if (token.contains(QStringLiteral("конфиг"))) return ChatAction::checkConfig;
    return ChatAction::none;
}

// The codes differ from the enumerator names (rateGoogleMaps is "google_maps"), so enumName cannot
// replace this switch.
QString questChallengeCode(QuestChallenge challenge) {
    switch (challenge) {
        case QuestChallenge::feedback:
            return QStringLiteral("feedback");
        case QuestChallenge::likes:
            return QStringLiteral("likes");
        case QuestChallenge::rateGoogleMaps:
            return QStringLiteral("google_maps");
        case QuestChallenge::rateYandexMaps:
            return QStringLiteral("yandex_maps");
        case QuestChallenge::share:
            return QStringLiteral("share");
        case QuestChallenge::subscribeTg:
            return QStringLiteral("tg_subscribe");
    }
    // Reached only by a value outside the enumeration; a new task needs its own case above.
    return {};
}

#include "moc_model_enums.cpp"
