#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonValue>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

class AppLogger;
class StartHold;

// A statement, a transaction or the opening of the database failed; the text is SQLite's.
class SqlError : public std::runtime_error {
public:
    // SQLite's primary result code of a refused row: a constraint, a trigger's RAISE, a value
    // of another type in a STRICT column.
    static constexpr int kConstraint = 19;
    // SQLite's primary result code of a write the disk (or the file's size limit) had no room for.
    static constexpr int kFull = 13;

    explicit SqlError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_code(code) {}

    // SQLite's result code (possibly an extended one), 0 when none is known.
    int code() const { return m_code; }
    // The statement ran, but the table refused the row.
    bool isRefusal() const { return (m_code & 0xff) == kConstraint; }
    // The write found no room: trying again cannot succeed until space is freed.
    bool isDiskFull() const { return (m_code & 0xff) == kFull; }

private:
    int m_code = 0;
};

// A column that later versions added to a table.
struct ColumnSpec {
    QString name;
    QString type;  // may carry its own default, such as "INTEGER DEFAULT 0"
    std::optional<QString> defaultValue;
};

// The base of the table classes: the one SQLite database "app_database.db" beside the
// executable. All table objects of one file share one connection, opened by the first table
// operation and kept open. Everything runs on the main thread; a save of several rows is one
// transaction; table and column names come only from the classes' constants and every value is
// a bound parameter.
class DatabaseApp {
public:
    static inline const QString kFileName = QStringLiteral("app_database.db");

    // `path` empty: "app_database.db" in the executable's folder, resolved at first use.
    explicit DatabaseApp(AppLogger& logger, QString path = {});
    virtual ~DatabaseApp();
    DatabaseApp(const DatabaseApp&) = delete;
    DatabaseApp& operator=(const DatabaseApp&) = delete;

    // Once at start-up, before any table is used: makes sure the SQLite driver loads by opening
    // and closing an in-memory database (once the start hold ends, when one is on).
    static void initialize();

    // The open database (after the start hold, when one is on, see StartHold); throws SqlError
    // when the file cannot be opened. A file that turns out damaged when it is opened (not a
    // database, failing SQLite's quick check, or a table lacking a column every version had) is
    // kept as "<name>.corrupt" and an empty database takes its place.
    QCoro::Task<QSqlDatabase> database();
    QCoro::Task<bool> checkIfTableExists(QString table);
    // Adds each column the table lacks, in list order. The first failure is logged and ends the
    // step: the read or save that asked for it goes on with the columns there are.
    QCoro::Task<> addColumnsIfNotExist(QSqlDatabase db, QString table, QList<ColumnSpec> columns);

    // Closes every shared connection, so the next operation opens the file again as a new start
    // would (tests, and a process that must let go of the file).
    static void closeAll();

protected:
    // Runs one statement with its values bound in order; throws SqlError.
    static void execute(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    static QList<QSqlRecord> select(QSqlDatabase& db, const QString& sql,
                                    const QVariantList& values = {});
    static qint64 insert(QSqlDatabase& db, const QString& sql, const QVariantList& values);
    // Runs one statement and answers how many rows it changed.
    static int executeCounting(QSqlDatabase& db, const QString& sql,
                               const QVariantList& values = {});
    static QStringList columnNames(QSqlDatabase& db, const QString& table);
    // A select list of `columns` in which a column the table lacks (a migration that could not
    // add it) reads as NULL, so the rows that are there can still be read.
    static QString selectList(QSqlDatabase& db, const QString& table, const QStringList& columns);

    // Runs `body` in one transaction: all of it is kept or none of it.
    template <typename Body>
    static void inTransaction(QSqlDatabase& db, Body&& body);

    // A text value for binding: never NULL (a null QString would bind as NULL).
    static QVariant text(const QString& value);
    static QVariant flag(bool value) { return QVariant::fromValue<qint64>(value ? 1 : 0); }
    static QVariant integer(qint64 value) { return QVariant::fromValue(value); }
    static QVariant nullValue() { return QVariant(); }
    // The row value under `column` as JSON (integer, real, text or null).
    static QJsonValue jsonValue(const QSqlRecord& row, const QString& column);
    // True exactly when the stored value is the number 1.
    static bool storedTrue(const QSqlRecord& row, const QString& column);
    // Decodes a JSON text of any value (a plan may be stored as "null").
    static QJsonValue decodeJson(const QString& text, const QString& column);

    // Logs "SQL ERROR <operation>: <failure>" for the exception being handled.
    void logSqlError(const QString& operation) const;

    // After a write that freed much of the file (a long list replaced by a short one), gives
    // the free pages back to the file system. A failure (a full disk) is logged; the data is
    // already saved.
    void reclaimFreeSpace(QSqlDatabase& db) const;

    // A sound file whose tables refuse what this version writes: keeps a copy of it as
    // "<name>.corrupt" and answers true, at most once per path and start (until closeAll), so a
    // table that keeps refusing after its rebuild is not copied again and again. The caller
    // rebuilds its tables and repeats the write.
    bool keepRefusingFileAside(const QString& reason);

    AppLogger& m_logger;

private:
    static void probeDriver();
    void startAfresh(QSqlDatabase& db, const QString& reason);
    static void beginTransaction(QSqlDatabase& db);
    static void commitTransaction(QSqlDatabase& db);
    static void rollbackTransaction(QSqlDatabase& db);

    QString m_path;
    QString m_connection;  // empty until the first operation opened the file
    std::unique_ptr<StartHold> m_hold;
};

template <typename Body>
void DatabaseApp::inTransaction(QSqlDatabase& db, Body&& body) {
    beginTransaction(db);
    try {
        body();
    } catch (...) {
        rollbackTransaction(db);
        throw;
    }
    commitTransaction(db);
}
