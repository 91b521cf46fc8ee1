#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

// Pieces of the models' text forms (debug log lines), ordered JSON texts and the conversions
// the models share.
namespace modeltext {

inline QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// "{en: Premium, ru: Премиум}"
QString mapText(const QMap<QString, QString>& map);
// "[1.1.1.1, 8.8.8.8]"
QString listText(const QStringList& list);
// A real number as "12.0" when whole, else in its shortest exact form.
QString realText(double value);

inline QString nullableText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("null");
}
inline QString nullableText(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}

// A language map as QML and JSON take it.
QVariantMap variantMap(const QMap<QString, QString>& map);
QJsonObject jsonObject(const QMap<QString, QString>& map);

// An optional value for QML: the value, or null.
template <typename T>
QVariant variant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

// A compact JSON object text whose keys keep the given order (a QJsonObject would sort them).
QString orderedJsonText(const std::vector<std::pair<QString, QJsonValue>>& members);

}  // namespace modeltext
