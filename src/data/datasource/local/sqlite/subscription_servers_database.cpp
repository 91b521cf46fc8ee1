/*
 * Stores each account's server list in SQLite, with every row pointing to its flag picture in a
 * second table. At creation the table is brought to the current shape in steps: missing columns,
 * the unique pair of account and location, then pictures moved out of the rows. A save replaces an
 * account's rows in one transaction, and if the tables refuse a list that a fresh in-memory copy
 * accepts, they are remade and the save is tried again. A read joins rows and flags in memory and
 * returns the servers in rowid order.
 */
#include "data/datasource/local/sqlite/subscription_servers_database.h"

#include <QHash>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {
// A value that is not an object becomes an empty one, so the result is then "{}" rather than an
// empty text.
QString jsonText(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// The native code arrives as text; one that is not a number becomes 0.
SqlError queryError(const QSqlQuery& query) {
    return SqlError(query.lastError().text(), query.lastError().nativeErrorCode().toInt());
}

bool hasTable(QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(table);
    if (!query.exec()) throw queryError(query);
    return query.next();
}

// The stored flags by their picture, and a new flag's id once it is stored.
class FlagIds {
public:
    // Reads the whole flags table once, so later lookups need no query. The connection is held by
    // reference and must outlive this object.
    FlagIds(QSqlDatabase& db, QString table) : m_db(db), m_table(std::move(table)) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT id, icon FROM %1").arg(m_table)))
            throw queryError(query);
        while (query.next()) m_ids.insert(query.value(1).toString(), query.value(0).toLongLong());
        // next() returns false both at the end and on an error. Without this check a broken read
        // would pass for a short table, and known pictures would be stored again.
        if (query.lastError().isValid()) throw queryError(query);
    }

    // The flags table has no unique constraint on icon, so this lookup is what keeps a picture
    // from being stored twice. The map is not refreshed: the flags must not be changed by other
    // means while the object is in use.
    qint64 idOf(const QString& icon) {
        const auto found = m_ids.constFind(icon);
        if (found != m_ids.constEnd()) return *found;
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("INSERT INTO %1 (icon) VALUES (?)").arg(m_table));
        query.addBindValue(icon);
        if (!query.exec()) throw queryError(query);
        // A trigger can skip the insert without an error, and lastInsertId() would then give the
        // id of some earlier row.
        if (query.numRowsAffected() != 1)
            throw SqlError(QStringLiteral("the flag was not stored"), SqlError::kConstraint);
        const qint64 id = query.lastInsertId().toLongLong();
        m_ids.insert(icon, id);
        return id;
    }

private:
    QSqlDatabase& m_db;
    QString m_table;
    QHash<QString, qint64> m_ids;
};
}  // namespace

// The table name is a parameter so that the normal table and the one used for a rebuild get the
// same shape. SQLite counts NULLs as distinct in a UNIQUE constraint, so the pair does not limit
// rows whose location is NULL.
QString SubscriptionServersDatabase::createStatement(const QString& table) {
    // Earlier versions made "location" unique across the whole table, so a second account with
    // the same locations could never save its list; the pair is what must be unique.
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, "
               "%4 TEXT, %5 TEXT, %6 TEXT, %7 TEXT, %8 TEXT, %9 INTEGER, ")
               .arg(table, kId, kAccountId, kName, kNameTranslations, kLocation, kServerType, kIp,
                    kDistance) +
           QStringLiteral(
               "%1 INTEGER, %2 TEXT, %3 INTEGER, %4 INTEGER, UNIQUE (%5, %6), FOREIGN KEY (%5) "
               "REFERENCES %7 (%5))")
               .arg(kSpeed, kIcon, kIsAvailable, kFlagId, kAccountId, kLocation, kAccountsTable);
}

// Without AUTOINCREMENT SQLite may give a deleted flag's id to a new one, so a flag may be deleted
// only when no row names it.
QString SubscriptionServersDatabase::flagsCreateStatement() {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, icon TEXT NOT NULL)")
        .arg(kFlagsTable);
}

