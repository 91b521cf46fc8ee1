#include "data/datasource/local/sqlite/database_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlError>
#include <QSqlQuery>

#include "core/utils/async/start_hold.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/json/json_guard.h"

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kConnectionPrefix = QStringLiteral("app_database:");

QStringList g_connections;
// Files whose refusing tables were set aside and rebuilt since their connection was opened.
QStringList g_keptAside;

// Free pages are given back once they are a quarter of the file and at least 256 KiB: below
// that, rewriting the file costs more than it gives.
constexpr qint64 kReclaimShareDivisor = 4;
constexpr qint64 kReclaimMinBytes = 256 * 1024;

// SQLite's primary result codes for a file that is not a database or is damaged.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// The columns of each table: those every version has had (a table without one of them is not
// ours, and no migration can make it so) and those later versions added, which migrations add.
struct TableColumns {
    QStringList always;
    QStringList later;
};

const QHash<QString, TableColumns>& knownTables() {
    static const QHash<QString, TableColumns> tables{
        {QStringLiteral("servers"),
         {{QStringLiteral("account_id"), QStringLiteral("name"), QStringLiteral("location"),
           QStringLiteral("ip"), QStringLiteral("distance"), QStringLiteral("icon")},
          {QStringLiteral("id"), QStringLiteral("name_translations"), QStringLiteral("server_type"),
           QStringLiteral("speed"), QStringLiteral("is_available"), QStringLiteral("flag_id")}}},
        {QStringLiteral("server_flags"), {{QStringLiteral("id"), QStringLiteral("icon")}, {}}},
        {QStringLiteral("subscription_info"),
         {{QStringLiteral("account_id"), QStringLiteral("id"), QStringLiteral("status"),
           QStringLiteral("exp_date"), QStringLiteral("email"), QStringLiteral("plan"),
           QStringLiteral("verified"), QStringLiteral("referer"), QStringLiteral("recurring")},
          {QStringLiteral("accepted_tos"), QStringLiteral("last_update"),
           QStringLiteral("applied_promocode"), QStringLiteral("quests")}}},
        {QStringLiteral("servers_config"),
         {{QStringLiteral("server_name"), QStringLiteral("config")}, {}}},
        {QStringLiteral("dns_custom_servers"),
         {{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("server_list")}, {}}},
        {QStringLiteral("app_exceptions_direct"),
         {{QStringLiteral("name"), QStringLiteral("outbound"), QStringLiteral("icon")},
          {QStringLiteral("id"), QStringLiteral("app_identifier"), QStringLiteral("exe")}}},
        {QStringLiteral("app_exceptions_proxy"),
         {{QStringLiteral("name"), QStringLiteral("outbound"), QStringLiteral("icon")},
          {QStringLiteral("id"), QStringLiteral("app_identifier"), QStringLiteral("exe")}}},
    };
    return tables;
}

bool isDamage(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;  // extended codes keep it low
    return ok && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

// Why `table` cannot hold what this version writes, or nothing; a table not there yet is made on
// use. Besides a missing column: the name taken by a view or an index (every write fails), or
// a column this version does not know that refuses a row without a value of its own (every
// insert fails). A column a later version added that takes rows without it is fine.
std::optional<QString> schemaFault(QSqlDatabase& db, const QString& table,
                                   const TableColumns& known) {
    QSqlQuery kind(db);
    kind.setForwardOnly(true);
    if (!kind.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? AND type IN "
                                     "('table', 'view', 'index')")))
        return isDamage(kind.lastError()) ? std::optional(kind.lastError().text()) : std::nullopt;
    kind.addBindValue(table);
    if (!kind.exec())
        return isDamage(kind.lastError()) ? std::optional(kind.lastError().text()) : std::nullopt;
    if (!kind.next()) return std::nullopt;
    const QString type = kind.value(0).toString();
    if (type != QStringLiteral("table"))
        return QStringLiteral("%1 is a %2, not a table").arg(table, type);

    QSqlQuery info(db);
    info.setForwardOnly(true);
    if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        return isDamage(info.lastError()) ? std::optional(info.lastError().text()) : std::nullopt;
    QStringList present;
    std::optional<QString> refusing;
    while (info.next()) {
        const QString column = info.value(1).toString();
        present.append(column);
        const bool notNull = info.value(3).toLongLong() != 0;
        const bool hasDefault = !info.value(4).isNull();
        const bool primaryKey = info.value(5).toLongLong() != 0;
        if (notNull && !hasDefault && !primaryKey && !refusing && !known.always.contains(column) &&
            !known.later.contains(column))
            refusing = QStringLiteral("table %1 has a column %2 that every new row would lack")
                           .arg(table, column);
    }
    for (const QString& column : known.always)
        if (!present.contains(column))
            return QStringLiteral("table %1 has no column %2").arg(table, column);
    return refusing;
}

