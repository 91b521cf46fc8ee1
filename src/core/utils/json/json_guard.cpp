/*
 * Measures how deeply raw JSON text nests before Qt's parser may see it. Both parse functions call
 * isTooDeep first and give up on a refusal; only text within the limit goes to QJsonDocument.
 */
#include "core/utils/json/json_guard.h"

#include <QJsonArray>

namespace jsonguard {

bool isTooDeep(QByteArrayView text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string are text: {"a":"[["} has depth 1. A backslash shields exactly
        // the next byte, so an escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With maxDepth 64 the 64th nested bracket passes and the 65th is refused.
                if (++depth > maxDepth) return true;
                break;
            case ']':
            case '}':
                // An unbalanced closer is the parser's business; never go below zero.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

QString depthError(const QString& what) {
    return QStringLiteral("%1 is nested deeper than %2 levels").arg(what).arg(kMaxDepth);
}

QJsonDocument parseDocument(const QByteArray& text, QJsonParseError* error) {
    if (isTooDeep(text)) {
        if (error) {
            // The parser never runs here, so the error is filled in by hand.
            error->offset = 0;
            error->error = QJsonParseError::DeepNesting;
        }
        return {};
    }
    return QJsonDocument::fromJson(text, error);
}

std::optional<QJsonValue> parseValue(const QByteArray& text, QString* error) {
    if (isTooDeep(text)) {
        if (error) *error = depthError(QStringLiteral("JSON text"));
        return std::nullopt;
    }
    // Qt's document only takes lists and maps: wrap the text in a list of one.
    QJsonParseError parseError{};
    // So 5 becomes [5]. The size check then refuses what only the wrapping made valid: 1,2 gives
    // two elements, an empty text none.
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not one value");
        return std::nullopt;
    }
    return document.array().first();
}

}  // namespace jsonguard
