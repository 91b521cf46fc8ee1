#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

class SecretMatcher;

// Removes identifiers, codes, tokens and secrets from text before it is stored or printed.
//
// What it keeps is bounded: a value of the app's own (addSecret) and one read from a request or
// a reply (learnSecret) are kept apart, each among the most recent values up to a count and a
// size, so a reply full of credential members can neither grow the masker without end nor push
// out a token. The values that stand for the whole run (the build's secrets, the device's and
// the account's ids: pinSecret) are kept apart again, so that no number of sign-ins and
// connections pushes them out. Masking a text finds every kept value in one pass over the text, so
// its cost does not grow with the number of values kept. A value kept is masked from the next
// text on; the matcher of every value is made again on the thread pool, and until it is done a
// small one of the values kept since the last one finds those, so keeping a value costs about
// what the values kept since then do, not what all of them do.
class SecretMasker {
public:
    static inline const QString kMask = QStringLiteral("***");
    // Values shorter than this are not kept: masking them everywhere would garble every line.
    static constexpr qsizetype kMinSecretLength = 4;
    // Longer values are not kept (the key-based masking still hides them in JSON, queries and
    // authorization headers); a sign-in token is about 1-2 KB.
    static constexpr qsizetype kMaxSecretLength = 8 * 1024;
    // The app's own values: a few per sign-in and per connection.
    static constexpr qsizetype kMaxOwnSecrets = 256;
    // Values read from requests and replies.
    static constexpr qsizetype kMaxLearnedSecrets = 512;
    // Values kept for the whole run: the build's few secrets and the ids of the device and the
    // accounts it signs in to.
    static constexpr qsizetype kMaxPinnedSecrets = 64;
    // Characters of each of the kinds together.
    static constexpr qsizetype kMaxCharacters = 64 * 1024;
    // Credentials of tunnel configurations masked after their member names.
    static constexpr qsizetype kMaxCredentials = 64;

    SecretMasker();
    ~SecretMasker();
    SecretMasker(const SecretMasker&) = delete;
    SecretMasker& operator=(const SecretMasker&) = delete;

    // A value of the app's own that must never be written (a device id, a token, the client
    // secret...). Adding a kept value again makes it the most recent.
    void addSecret(const QString& value);
    // The same for a value that stands for the whole run: the build's secrets, the device's and
    // the account's ids. No number of values added or learned after it pushes it out.
    void pinSecret(const QString& value);
    // A value found under a credential name in a request or a reply.
    void learnSecret(const QString& value);
    // A credential of the tunnel configuration under its member name ("short_id", "password"):
    // masked wherever it appears like addSecret, and, whatever its length, wherever it is the
    // value written after its name ("short_id: a1", "sid=a1", "password:pw1;").
    void addCredential(const QString& key, const QString& value);
    QString mask(QString text) const;

    // How many values of each kind are kept now.
    qsizetype pinnedCount() const;
    qsizetype ownCount() const;
    qsizetype learnedCount() const;

private:
    class RecentValues;
    struct MatcherBuild;
    struct Credential {
        // The member's names in lower case, without "_" and "-": its own and the other names
        // it goes by.
        QStringList names;
        QString value;
    };

    void keep(RecentValues& kind, const QString& value);
    // Takes a finished full matcher and makes the small one of the values kept since again.
    void updateMatchers() const;
    QString maskKeptValues(const QString& text) const;
    QString maskCredentialsAfterKeys(const QString& text) const;

    std::unique_ptr<RecentValues> m_pinned;
    std::unique_ptr<RecentValues> m_own;
    std::unique_ptr<RecentValues> m_learned;
    QList<Credential> m_credentials;  // oldest first
    // The texts the kept values are found by, each with how many kinds keep it.
    QHash<QString, int> m_matched;
    quint64 m_seq = 0;  // of the value added last
    // The matcher of the values kept when the value `m_matcherSeq` was added, and the one being
    // made on the pool.
    mutable std::shared_ptr<const SecretMatcher> m_matcher;
    mutable quint64 m_matcherSeq = 0;
    mutable std::shared_ptr<MatcherBuild> m_build;
    // The values added after `m_matcherSeq`; made again on the first mask after a change.
    mutable std::unique_ptr<SecretMatcher> m_recent;
    mutable bool m_recentStale = false;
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
    void pinSecret(const QString& value) { m_masker.pinSecret(value); }
    void learnSecret(const QString& value) { m_masker.learnSecret(value); }
    void addCredential(const QString& key, const QString& value) {
        m_masker.addCredential(key, value);
    }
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
