#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>

class AppLogger;
class FeedBackRepository;

// Divides the tunnel core's own log file (xray.log beside the executable, written by the core)
// into one block per connection, keeps it short and sends the block of each ended connection
// to the backend for diagnosis. Owned by the connection state holder: the configuration step of
// an ordinary connect opens a block, the disconnected handling closes it.
class ConnectionLogBlocks {
public:
    static inline const QString kStartMarker = QStringLiteral("=== CONNECTION START ===");
    static inline const QString kEndMarker = QStringLiteral("=== CONNECTION END ===");
    static inline const QString kLogFileName = QStringLiteral("xray.log");
    // Trimming and sending look at this much of the end of the file first.
    static constexpr qint64 kTailBytes = 2 * 1024 * 1024;

    // Hands a block's text to the backend; completes without waiting for the upload.
    using LogSender = std::function<QCoro::Task<>(QString text)>;

    ConnectionLogBlocks(AppLogger& logger, FeedBackRepository& feedback);
    ConnectionLogBlocks(AppLogger& logger, LogSender sender);

    // Trims the file to its last two complete blocks (unless the debug log is on) and opens a
    // new block. Nothing when a block is open already, nothing is written when the core has
    // written no file yet. Never throws.
    QCoro::Task<> startLoggingSession();
    // Closes the open block and sends it with the logger's secrets masked. Never throws.
    QCoro::Task<> stopLoggingSession();

    bool isLoggingSession() const { return m_isLoggingSession; }
    // The developer menu's log switch: the core logs at "debug" and its file is never trimmed.
    bool isDebugLogEnabled() const { return m_isDebugLogEnabled; }
    void setDebugLogEnabled(bool enabled) { m_isDebugLogEnabled = enabled; }

    QString logPath() const;

    // The last two complete blocks of `text` in file order, joined by an empty line; text
    // outside complete blocks is dropped. "" when there is none.
    static QString takeEarlierBlocks(const QString& text);
    // The trimmed text inside the last complete block; "" when there is none or it is empty.
    static QString lastBlockContent(const QString& text);
    // The file's last kTailBytes as UTF-8 (malformed bytes replaced); "" on any failure.
    static QString readTail(const QString& path);

private:
    QCoro::Task<> sendLastConnectionLogs(QString path);

    AppLogger& m_logger;
    LogSender m_sender;
    bool m_isLoggingSession = false;
    bool m_isDebugLogEnabled = false;
};
