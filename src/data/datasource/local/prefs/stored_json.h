#pragma once

#include <QJsonObject>
#include <QString>

// JSON texts kept in the preferences.
namespace storedjson {

QString encode(const QJsonObject& object);
// Throws TypeError naming the key when the text is not a JSON object.
QJsonObject decodeObject(const QString& text, const QString& key);

}  // namespace storedjson