// The order matters: the icon move needs both the flag_id column from the migration and the flags
// table. An error in one step skips the remaining ones and is only logged, so the caller is not
// told.
QCoro::Task<> SubscriptionServersDatabase::createServersTable() {
    QSqlDatabase db = co_await database();
    try {
        execute(db, createStatement(kTable));
        co_await _migrateServersTable(db);
        co_await _ensureUniqueConstraintOnLocation(db);
        execute(db, flagsCreateStatement());
        moveIconsToFlags(db);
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
                {kFlagId, QStringLiteral("INTEGER")},
            };
            co_await addColumnsIfNotExist(db, kTable, columns);
        }
    } catch (...) {
        logSqlError(QStringLiteral("_migrateServersTable"));
        throw;
    }
}

// The index must cover exactly these columns in this order: an index on (account_id, location)
// matches neither {location} nor the reversed pair. The index SQLite makes for a UNIQUE constraint
// is listed here too.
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

// Only columns present in both shapes are copied: a wanted column the old table lacks stays NULL,
// and a column outside the wanted list is lost with the old table.
void SubscriptionServersDatabase::rebuildTable(QSqlDatabase& db) {
    const QStringList wanted = {kId,       kAccountId,  kName,        kNameTranslations,
                                kLocation, kServerType, kIp,          kDistance,
                                kSpeed,    kIcon,       kIsAvailable, kFlagId};
    const QStringList existing = columnNames(db, kTable);
    QStringList copied;
    for (const QString& column : wanted)
        if (existing.contains(column)) copied.append(column);
    const QString columns = copied.join(QStringLiteral(", "));

    // One transaction covers all steps, because between the DROP and the RENAME there is no
    // servers table. As an example of the copy, if rows 3, 7 and 9 of one account have locations
    // x, y and x, rows 3 and 7 are kept. GROUP BY treats NULLs as equal, so an account's rows
    // without a location shrink to one.
    inTransaction(db, [&] {
        execute(db, createStatement(kRebuildTable));
        // Of rows repeating a location within an account, the oldest stays.
        execute(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid IN "
                                   "(SELECT MIN(rowid) FROM %3 GROUP BY %4, %5) ORDER BY rowid")
                        .arg(kRebuildTable, columns, kTable, kAccountId, kLocation));
        // The old table has to go first, since the rename needs its name to be free.
        execute(db, QStringLiteral("DROP TABLE %1").arg(kTable));
        execute(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(kRebuildTable, kTable));
    });
}

