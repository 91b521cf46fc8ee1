#pragma once

#include <QString>
#include <QStringList>

#include "core/utils/logger/app_logger.h"

namespace testsupport {

// The messages of the logger's history, in order: all of them, or those of one kind ("debug",
// "error", ...).
inline QStringList logMessages(const AppLogger& logger, const QString& kind = {}) {
    QStringList messages;
    for (const LogEntry& entry : logger.history())
        if (kind.isEmpty() || entry.kind == kind) messages << entry.message;
    return messages;
}

// Whether some message contains `part`.
inline bool logged(const AppLogger& logger, const QString& part) {
    for (const LogEntry& entry : logger.history())
        if (entry.message.contains(part)) return true;
    return false;
}

}  // namespace testsupport
