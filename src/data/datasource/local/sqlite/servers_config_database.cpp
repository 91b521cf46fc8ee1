/*
 * Keeps one configuration text per server name in an SQLite table and reads it back by that name.
 * Each method awaits its connection before the try block, so a failure to get one reaches the
 * caller without being logged here. Creation only logs its SQL errors, while the save and the read
 * log and rethrow theirs.
 */
#include "data/datasource/local/sqlite/servers_config_database.h"

#include "core/utils/errors.h"

QCoro::Task<> ServersConfigDatabase::createServerConfigTable() {
    QSqlDatabase db = co_await database();
    try {
        execute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT PRIMARY KEY, %3 TEXT)")
                        .arg(kTable, kServerName, kConfig));
    } catch (...) {
        logSqlError(QStringLiteral("_createTable"));
    }
}

QCoro::Task<> ServersConfigDatabase::saveServerConfig(QString serverName, QString config) {
    QSqlDatabase db = co_await database();
    try {
        inTransaction(db, [&] {
            execute(db,
                    QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (?, ?)")
                        .arg(kTable, kServerName, kConfig),
                    {text(serverName), text(config)});
        });
    } catch (...) {
        logSqlError(QStringLiteral("saveConfig"));
        throw;
    }
}

QCoro::Task<std::optional<QString>> ServersConfigDatabase::getServerConfig(QString serverName) {
    QSqlDatabase db = co_await database();
    try {
        const QList<QSqlRecord> rows =
            select(db,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                       .arg(kConfig, kTable, kServerName),
                   {text(serverName)});
        // An unknown name is an ordinary result and gives no value; a row whose config is not
        // text, such as NULL, throws TypeError instead.
        if (rows.isEmpty()) co_return std::nullopt;
        const QJsonValue config = jsonValue(rows.first(), kConfig);
        if (!config.isString())
            throw TypeError(QStringLiteral("column \"config\": expected a text"));
        co_return config.toString();
    } catch (...) {
        logSqlError(QStringLiteral("getServerConfig"));
        throw;
    }
}