QCoro::Task<> SubscriptionServersDatabase::_ensureUniqueConstraintOnLocation(QSqlDatabase db) {
    try {
        // Without this column neither the unique pair nor the grouping in rebuildTable() can be
        // expressed, so the creation stops here.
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
    // The body awaits nothing, so this statement is what makes the function a coroutine that can
    // return a Task.
    co_return;
}

// Gives each row with its own picture a flag id and empties its icon. Three rows with the same
// picture end as one flag row and three updates. Rows already moved no longer match the condition,
// so a repeated run finds nothing to do.
void SubscriptionServersDatabase::moveIconsToFlags(QSqlDatabase& db) {
    // Earlier versions kept the whole picture in every row (some 23 KB each, the same flag
    // thousands of times over); read back, each row held its own copy in memory.
    const QString rowsWithPictures =
        QStringLiteral("FROM %1 WHERE %2 IS NULL AND typeof(%3) = 'text' AND %3 <> ''")
            .arg(kTable, kFlagId, kIcon);
    // Once nothing is left to move, a start ends here without a write transaction or the space
    // reclaiming below.
    if (select(db, QStringLiteral("SELECT 1 ") + rowsWithPictures + QStringLiteral(" LIMIT 1"))
            .isEmpty())
        return;
    inTransaction(db, [&] {
        FlagIds flags(db, kFlagsTable);
        // Updates are collected and run after the reading query is closed, because changing a
        // table while a SELECT steps through it can affect which rows that SELECT returns.
        QList<std::pair<qint64, qint64>> moves;  // row, flag
        {
            // One row at a time: only the distinct pictures are held.
            QSqlQuery rows(db);
            // Keeps Qt from caching the rows already passed, which would hold every picture in
            // memory.
            rows.setForwardOnly(true);
            if (!rows.exec(QStringLiteral("SELECT rowid, %1 ").arg(kIcon) + rowsWithPictures))
                throw queryError(rows);
            while (rows.next())
                moves.append({rows.value(0).toLongLong(), flags.idOf(rows.value(1).toString())});
            if (rows.lastError().isValid()) throw queryError(rows);
        }
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = '' WHERE rowid = ?")
                                   .arg(kTable, kFlagId, kIcon);
        for (const auto& [row, flag] : std::as_const(moves))
            execute(db, update, {integer(flag), integer(row)});
    });
    // The emptied icons leave unused pages in the file, so this follows once the transaction is
    // over.
    reclaimFreeSpace(db);
}

// Deletes the account's rows, inserts the new ones, then removes flags that no row uses; an empty
// list just leaves the account without rows. The last delete filters out NULL flag ids because "id
// NOT IN" a set containing NULL is never true, and no flag would be removed.
void SubscriptionServersDatabase::writeServers(QSqlDatabase& db, const QString& accountId,
                                               const QList<ServerModel>& servers) {
    execute(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kAccountId),
            {text(accountId)});
    // A trigger may drop the delete without a word; the new list would then join the old one.
    if (!select(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(kTable, kAccountId),
                {text(accountId)})
             .isEmpty())
        throw SqlError(QStringLiteral("the old rows were not deleted"), SqlError::kConstraint);

    // A plain INSERT: a location repeated within the list breaks the unique pair and fails the
    // whole save. Speed comes before distance here, unlike in the table, and the 11 bound values
    // follow this order.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, ")
                            .arg(kTable, kAccountId, kName, kNameTranslations, kLocation,
                                 kServerType, kIp, kSpeed, kDistance) +
                        QStringLiteral("%1, %2, %3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(kIcon, kIsAvailable, kFlagId);
    // Unused flags are removed only at the end, so a picture that stays in the list keeps its id.
    FlagIds flags(db, kFlagsTable);
    // The list's pictures are mostly one shared text per flag: found by their address before
    // their thousands of characters are hashed and compared.
    QHash<std::pair<const QChar*, qsizetype>, qint64> shared;
    for (const ServerModel& server : servers) {
        QVariant flagId = nullValue();
        if (!server.icon.isEmpty()) {
            // An address identifies a text only while that text lives unchanged, which the
            // constant list ensures for the whole loop. Equal texts at different addresses still
            // get one id, through idOf().
            const std::pair<const QChar*, qsizetype> address{server.icon.constData(),
                                                             server.icon.size()};
            auto known = shared.constFind(address);
            if (known == shared.constEnd()) known = shared.insert(address, flags.idOf(server.icon));
            flagId = integer(*known);
        }
        // The copy's icon is cleared before toJson(), so the picture is not carried into a JSON
        // object for each row; the caller's list is untouched.
        ServerModel row = server;
        row.icon.clear();
        const QJsonObject json = row.toJson();
        const int stored = executeCounting(
            db, sql,
            {text(accountId), text(json.value(kName).toString()),
             text(jsonText(json.value(kNameTranslations))), text(json.value(kLocation).toString()),
             text(json.value(kServerType).toString()), text(json.value(kIp).toString()),
             integer(json.value(kSpeed).toInteger()), integer(json.value(kDistance).toInteger()),
             text(QString()), flag(json.value(kIsAvailable).toBool()), flagId});
        // A trigger can skip an insert without an error; the count shows it, and the save fails
        // instead of keeping a shortened list.
        if (stored != 1)
            throw SqlError(QStringLiteral("the row of \"%1\" was not stored").arg(server.name),
                           SqlError::kConstraint);
    }
    // Flags no account's list names any more.
    execute(db, QStringLiteral("DELETE FROM %1 WHERE id NOT IN (SELECT %2 FROM %3 WHERE %2 IS "
                               "NOT NULL)")
                    .arg(kFlagsTable, kFlagId, kTable));
}

// Tries the same save on empty tables in memory, to tell a bad list from bad tables. A list naming
// one location twice is refused here too, so saveServers() then reports the failure and leaves the
// stored tables alone.
bool SubscriptionServersDatabase::takenByOwnShape(const QString& accountId,
                                                  const QList<ServerModel>& servers) {
    const QString name = QStringLiteral("servers_shape_check");
    bool taken = false;
    {
        // The inner block destroys this handle before removeDatabase(), which requires that the
        // connection is no longer in use.
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        check.setDatabaseName(QStringLiteral(":memory:"));
        if (check.open()) {
            try {
                // The accounts table that this one refers to is not made here; SQLite does not
                // enforce foreign keys on a connection unless they are switched on.
                execute(check, createStatement(kTable));
                execute(check, flagsCreateStatement());
                inTransaction(check, [&] { writeServers(check, accountId, servers); });
                // Reached only after the whole trial transaction; a failed open or an exception
                // leaves the answer false.
                taken = true;
            } catch (...) {
            }
            check.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return taken;
}

void SubscriptionServersDatabase::remakeTables(QSqlDatabase& db) {
    // Dropping a table drops its triggers and fires none.
    inTransaction(db, [&] {
        // This removes the cached lists of all accounts, not just the one being saved.
        execute(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable));
        execute(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(kFlagsTable));
        execute(db, createStatement(kTable));
        execute(db, flagsCreateStatement());
    });
}

QCoro::Task<> SubscriptionServersDatabase::saveServers(QString accountId,
                                                       QList<ServerModel> servers) {
    QSqlDatabase db = co_await database();
    try {
        // The inner try handles a refusal by the tables. Its conditions run in order, so the file
        // is set aside only after the list has passed the trial, and if one fails the original
        // error goes on to the outer catch.
        try {
            inTransaction(db, [&] { writeServers(db, accountId, servers); });
        } catch (const SqlError& failure) {
            // Judged by the outcome, whatever the cause (a CHECK, a trigger's RAISE, a STRICT
            // column of another type, a column of its own): tables that refuse a list this
            // version's own tables take would refuse it on every start.
            if (!failure.isRefusal() || !takenByOwnShape(accountId, servers) ||
                !keepRefusingFileAside(QString::fromUtf8(failure.what())))
                throw;
            remakeTables(db);
            // A second refusal is not handled again: it goes to the outer catch and on to the
            // caller.
            inTransaction(db, [&] { writeServers(db, accountId, servers); });
        }
        reclaimFreeSpace(db);
    } catch (...) {
        logSqlError(QStringLiteral("saveServers"));
        throw;
    }
}

QCoro::Task<QList<ServerModel>> SubscriptionServersDatabase::getCachedServers(QString accountId) {
    QSqlDatabase db = co_await database();
    try {
        co_await _migrateServersTable(db);
        // The names double as the JSON keys for ServerModel::fromJson(). flag_id is selected as
        // well but kept out of this list, since it is resolved separately.
        const QStringList columns = {kName,       kNameTranslations, kLocation, kServerType,
                                     kIp,         kDistance,         kSpeed,    kIcon,
                                     kIsAvailable};
        // The unique index would otherwise hand rows back in location order.
        const QList<QSqlRecord> rows = select(
            db,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                .arg(selectList(db, kTable, columns + QStringList{kFlagId}), kTable, kAccountId),
            {text(accountId)});
        // Each flag read once; the rows naming it share that one text.
        QHash<qint64, QString> flags;
        // If the column or the table is absent the map stays empty, and rows keep the picture in
        // their own icon.
        if (columnNames(db, kTable).contains(kFlagId) && hasTable(db, kFlagsTable)) {
            for (const QSqlRecord& flag :
                 select(db,
                        QStringLiteral("SELECT id, icon FROM %1 WHERE id IN (SELECT %2 FROM %3 "
                                       "WHERE %4 = ?)")
                            .arg(kFlagsTable, kFlagId, kTable, kAccountId),
                        {text(accountId)}))
                flags.insert(flag.value(0).toLongLong(), flag.value(1).toString());
        }
        QList<ServerModel> servers;
        servers.reserve(rows.size());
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
            // Rows stored before the speed column existed hold NULL there and are read as 0.
            if (json.value(kSpeed).isNull()) json.insert(kSpeed, 0);
            json.insert(kIsAvailable, storedTrue(row, kIsAvailable));
            ServerModel server = ServerModel::fromJson(json);
            const QJsonValue flagId = jsonValue(row, kFlagId);
            // QJsonValue reports integers as doubles too, so this test means the row has a flag
            // id. An id without a stored flag falls back to the row's own icon.
            if (flagId.isDouble()) server.icon = flags.value(flagId.toInteger(), server.icon);
            servers.append(std::move(server));
        }
        co_return servers;
    } catch (...) {
        logSqlError(QStringLiteral("getCachedServers"));
        throw;
    }
}
