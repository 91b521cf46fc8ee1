#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class Clock;

// One record of the shared logger's history.
struct LogEntry {
    QDateTime time;
    QString kind;        // level name ("debug", "error", ...) or record kind ("bloc-create", ...)
    QString message;     // already masked
    QString stackTrace;  // already masked; empty when none
};

// Console line format: "HH:mm:ss.S", two blanks, the message; a message of several lines
// prints each line on its own console line; an empty line follows.
class MyColoredLoggerFormatter {
public:
    static QString format(const QDateTime& time, const QString& message);
};

// Removes identifiers, codes, tokens and secrets from text before it is stored or printed.
class SecretMasker {
public:
    static inline const QString kMask = QStringLiteral("***");

    SecretMasker();
    // A value that must never be written (a device id, a token, the client secret...).
    // Values shorter than four characters are ignored: masking them would garble every line.
    void addSecret(const QString& value);
    QString mask(QString text) const;

private:
    QSet<QString> m_secrets;
};

// The shared logger: one instance for the whole app logic. Keeps the most recent entries for
// the diagnostics export and echoes each line to the console.
class AppLogger : public QObject {
    Q_OBJECT
public:
    struct Settings {
        bool enabled = true;
        bool useConsole = true;
        bool useHistory = true;
        int maxHistoryItems = 1000;
    };

    explicit AppLogger(Settings settings, QObject* parent = nullptr);
    AppLogger() : AppLogger(Settings{}) {}
    ~AppLogger() override;

    void verbose(const QString& message) { log(QStringLiteral("verbose"), message); }
    void debug(const QString& message) { log(QStringLiteral("debug"), message); }
    void info(const QString& message) { log(QStringLiteral("info"), message); }
    void warning(const QString& message) { log(QStringLiteral("warning"), message); }
    void error(const QString& message, const QString& stackTrace = {}) {
        log(QStringLiteral("error"), message, stackTrace);
    }
    void critical(const QString& message, const QString& stackTrace = {}) {
        log(QStringLiteral("critical"), message, stackTrace);
    }
    void log(const QString& kind, const QString& message, const QString& stackTrace = {});

    QList<LogEntry> history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

    void addSecret(const QString& value) { m_masker.addSecret(value); }
    QString mask(const QString& text) const { return m_masker.mask(text); }

    // Where console lines go (stdout by default); tests capture them here.
    void setConsoleSink(std::function<void(const QString&)> sink) {
        m_consoleSink = std::move(sink);
    }

    // The locator's shared logger, for code that has none of its own (escaped failures of
    // detached tasks, static services); none before the locator has one.
    static AppLogger* current();

Q_SIGNALS:
    void entryAdded(const LogEntry& entry);

private:
    Settings m_settings;
    SecretMasker m_masker;
    QList<LogEntry> m_history;
    std::function<void(const QString&)> m_consoleSink;
};
