/*
 * Caches one row of subscription data per account in SQLite, with the plan and the quests held as
 * JSON text. The save and the read both run the column migration first, so they also work on a
 * table made with fewer columns. A save reports failure by rethrowing, while a failed read is
 * logged and looks like an account without a row.
 */
#include "data/datasource/local/sqlite/subscription_info_database.h"

#include <QJsonDocument>

#include "core/utils/errors.h"

namespace {
QString jsonText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
}  // namespace

QCoro::Task<> SubscriptionInfoDatabase::createSubscriptionInfoTable() {
    QSqlDatabase db = co_await database();
    try {
        execute(db, QStringLiteral(
                        "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT PRIMARY KEY, %3 INTEGER, %4 TEXT, "
                        "%5 INTEGER, %6 TEXT, %7 TEXT, %8 INTEGER, %9 INTEGER, %10 TEXT, "
                        "%11 INTEGER, %12 INTEGER, %13 INTEGER, %14 TEXT)")
                        .arg(kTable, kAccountId, kId, kStatus, kExpDate, kEmail, kPlan, kVerified,
                             kAcceptedTos)
                        .arg(kReferer, kRecurring, kLastUpdate, kAppliedPromocode, kQuests));
        // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so columns an older table
        // lacks have to be added separately.
        co_await _migrateSubscriptionInfoTable(db);
    } catch (...) {
        logSqlError(QStringLiteral("createSubscriptionInfoTable"));
    }
}

QCoro::Task<> SubscriptionInfoDatabase::_migrateSubscriptionInfoTable(QSqlDatabase db) {
    try {
        const bool exists = co_await checkIfTableExists(kTable);
        if (exists) {
            // Rows already stored read 0 for applied_promocode, through its default, and NULL for
            // the other added columns.
            const QList<ColumnSpec> columns = {
                {kLastUpdate, QStringLiteral("INTEGER")},
                {kAcceptedTos, QStringLiteral("INTEGER")},
                {kAppliedPromocode, QStringLiteral("INTEGER DEFAULT 0")},
                {kQuests, QStringLiteral("TEXT")},
            };
            co_await addColumnsIfNotExist(db, kTable, columns);
        }
    } catch (...) {
        logSqlError(QStringLiteral("_migrateSubscriptionInfoTable"));
        throw;
    }
}

QCoro::Task<> SubscriptionInfoDatabase::saveSubscriptionInfo(QString accountId,
                                                             SubscriptionInfoModel info) {
    QSqlDatabase db = co_await database();
    try {
        // An absent plan is stored as the JSON text null, so the column still holds something
        // decodable; absent quests become SQL NULL instead.
        const QString plan = info.plan ? jsonText(info.plan->toJson()) : QStringLiteral("null");
        co_await _migrateSubscriptionInfoTable(db);
        // Bound by position: the order must match the column list of the INSERT below, 13 values
        // for 13 columns. The server time goes into last_update.
        const QVariantList values = {
            text(accountId),
            integer(info.id),
            text(info.status),
            integer(info.expDate),
            text(info.email),
            text(plan),
            flag(info.verified),
            flag(info.acceptedTos),
            text(info.referer),
            flag(info.recurring),
            integer(info.serverTime),
            flag(info.appliedPromocode),
            info.quests ? text(info.quests->toJsonString()) : nullValue(),
        };
        // account_id is the primary key, so REPLACE removes the account's old row and writes a new
        // one. A column left out of the list would lose its stored value.
        inTransaction(db, [&] {
            execute(db,
                    QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, "
                                   "%10, %11, %12, %13, "
                                   "%14) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(kTable, kAccountId, kId, kStatus, kExpDate, kEmail, kPlan, kVerified,
                             kAcceptedTos)
                        .arg(kReferer, kRecurring, kLastUpdate, kAppliedPromocode, kQuests),
                    values);
        });
    } catch (...) {
        logSqlError(QStringLiteral("saveSubscriptionInfo"));
        throw;
    }
}

QCoro::Task<std::optional<QJsonObject>> SubscriptionInfoDatabase::getCachedSubscriptionInfo(
    QString accountId) {
    QSqlDatabase db = co_await database();
    try {
        co_await _migrateSubscriptionInfoTable(db);
        const QStringList columns = {
            kId,   kStatus,   kExpDate, kLastUpdate, kAcceptedTos,      kEmail,
            kPlan, kVerified, kReferer, kRecurring,  kAppliedPromocode, kQuests};
        const QList<QSqlRecord> rows =
            select(db,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                       .arg(selectList(db, kTable, columns), kTable, kAccountId),
                   {text(accountId)});
        if (rows.isEmpty()) co_return std::nullopt;

        const QSqlRecord& row = rows.first();
        QJsonObject map;
        for (const QString& column : columns) map.insert(column, jsonValue(row, column));
        // These two columns hold JSON as text, so the text is replaced by the decoded value. A
        // null is left alone, and any other type throws, which ends in the catch below as no
        // value.
        for (const QString& column : {kPlan, kQuests}) {
            const QJsonValue stored = map.value(column);
            if (stored.isNull()) continue;
            if (!stored.isString())
                throw TypeError(QStringLiteral("column \"%1\": expected a text").arg(column));
            map.insert(column, decodeJson(stored.toString(), column));
        }
        // SQLite keeps the flags as integers; the raw values inserted above are overwritten with
        // booleans.
        for (const QString& column : {kVerified, kRecurring, kAcceptedTos, kAppliedPromocode})
            map.insert(column, storedTrue(row, column));
        co_return map;
    } catch (...) {
        logSqlError(QStringLiteral("getCachedSubscriptionInfo"));
    }
    co_return std::nullopt;
}
