/*
 * Text and container helpers for the models. The log forms (mapText, listText, realText) do no
 * escaping and are not meant to be parsed, whereas orderedJsonText writes real JSON.
 */
#include "data/models/model_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace modeltext {

QString mapText(const QMap<QString, QString>& map) {
    QStringList parts;
    // QMap iterates in key order, so equal maps print the same text.
    for (auto it = map.begin(); it != map.end(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString listText(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString realText(double value) {
    // Whole numbers below 1e21 get a ".0" (5 gives "5.0"); other values use the shortest form that
    // reads back as the same double, such as "0.1".
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e21)
        return QString::number(value, 'f', 0) + QStringLiteral(".0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QVariantMap variantMap(const QMap<QString, QString>& map) {
    QVariantMap result;
    for (auto it = map.begin(); it != map.end(); ++it) result.insert(it.key(), it.value());
    return result;
}

QJsonObject jsonObject(const QMap<QString, QString>& map) {
    QJsonObject result;
    for (auto it = map.begin(); it != map.end(); ++it) result.insert(it.key(), it.value());
    return result;
}

QString orderedJsonText(const std::vector<std::pair<QString, QJsonValue>>& members) {
    // Each key and value is written by QJsonDocument (inside a one-element list) so escaping and
    // number forms are the usual ones.
    const auto encode = [](const QJsonValue& value) {
        const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // Cuts off the list's brackets: ["a"] becomes "a", with its quotes kept.
        return QString::fromUtf8(list.mid(1, list.size() - 2));
    };
    QStringList parts;
    // Members are written in the order given, and repeated keys are not merged. No members give
    // "{}".
    for (const auto& [key, value] : members)
        parts << encode(key) + QLatin1Char(':') + encode(value);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace modeltext
