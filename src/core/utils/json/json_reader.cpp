/*
 * Turns the members of a decoded JSON object into typed values, and throws a TypeError when a
 * member does not fit. The optional getters call the maybe getters, which ask has() and then call
 * the require getters, so the type checks stand in one place. The scalar require getters go
 * through present(), which rejects a missing or null member first, and then test the type without
 * converting between kinds. Failures found there end in fail(), which does not return, so the code
 * after a check can rely on it. textOf() is the lenient path: it gives a text for a value of
 * whatever kind.
 */
#include "core/utils/json/json_reader.h"

#include <QLocale>
#include <cmath>

#include "core/utils/errors.h"

namespace {
// Names the kind of a value without its content, so the error texts built from it do not carry the
// data. Undefined is what QJsonObject::value() gives for an absent key.
QString describe(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Undefined:
            return QStringLiteral("missing");
        case QJsonValue::Null:
            return QStringLiteral("null");
        case QJsonValue::Bool:
            return QStringLiteral("a bool");
        case QJsonValue::Double:
            return QStringLiteral("a number");
        case QJsonValue::String:
            return QStringLiteral("a text");
        case QJsonValue::Array:
            return QStringLiteral("a list");
        case QJsonValue::Object:
            return QStringLiteral("a map");
    }
    return QStringLiteral("unknown");
}

// The bound is 2^53: below it a double holds each integer exactly, and the casts to qint64 cannot
// overflow. 9007199254740991 passes, 9007199254740992 does not.
bool isWhole(const QJsonValue& value) {
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15;
}
}  // namespace

JsonReader JsonReader::fromValue(const QJsonValue& value, const char* model) {
    if (!value.isObject())
        throw TypeError(QStringLiteral("%1: expected a map, got %2")
                            .arg(QLatin1String(model), describe(value)));
    // The reader keeps the model pointer itself, not a copy of the text, so it must outlive the
    // reader, as a string literal does.
    return JsonReader(value.toObject(), model);
}

// Looks the key up again to describe what was found, so a bad element is reported by its
// container: [1] read as a string list says "expected a list of texts, got a list".
void JsonReader::fail(const QString& key, const QString& expected) const {
    throw TypeError(QStringLiteral("%1.%2: expected %3, got %4")
                        .arg(QLatin1String(m_model), key, expected, describe(m_object.value(key))));
}

bool JsonReader::has(const QString& key) const {
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

QJsonValue JsonReader::present(const QString& key, const QString& expected) const {
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) fail(key, expected);
    return value;
}

QString JsonReader::requireString(const QString& key) const {
    const QJsonValue value = present(key, QStringLiteral("a text"));
    if (!value.isString()) fail(key, QStringLiteral("a text"));
    return value.toString();
}

qint64 JsonReader::requireInt(const QString& key) const {
    const QJsonValue value = present(key, QStringLiteral("a whole number"));
    if (!isWhole(value)) fail(key, QStringLiteral("a whole number"));
    return static_cast<qint64>(value.toDouble());
}

double JsonReader::requireDouble(const QString& key) const {
    const QJsonValue value = present(key, QStringLiteral("a number"));
    if (!value.isDouble()) fail(key, QStringLiteral("a number"));
    return value.toDouble();
}

bool JsonReader::requireBool(const QString& key) const {
    const QJsonValue value = present(key, QStringLiteral("a bool"));
    if (!value.isBool()) fail(key, QStringLiteral("a bool"));
    return value.toBool();
}

QJsonObject JsonReader::requireObject(const QString& key) const {
    const QJsonValue value = present(key, QStringLiteral("a map"));
    if (!value.isObject()) fail(key, QStringLiteral("a map"));
    return value.toObject();
}

QJsonArray JsonReader::requireArray(const QString& key) const {
    const QJsonValue value = present(key, QStringLiteral("a list"));
    if (!value.isArray()) fail(key, QStringLiteral("a list"));
    return value.toArray();
}

QStringList JsonReader::requireStringList(const QString& key) const {
    QStringList list;
    for (const QJsonValue& item : requireArray(key)) {
        if (!item.isString()) fail(key, QStringLiteral("a list of texts"));
        list << item.toString();
    }
    return list;
}

