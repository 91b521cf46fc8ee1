/*
 * Matches the trimmed text against one anchored pattern, built on first use and then reused, so
 * inner spaces fail.
 */
#include "core/utils/services/validation_service.h"

#include <QRegularExpression>

bool ValidationService::isEmailValid(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    return pattern.match(trimmed).hasMatch();
}
