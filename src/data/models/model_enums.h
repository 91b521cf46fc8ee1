#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <optional>

#include <QtQml/qqmlregistration.h>

// The enumerations of the data models. They live in one meta-object namespace so that their value
// names (what is stored and sent) come from one place and QML sees them as enumerations; the
// using-declarations below make them plain global names for C++.
namespace ModelEnums {
Q_NAMESPACE
QML_ELEMENT

// Plan kinds; the order is the rank used when plans are compared.
enum class PlanCallbackType { demo, simple, premium, legend };
Q_ENUM_NS(PlanCallbackType)

// Where a split-tunnel rule sends its traffic: past the tunnel or through it.
enum class ExceptionOutboundType { direct, proxy };
Q_ENUM_NS(ExceptionOutboundType)

enum class DnsServerType { base, popular, adFree, custom };
Q_ENUM_NS(DnsServerType)

// What a support operator asks the app to do through a "__" token in a message.
enum class ChatAction { sendLogs, checkConfig, none };
Q_ENUM_NS(ChatAction)

enum class QuestsItemType { discount, extension, nothing };
Q_ENUM_NS(QuestsItemType)

enum class QuestsPrizeStatusType { success, failure };
Q_ENUM_NS(QuestsPrizeStatusType)

// One quest task; its code is the claim path's last segment and the prefix of its availability
// key in QuestsInfoModel (code + "_available").
enum class QuestChallenge { feedback, likes, rateGoogleMaps, rateYandexMaps, share, subscribeTg };
Q_ENUM_NS(QuestChallenge)
}  // namespace ModelEnums

using ModelEnums::ChatAction;
using ModelEnums::DnsServerType;
using ModelEnums::ExceptionOutboundType;
using ModelEnums::PlanCallbackType;
using ModelEnums::QuestChallenge;
using ModelEnums::QuestsItemType;
using ModelEnums::QuestsPrizeStatusType;

// The value's name, such as "premium": the stored and sent form.
template <typename E>
QString enumName(E value) {
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}

// The text form of log lines, such as "PlanCallbackType.premium".
template <typename E>
QString enumText(E value) {
    return QString::fromLatin1(QMetaEnum::fromType<E>().enumName()) + QLatin1Char('.') +
           enumName(value);
}

// The value whose name equals the text exactly (case-sensitive), none otherwise.
template <typename E>
std::optional<E> enumFromName(const QString& text) {
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i)
        if (text == QLatin1String(meta.key(i))) return static_cast<E>(meta.value(i));
    return std::nullopt;
}

// The lenient readings of stored and received texts; none of them fails:
// - PlanCallbackType: a plan code such as "premium365days" gives its kind; anything unknown,
//   a bare code without a suffix other than the four names, or no text gives simple.
// - ExceptionOutboundType: "proxy" gives proxy, anything else direct.
// - DnsServerType: "adFree", "popular", "custom" give those, anything else base.
// - QuestsItemType: "discount", "extension" give those, anything else nothing.
// - QuestsPrizeStatusType: "success" gives success, anything else failure.
template <typename E>
E tryParse(const std::optional<QString>& text);
template <>
PlanCallbackType tryParse<PlanCallbackType>(const std::optional<QString>& text);
template <>
ExceptionOutboundType tryParse<ExceptionOutboundType>(const std::optional<QString>& text);
template <>
DnsServerType tryParse<DnsServerType>(const std::optional<QString>& text);
template <>
QuestsItemType tryParse<QuestsItemType>(const std::optional<QString>& text);
template <>
QuestsPrizeStatusType tryParse<QuestsPrizeStatusType>(const std::optional<QString>& text);

// A "__" token of a chat message: one containing "лог" asks for the logs, else one containing
// "конфиг" for a configuration check, else nothing.
ChatAction parseChatAction(const QString& token);

// "feedback", "likes", "google_maps", "yandex_maps", "share", "tg_subscribe".
QString questChallengeCode(QuestChallenge challenge);