// Why the freshly opened file cannot be used, or nothing. Only damage counts: a busy, locked or
// read-only file is a passing state and keeps its data.
std::optional<QString> unusableBecause(QSqlDatabase& db) {
    QSqlQuery check(db);
    check.setForwardOnly(true);
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        if (isDamage(check.lastError())) return check.lastError().text();
        return std::nullopt;
    }
    QStringList problems;
    while (check.next()) problems.append(check.value(0).toString());
    if (check.lastError().isValid() && isDamage(check.lastError())) return check.lastError().text();
    if (!problems.isEmpty() && problems != QStringList{QStringLiteral("ok")})
        return problems.mid(0, 3).join(QStringLiteral("; "));

    const auto& tables = knownTables();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (std::optional<QString> fault = schemaFault(db, it.key(), it.value())) return fault;
    }
    return std::nullopt;
}

// Moves `path` and the journal files beside it out of the way, so that the next open starts an
// empty database and no journal of the old file is replayed into it.
QString setAside(const QString& path) {
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile::rename(path, aside);
    for (const QString& suffix :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFile::exists(path + suffix)) continue;
        QFile::remove(aside + suffix);
        if (!QFile::rename(path + suffix, aside + suffix)) QFile::remove(path + suffix);
    }
    return aside;
}

int nativeCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

QSqlQuery prepared(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw SqlError(query.lastError().text(), nativeCode(query.lastError()));
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) throw SqlError(query.lastError().text(), nativeCode(query.lastError()));
    return query;
}

// Copies `path` and the journal files beside it to `aside`, over an older copy.
bool copyAside(const QString& path, const QString& aside) {
    bool copied = true;
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        QFile::remove(aside + suffix);
        if (QFile::exists(path + suffix))
            copied = QFile::copy(path + suffix, aside + suffix) && copied;
    }
    return copied;
}

}  // namespace

DatabaseApp::DatabaseApp(AppLogger& logger, QString path)
    : m_logger(logger), m_path(std::move(path)), m_hold(std::make_unique<StartHold>()) {}

DatabaseApp::~DatabaseApp() = default;

void DatabaseApp::initialize() {
    StartHold::afterwards(&DatabaseApp::probeDriver);
}

