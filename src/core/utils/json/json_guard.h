#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <optional>

// The one door for JSON text from outside (backend and chat replies, socket frames, stored files
// and rows, the tunnel configuration). Every walk over decoded JSON in this app is recursive
// (masking copies, credential collection, model readers, the JSON libraries' own copies and
// encoders), so a hostile text nested a few thousand levels deep would overflow the stack.
// Texts nested deeper than kMaxDepth are therefore refused before any parser sees them.
namespace jsonguard {

inline constexpr int kMaxDepth = 64;

// True when lists and maps in the text nest deeper than maxDepth. One pass over the bytes, no
// recursion, no allocation: safe on any input, valid JSON or not.
bool isTooDeep(QByteArrayView text, int maxDepth = kMaxDepth);

// The error text for a refused text: "<what> is nested deeper than 64 levels".
QString depthError(const QString& what);

// QJsonDocument::fromJson behind the depth check; a refused text gives an empty document and
// QJsonParseError::DeepNesting.
QJsonDocument parseDocument(const QByteArray& text, QJsonParseError* error = nullptr);

// A JSON text of any top-level kind (a scalar too); none when it is not JSON or too deep. The
// reason goes to `error` when given.
std::optional<QJsonValue> parseValue(const QByteArray& text, QString* error = nullptr);

}  // namespace jsonguard