QMap<QString, QString> JsonReader::requireStringMap(const QString& key) const {
    QMap<QString, QString> map;
    // Held in a local so that begin() and end() belong to the same object.
    const QJsonObject object = requireObject(key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) fail(key, QStringLiteral("a map of texts"));
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QStringList JsonReader::requireTextList(const QString& key) const {
    QStringList list;
    // Elements are not type-checked: [1, true, null] gives "1", "true", "null".
    for (const QJsonValue& item : requireArray(key)) list << textOf(item);
    return list;
}

namespace {
// Gives nullopt for malformed input, while an empty text decodes to empty bytes. Without the abort
// flag Qt would skip the bad characters and return the rest.
std::optional<QByteArray> decodeBase64(const QString& text) {
    // A character outside Latin-1 becomes "?", which is no Base64 character either.
    auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}
}  // namespace

QByteArray JsonReader::requireBase64(const QString& key) const {
    const auto bytes = decodeBase64(requireString(key));
    if (!bytes) fail(key, QStringLiteral("a Base64 text"));
    return *bytes;
}

QByteArray JsonReader::requireDataUrlBase64(const QString& key) const {
    const QString text = requireString(key);
    // Without a comma lastIndexOf() gives -1, so mid(0) decodes the whole text. The part before
    // the comma is not checked: "data:text/plain;base64,QUJD" gives "ABC".
    const auto bytes = decodeBase64(text.mid(text.lastIndexOf(QLatin1Char(',')) + 1));
    if (!bytes) fail(key, QStringLiteral("a Base64 text"));
    return *bytes;
}

std::optional<QMap<QString, QString>> JsonReader::maybeStringMap(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireStringMap(key);
}

// Calls itself for nested lists and maps. Texts are neither quoted nor escaped, so ["a, b"] and
// ["a", "b"] both give "[a, b]": the result cannot be parsed back.
QString JsonReader::textOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Undefined:
        case QJsonValue::Null:
            return QStringLiteral("null");
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double: {
            // Going through qint64 avoids an exponent: 1e15 gives "1000000000000000", not "1e+15".
            if (isWhole(value)) return QString::number(static_cast<qint64>(value.toDouble()));
            // The fewest digits that read back as the same double, so 0.1 stays "0.1". Whole
            // numbers from 2^53 up also come here and may get an exponent.
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        case QJsonValue::Array: {
            QStringList parts;
            for (const QJsonValue& item : value.toArray()) parts << textOf(item);
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        case QJsonValue::Object: {
            QStringList parts;
            const QJsonObject object = value.toObject();
            // QJsonObject iterates in key order, so {"b": 1, "a": 2} gives "{a: 2, b: 1}".
            for (auto it = object.begin(); it != object.end(); ++it)
                parts << it.key() + QStringLiteral(": ") + textOf(it.value());
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
    }
    return QStringLiteral("null");
}

// nullopt stands for a missing or null member alone; a number under this key still throws in
// requireString().
std::optional<QString> JsonReader::maybeString(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireString(key);
}
std::optional<qint64> JsonReader::maybeInt(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireInt(key);
}
std::optional<double> JsonReader::maybeDouble(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireDouble(key);
}
std::optional<bool> JsonReader::maybeBool(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireBool(key);
}
std::optional<QJsonObject> JsonReader::maybeObject(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireObject(key);
}
std::optional<QJsonArray> JsonReader::maybeArray(const QString& key) const {
    if (!has(key)) return std::nullopt;
    return requireArray(key);
}

// The fallback does not replace a present empty text.
QString JsonReader::optionalString(const QString& key, const QString& fallback) const {
    return maybeString(key).value_or(fallback);
}
qint64 JsonReader::optionalInt(const QString& key, qint64 fallback) const {
    return maybeInt(key).value_or(fallback);
}
double JsonReader::optionalDouble(const QString& key, double fallback) const {
    return maybeDouble(key).value_or(fallback);
}
// A present false wins over a fallback of true.
bool JsonReader::optionalBool(const QString& key, bool fallback) const {
    return maybeBool(key).value_or(fallback);
}