void DatabaseApp::probeDriver() {
    const QString probe = QStringLiteral("app_database_probe");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, probe);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open()) {
            if (auto* logger = AppLogger::current())
                logger->error(QStringLiteral("SQLite is not available: ") + db.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(probe);
}

QCoro::Task<QSqlDatabase> DatabaseApp::database() {
    if (StartHold::held()) co_await m_hold->passed();
    if (m_connection.isEmpty()) {
        const QString path = m_path.isEmpty() ? PlatformService::fileSavingPath(kFileName) : m_path;
        m_path = QFileInfo(path).absoluteFilePath();
        m_connection = kConnectionPrefix + m_path;
    }
    if (!QSqlDatabase::contains(m_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_connection);
        db.setDatabaseName(m_path);
        g_connections.append(m_connection);
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen()) co_return db;
    if (!db.open()) {
        const QString failure = db.lastError().text();
        if (!isDamage(db.lastError()) || !QFile::exists(m_path))
            throw SqlError(QStringLiteral("cannot open %1: %2").arg(m_path, failure));
        startAfresh(db, failure);
    } else if (const std::optional<QString> fault = unusableBecause(db)) {
        startAfresh(db, *fault);
    }
    if (!db.isOpen() && !db.open()) {
        const QString failure = db.lastError().text();
        throw SqlError(QStringLiteral("cannot open %1: %2").arg(m_path, failure));
    }
    co_return db;
}

void DatabaseApp::startAfresh(QSqlDatabase& db, const QString& reason) {
    // Everything in the file is a cache of the backend or the user's own lists; a damaged file
    // would fail every read and save for good, so it is kept aside and the tables start empty.
    db.close();
    const QString aside = setAside(m_path);
    m_logger.warning(QStringLiteral("database: %1 is damaged (%2), kept as %3; starting empty")
                         .arg(m_path, reason, aside));
}

void DatabaseApp::closeAll() {
    for (const QString& name : std::as_const(g_connections)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    g_connections.clear();
    g_keptAside.clear();
}

QCoro::Task<bool> DatabaseApp::checkIfTableExists(QString table) {
    QSqlDatabase db = co_await database();
    const QList<QSqlRecord> rows =
        select(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?;"),
               {text(table)});
    co_return !rows.isEmpty();
}

QCoro::Task<> DatabaseApp::addColumnsIfNotExist(QSqlDatabase db, QString table,
                                                QList<ColumnSpec> columns) {
    try {
        const QStringList existing = columnNames(db, table);
        for (const ColumnSpec& column : columns) {
            if (existing.contains(column.name)) continue;
            QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(table, column.name, column.type);
            if (column.defaultValue) sql += QStringLiteral(" DEFAULT ") + *column.defaultValue;
            execute(db, sql);
        }
    } catch (...) {
        // A migration that cannot run (a read-only file, a full disk) must not cost the user the
        // data that is already there; it is tried again on the next operation.
        logSqlError(QStringLiteral("addColumnsIfNotExist ") + table);
    }
    co_return;
}

void DatabaseApp::execute(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    prepared(db, sql, values);
}

QList<QSqlRecord> DatabaseApp::select(QSqlDatabase& db, const QString& sql,
                                      const QVariantList& values) {
    QSqlQuery query = prepared(db, sql, values);
    QList<QSqlRecord> rows;
    while (query.next()) rows.append(query.record());
    if (query.lastError().isValid())
        throw SqlError(query.lastError().text(), nativeCode(query.lastError()));
    return rows;
}

int DatabaseApp::executeCounting(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    return prepared(db, sql, values).numRowsAffected();
}

qint64 DatabaseApp::insert(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    const QSqlQuery query = prepared(db, sql, values);
    return query.lastInsertId().toLongLong();
}

QStringList DatabaseApp::columnNames(QSqlDatabase& db, const QString& table) {
    QStringList names;
    for (const QSqlRecord& row : select(db, QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

QString DatabaseApp::selectList(QSqlDatabase& db, const QString& table,
                                const QStringList& columns) {
    const QStringList existing = columnNames(db, table);
    QStringList list;
    for (const QString& column : columns)
        list.append(existing.contains(column) ? column : QStringLiteral("NULL AS %1").arg(column));
    return list.join(QStringLiteral(", "));
}

void DatabaseApp::beginTransaction(QSqlDatabase& db) {
    if (!db.transaction()) throw SqlError(db.lastError().text(), nativeCode(db.lastError()));
}

void DatabaseApp::commitTransaction(QSqlDatabase& db) {
    if (db.commit()) return;
    const QString failure = db.lastError().text();
    const int code = nativeCode(db.lastError());
    db.rollback();
    throw SqlError(failure, code);
}

void DatabaseApp::rollbackTransaction(QSqlDatabase& db) {
    db.rollback();
}

QVariant DatabaseApp::text(const QString& value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QJsonValue DatabaseApp::jsonValue(const QSqlRecord& row, const QString& column) {
    const QVariant value = row.value(column);
    if (value.isNull()) return QJsonValue::Null;
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            return QJsonValue(value.toLongLong());
        case QMetaType::Double:
            return QJsonValue(value.toDouble());
        case QMetaType::QString:
            return QJsonValue(value.toString());
        default:
            throw TypeError(QStringLiteral("column \"%1\": unexpected stored value of type %2")
                                .arg(column, QLatin1String(value.typeName())));
    }
}

bool DatabaseApp::storedTrue(const QSqlRecord& row, const QString& column) {
    const QJsonValue value = jsonValue(row, column);
    return value.isDouble() && value.toDouble() == 1;
}

QJsonValue DatabaseApp::decodeJson(const QString& json, const QString& column) {
    // Any kind of value, so that a stored scalar such as "null" decodes too.
    QString reason;
    const std::optional<QJsonValue> value = jsonguard::parseValue(json.toUtf8(), &reason);
    if (!value)
        throw TypeError(QStringLiteral("column \"%1\": not a JSON text (%2)").arg(column, reason));
    return *value;
}

void DatabaseApp::logSqlError(const QString& operation) const {
    m_logger.error(QStringLiteral("SQL ERROR ") + operation + QStringLiteral(": ") +
                   describeCurrentException());
}

void DatabaseApp::reclaimFreeSpace(QSqlDatabase& db) const {
    try {
        const auto pragma = [&db](const char* name) {
            return select(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)))
                .value(0)
                .value(0)
                .toLongLong();
        };
        const qint64 freePages = pragma("freelist_count");
        const qint64 pages = pragma("page_count");
        if (freePages * kReclaimShareDivisor < pages ||
            freePages * pragma("page_size") < kReclaimMinBytes)
            return;
        execute(db, QStringLiteral("VACUUM"));
    } catch (...) {
        m_logger.warning(QStringLiteral("database: cannot give free space back: ") +
                         describeCurrentException());
    }
}

bool DatabaseApp::keepRefusingFileAside(const QString& reason) {
    if (g_keptAside.contains(m_path)) return false;
    g_keptAside.append(m_path);
    const QString aside = m_path + QStringLiteral(".corrupt");
    const bool copied = copyAside(m_path, aside);
    m_logger.warning(
        QStringLiteral("database: %1 is damaged (%2), %3; the tables that refused start empty")
            .arg(m_path, reason,
                 copied ? QStringLiteral("kept as ") + aside
                        : QStringLiteral("no copy could be kept")));
    return true;
}
