#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// Strict reading of a decoded JSON object, shared by every model: a required key that is
// missing, null or of another type throws a TypeError naming the model and the key; an optional
// key that is missing or null gives its default (a present value of another type still fails).
//
//   JsonReader json(object, "ServerModel");
//   name = json.requireString("name");
//   speed = json.optionalInt("speed", 0);
class JsonReader {
public:
    JsonReader(const QJsonObject& object, const char* model) : m_object(object), m_model(model) {}

    static JsonReader fromValue(const QJsonValue& value,
                                const char* model);  // value must be an object

    bool has(const QString& key) const;  // present and not null

    QString requireString(const QString& key) const;
    qint64 requireInt(const QString& key) const;     // a whole number; 5.0 counts, 5.5 does not
    double requireDouble(const QString& key) const;  // any number
    bool requireBool(const QString& key) const;
    QJsonObject requireObject(const QString& key) const;
    QJsonArray requireArray(const QString& key) const;
    QStringList requireStringList(const QString& key) const;
    QMap<QString, QString> requireStringMap(const QString& key) const;
    // A list whose elements are taken in their text form (numbers as digits, see textOf).
    QStringList requireTextList(const QString& key) const;
    // A text in standard Base64, decoded; malformed Base64 fails like a mistyped value.
    QByteArray requireBase64(const QString& key) const;
    // The same for a data URL: only the part after the text's last "," is decoded.
    QByteArray requireDataUrlBase64(const QString& key) const;

    QString optionalString(const QString& key, const QString& fallback = {}) const;
    qint64 optionalInt(const QString& key, qint64 fallback = 0) const;
    double optionalDouble(const QString& key, double fallback = 0) const;
    bool optionalBool(const QString& key, bool fallback = false) const;
    std::optional<QString> maybeString(const QString& key) const;
    std::optional<qint64> maybeInt(const QString& key) const;
    std::optional<double> maybeDouble(const QString& key) const;
    std::optional<bool> maybeBool(const QString& key) const;
    std::optional<QJsonObject> maybeObject(const QString& key) const;
    std::optional<QJsonArray> maybeArray(const QString& key) const;
    std::optional<QMap<QString, QString>> maybeStringMap(const QString& key) const;

    // The text form of any decoded value: a text as it is, a whole number without a fraction,
    // true/false, and "null" for a missing or null value; lists and maps as "[a, b]" / "{k: v}".
    static QString textOf(const QJsonValue& value);

    const QJsonObject& object() const { return m_object; }

    [[noreturn]] void fail(const QString& key, const QString& expected) const;

private:
    QJsonValue present(const QString& key, const QString& expected) const;  // throws when absent
    QJsonObject m_object;
    const char* m_model;
};
