/*
 * Keeps the user's application lists in SQLite, one table per outbound, and reads them back as
 * models. Setup creates both tables and then renames an old "exe" column, because reads, saves and
 * removals name the identifier column in their SQL. Setup steps log a failure and go on; reading,
 * saving and removing log it and rethrow, so the caller learns of it.
 */
#include "data/datasource/local/sqlite/app_exceptions_database.h"

#include "core/utils/async/detached.h"

// Any value other than proxy selects the direct table.
const QString& AppExceptionsDatabase::tableFor(ExceptionOutboundType outbound) {
    return outbound == ExceptionOutboundType::proxy ? kProxyTable : kDirectTable;
}

QCoro::Task<> AppExceptionsDatabase::createAppExceptionsTable() {
    try {
        co_await _createTable(ExceptionOutboundType::direct);
        co_await _createTable(ExceptionOutboundType::proxy);
        // Creation skips a table that already exists, whatever its columns, so an older one keeps
        // "exe" until this step.
        co_await migrateExeToAppIdentifier();
    } catch (...) {
        // The steps catch their own SQL failures but await the connection outside their try
        // blocks, so a failure to open the database ends up here.
        logSqlError(QStringLiteral("createAppExceptionsTable"));
    }
}

QCoro::Task<> AppExceptionsDatabase::_createTable(ExceptionOutboundType outbound) {
    QSqlDatabase db = co_await database();
    try {
        execute(db,
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, "
                    "%4 TEXT, %5 TEXT, %6 TEXT)")
                    .arg(tableFor(outbound), kId, kName, kAppIdentifier, kOutbound, kIcon));
    } catch (...) {
        logSqlError(QStringLiteral("_createTable"));
    }
}

QCoro::Task<> AppExceptionsDatabase::migrateExeToAppIdentifier() {
    QSqlDatabase db = co_await database();
    try {
        co_await _migrateTable(db, kDirectTable);
        co_await _migrateTable(db, kProxyTable);
    } catch (...) {
        logSqlError(QStringLiteral("migrateExeToAppIdentifier"));
    }
}

QCoro::Task<> AppExceptionsDatabase::_migrateTable(QSqlDatabase db, QString table) {
    const QStringList columns = columnNames(db, table);
    // A new table has only the identifier column, and one changed by the fallback below has both.
    // Neither is touched, so a later start cannot overwrite newer identifiers with old "exe"
    // values.
    if (!columns.contains(kLegacyExe) || columns.contains(kAppIdentifier)) co_return;
    try {
        execute(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(table, kLegacyExe, kAppIdentifier));
    } catch (const SqlError&) {
        // An SQLite without column renaming: a new column with the old values. Both steps or
        // neither, so that a failure cannot leave an empty identifier column that hides "exe".
        inTransaction(db, [&] {
            execute(db,
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, kAppIdentifier));
            execute(db,
                    QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, kAppIdentifier, kLegacyExe));
        });
    }
}

QCoro::Task<QList<AppExceptionModel>> AppExceptionsDatabase::getSavedApps(
    ExceptionOutboundType outbound) {
    QSqlDatabase db = co_await database();
    try {
        const QStringList columns = {kName, kAppIdentifier, kOutbound, kIcon};
        // Rowids grow as rows are added, so the list keeps the order of saving.
        const QList<QSqlRecord> rows =
            select(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                           .arg(columns.join(QStringLiteral(", ")), tableFor(outbound)));
        QList<AppExceptionModel> apps;
        for (const QSqlRecord& row : rows) {
            QJsonObject json;
            for (const QString& column : columns) json.insert(column, jsonValue(row, column));
            apps.append(AppExceptionModel::fromJson(json));
        }
        co_return apps;
    } catch (...) {
        logSqlError(QStringLiteral("getApps"));
        throw;
    }
}

QCoro::Task<> AppExceptionsDatabase::saveAppException(AppExceptionModel model,
                                                      ExceptionOutboundType outbound) {
    QSqlDatabase db = co_await database();
    try {
        const QJsonObject json = model.toJson();
        inTransaction(db, [&] {
            // The id is not supplied, so REPLACE meets no conflict on it and a new row is added.
            // The argument picks the table while the outbound column comes from the model; the two
            // are not compared here.
            execute(
                db,
                QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                    .arg(tableFor(outbound), kName, kAppIdentifier, kOutbound, kIcon),
                {text(json.value(kName).toString()), text(json.value(kAppIdentifier).toString()),
                 text(json.value(kOutbound).toString()), text(json.value(kIcon).toString())});
        });
    } catch (...) {
        logSqlError(QStringLiteral("saveAppException"));
        throw;
    }
}

QCoro::Task<> AppExceptionsDatabase::removeAppException(QString appIdentifier,
                                                        ExceptionOutboundType outbound) {
    QSqlDatabase db = co_await database();
    try {
        // Removes every row with this identifier, so repeated saves of one application go
        // together. No match is not an error.
        execute(
            db,
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableFor(outbound), kAppIdentifier),
            {text(appIdentifier)});
    } catch (...) {
        logSqlError(QStringLiteral("removeAppException"));
        throw;
    }
}

QCoro::Task<> AppExceptionsDatabase::deleteAll(QString table) {
    QSqlDatabase db = co_await database();
    execute(db, QStringLiteral("DELETE FROM %1").arg(table));
}

QCoro::Task<> AppExceptionsDatabase::clearData(ExceptionOutboundType outbound) {
    // The task takes the table name by value and so owns its copy while it runs. It is not
    // awaited, so clearData does not report a failed deletion to its caller.
    runDetached(deleteAll(tableFor(outbound)), QStringLiteral("AppExceptionsDatabase clearData"));
    co_return;
}
