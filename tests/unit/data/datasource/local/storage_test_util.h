/*
 * Builds server models for the storage tests and turns the log history into "kind: message" lines
 * that can be compared as text.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include "core/utils/logger/app_logger.h"
#include "data/models/server_model.h"

namespace storagetest {

inline ServerModel server(const QString& name, const QString& location,
                          const QString& ru = QString()) {
    return ServerModel::fromJson(QJsonObject{
        {"name", name},
        {"name_translations", QJsonObject{{"en", name}, {"ru", ru.isEmpty() ? name : ru}}},
        {"location", location},
        {"server_type", "premium"},
        {"ip", "10.0.0." + location.right(1)},
        {"distance", 120},
        {"speed", 7},
        {"icon", "https://cdn.example/" + location + ".svg"},
        {"is_available", true},
    });
}

// Messages of the log history, in order.
inline QStringList messages(const AppLogger& logger) {
    QStringList lines;
    for (const LogEntry& entry : logger.history()) lines.append(entry.kind + ": " + entry.message);
    return lines;
}

}  // namespace storagetest
