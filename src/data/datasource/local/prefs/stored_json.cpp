/*
 * Turns JSON objects into preference texts and back, refusing on the way in whatever is not an
 * object.
 */
#include "data/datasource/local/prefs/stored_json.h"

#include <QJsonDocument>

#include "core/utils/errors.h"
#include "core/utils/json/json_guard.h"

namespace storedjson {

QString encode(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject decodeObject(const QString& text, const QString& key) {
    QJsonParseError error{};
    // Parsing reports failure through the error argument, so it must be checked before the
    // document is used.
    const QJsonDocument document = jsonguard::parseDocument(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw TypeError(
            QStringLiteral("preference \"%1\": not JSON: %2").arg(key, error.errorString()));
    // Valid JSON can still be the wrong shape: "[1]" parses without error but is an array, so it
    // throws here.
    if (!document.isObject())
        throw TypeError(QStringLiteral("preference \"%1\": expected a map").arg(key));
    return document.object();
}

}  // namespace storedjson
