#include "data/datasource/local/sqlite/subscription_servers_database.h"

#include <QJsonDocument>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {
QString jsonText(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}
}  // namespace

QString SubscriptionServersDatabase::createStatement(const QString& table) {
    // Earlier versions made "location" unique across the whole table, so a second account with
    // the same locations could never save its list; the pair is what must be unique.
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, "
               "%4 TEXT, %5 TEXT, %6 TEXT, %7 TEXT, %8 TEXT, %9 INTEGER, ")
               .arg(table, kId, kAccountId, kName, kNameTranslations, kLocation, kServerType, kIp,
                    kDistance) +
           QStringLiteral(
               "%1 INTEGER, %2 TEXT, %3 INTEGER, UNIQUE (%4, %5), FOREIGN KEY (%4) REFERENCES %6 "
               "(%4))")
               .arg(kSpeed, kIcon, kIsAvailable, kAccountId, kLocation, kAccountsTable);
}

QCoro::Task<> SubscriptionServersDatabase::createServersTable() {
    QSqlDatabase db = co_await database();
    try {
        execute(db, createStatement(kTable));
        co_await _migrateServersTable(db);
        co_await _ensureUniqueConstraintOnLocation(db);
    } catch (...) {
        logSqlError(QStringLiteral("createServersTable"));
    }
}

QCoro::Task<> SubscriptionServersDatabase::_migrateServersTable(QSqlDatabase db) {
    try {
        const bool exists = co_await checkIfTableExists(kTable);
        if (exists) {
            const QList<ColumnSpec> columns = {
                {kNameTranslations, QStringLiteral("TEXT")},
                {kServerType, QStringLiteral("TEXT")},
                {kSpeed, QStringLiteral("INTEGER")},
                {kIsAvailable, QStringLiteral("INTEGER")},
            };
            co_await addColumnsIfNotExist(db, kTable, columns);
        }
    } catch (...) {
        logSqlError(QStringLiteral("_migrateServersTable"));
        throw;
    }
}

bool SubscriptionServersDatabase::hasUniqueIndexOn(QSqlDatabase& db, const QStringList& columns) {
    for (const QSqlRecord& index :
         select(db, QStringLiteral("PRAGMA index_list(%1)").arg(kTable))) {
        if (index.value(QStringLiteral("unique")).toLongLong() != 1) continue;
        // Index names come from the database itself; quoted as an identifier all the same.
        const QString name = index.value(QStringLiteral("name")).toString();
        QString quoted = name;
        quoted.replace(u'"', QStringLiteral("\"\""));
        QStringList indexed;
        for (const QSqlRecord& column :
             select(db, QStringLiteral("PRAGMA index_info(\"%1\")").arg(quoted)))
            indexed.append(column.value(QStringLiteral("name")).toString());
        if (indexed == columns) return true;
    }
    return false;
}

void SubscriptionServersDatabase::rebuildTable(QSqlDatabase& db) {
    const QStringList wanted = {kId,       kAccountId,  kName,       kNameTranslations,
                                kLocation, kServerType, kIp,         kDistance,
                                kSpeed,    kIcon,       kIsAvailable};
    const QStringList existing = columnNames(db, kTable);
    QStringList copied;
    for (const QString& column : wanted)
        if (existing.contains(column)) copied.append(column);
    const QString columns = copied.join(QStringLiteral(", "));

    inTransaction(db, [&] {
        execute(db, createStatement(kRebuildTable));
        // Of rows repeating a location within an account, the oldest stays.
        execute(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid IN "
                                   "(SELECT MIN(rowid) FROM %3 GROUP BY %4, %5) ORDER BY rowid")
                        .arg(kRebuildTable, columns, kTable, kAccountId, kLocation));
        execute(db, QStringLiteral("DROP TABLE %1").arg(kTable));
        execute(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(kRebuildTable, kTable));
    });
}

QCoro::Task<> SubscriptionServersDatabase::_ensureUniqueConstraintOnLocation(QSqlDatabase db) {
    try {
        if (!columnNames(db, kTable).contains(kLocation)) {
            const QString column = QStringLiteral("\"%1\"").arg(kLocation);
            m_logger.debug(QStringLiteral("Column ") + column + QStringLiteral(" does not exist."));
            throw AppException(QStringLiteral("Column ") + column +
                               QStringLiteral(" is missing in the servers table."));
        }
        // Done when the pair is unique and the location alone is not; otherwise the table is
        // rebuilt, because a UNIQUE column constraint cannot be dropped in place.
        if (!hasUniqueIndexOn(db, {kAccountId, kLocation}) || hasUniqueIndexOn(db, {kLocation}))
            rebuildTable(db);
    } catch (...) {
        logSqlError(QStringLiteral("_ensureUniqueConstraintOnLocation"));
        throw;
    }
    co_return;
}

QCoro::Task<> SubscriptionServersDatabase::saveServers(QString accountId,
                                                       QList<ServerModel> servers) {
    QSqlDatabase db = co_await database();
    try {
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, ")
                                .arg(kTable, kAccountId, kName, kNameTranslations, kLocation,
                                     kServerType, kIp, kSpeed, kDistance) +
                            QStringLiteral("%1, %2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(kIcon, kIsAvailable);
        inTransaction(db, [&] {
            execute(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kAccountId),
                    {text(accountId)});
            for (const ServerModel& server : servers) {
                const QJsonObject json = server.toJson();
                execute(
                    db, sql,
                    {text(accountId), text(json.value(kName).toString()),
                     text(jsonText(json.value(kNameTranslations))),
                     text(json.value(kLocation).toString()),
                     text(json.value(kServerType).toString()), text(json.value(kIp).toString()),
                     integer(json.value(kSpeed).toInteger()),
                     integer(json.value(kDistance).toInteger()), text(json.value(kIcon).toString()),
                     flag(json.value(kIsAvailable).toBool())});
            }
        });
    } catch (...) {
        logSqlError(QStringLiteral("saveServers"));
        throw;
    }
}

QCoro::Task<QList<ServerModel>> SubscriptionServersDatabase::getCachedServers(QString accountId) {
    QSqlDatabase db = co_await database();
    try {
        co_await _migrateServersTable(db);
        const QStringList columns = {kName,       kNameTranslations, kLocation, kServerType,
                                     kIp,         kDistance,         kSpeed,    kIcon,
                                     kIsAvailable};
        // The unique index would otherwise hand rows back in location order.
        const QList<QSqlRecord> rows =
            select(db,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                       .arg(selectList(db, kTable, columns), kTable, kAccountId),
                   {text(accountId)});
        QList<ServerModel> servers;
        for (const QSqlRecord& row : rows) {
            QJsonObject json;
            for (const QString& column : columns) json.insert(column, jsonValue(row, column));
            const QJsonValue translations = json.value(kNameTranslations);
            if (translations.isNull()) {
                // Rows from before the column existed: no translations rather than an unreadable
                // list.
                json.insert(kNameTranslations, QJsonObject());
            } else if (translations.isString()) {
                json.insert(kNameTranslations,
                            decodeJson(translations.toString(), kNameTranslations));
            } else {
                throw TypeError(QStringLiteral("column \"name_translations\": expected a text"));
            }
            if (json.value(kSpeed).isNull()) json.insert(kSpeed, 0);
            json.insert(kIsAvailable, storedTrue(row, kIsAvailable));
            servers.append(ServerModel::fromJson(json));
        }
        co_return servers;
    } catch (...) {
        logSqlError(QStringLiteral("getCachedServers"));
        throw;
    }
}
