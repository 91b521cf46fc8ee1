/*
 * Stores the user's own DNS servers in one SQLite table, with the address held as JSON text, and
 * turns the rows back into models. The id returned by a save, and set on each entry read, is what
 * removal expects. A failed table creation is only logged, while the other operations log and
 * rethrow.
 */
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/utils/errors.h"

QCoro::Task<> DnsCustomServersDatabase::createDnsServersTable() {
    QSqlDatabase db = co_await database();
    try {
        execute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY "
                                   "AUTOINCREMENT, %3 TEXT, %4 TEXT)")
                        .arg(kTable, kId, kTitle, kServerList));
    } catch (...) {
        logSqlError(QStringLiteral("createDnsServersTable"));
    }
}

QCoro::Task<qint64> DnsCustomServersDatabase::saveCustomDnsServer(QString title, QString address) {
    QSqlDatabase db = co_await database();
    try {
        // The single address becomes a one-element array, so x is stored as ["x"], the list form
        // that reading decodes.
        const QString serverList =
            QString::fromUtf8(QJsonDocument(QJsonArray{address}).toJson(QJsonDocument::Compact));
        // Declared outside the lambda because inTransaction returns nothing; it reaches the caller
        // only after the commit succeeded.
        qint64 id = 0;
        inTransaction(db, [&] {
            // Without an id in the insert, saving the same title twice gives two rows with
            // different ids.
            id = insert(db,
                        QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (?, ?)")
                            .arg(kTable, kTitle, kServerList),
                        {text(title), text(serverList)});
        });
        co_return id;
    } catch (...) {
        logSqlError(QStringLiteral("saveDnsCustomServer"));
        throw;
    }
}

QCoro::Task<QList<DnsInfoModel>> DnsCustomServersDatabase::getCustomDnsServers() {
    QSqlDatabase db = co_await database();
    try {
        QList<DnsInfoModel> entries;
        const QList<QSqlRecord> rows =
            select(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY rowid")
                           .arg(kId, kTitle, kServerList, kTable));
        for (const QSqlRecord& row : rows) {
            const QJsonValue list = jsonValue(row, kServerList);
            // A NULL or numeric value stops here, before decoding. One such row, or one with
            // invalid JSON, fails the whole read.
            if (!list.isString())
                throw TypeError(QStringLiteral("column \"server_list\": expected a text"));
            const QJsonValue id = jsonValue(row, kId);
            // The model reads the addresses as any list does; the entry is the user's own.
            QJsonObject json;
            json.insert(QStringLiteral("title"), jsonValue(row, kTitle));
            json.insert(QStringLiteral("type"), enumName(DnsServerType::custom));
            json.insert(QStringLiteral("server_list"), decodeJson(list.toString(), kServerList));
            DnsInfoModel entry = DnsInfoModel::fromJson(json);
            // The id is not part of the JSON given to the model, so it is set afterwards.
            entry.id = id.toInteger();
            entries.append(entry);
        }
        co_return entries;
    } catch (...) {
        logSqlError(QStringLiteral("getCustomDnsServers"));
        throw;
    }
}

QCoro::Task<> DnsCustomServersDatabase::removeCustomDnsServer(qint64 id) {
    QSqlDatabase db = co_await database();
    try {
        // An id that is not in the table deletes nothing and raises no error.
        execute(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kId), {integer(id)});
    } catch (...) {
        logSqlError(QStringLiteral("removeCustomDnsServer"));
        throw;
    }
}
