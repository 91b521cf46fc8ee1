#include "data/tunnel_config/connection_log_blocks.h"

#include <QFile>
#include <QStringList>

#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "data/repositories/feedback_repository.h"

namespace {

QString readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppException(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(bytes);
}

// Left in the system's cache, not forced to the disk: the core appends its own lines to this
// file unsynced right after, so a sync here would keep nothing safer, and it would hold up the
// press between the configuration's arrival and the core's start.
void writeWholeFile(const QString& path, const QString& text) {
    writeFileAtomicallyOrThrow(path, text.toUtf8(), {.durability = Durability::Unsynced});
}

void appendToFile(const QString& path, const QString& text) {
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw AppException(QStringLiteral("cannot append to %1: %2").arg(path, file.errorString()));
}

}  // namespace

ConnectionLogBlocks::ConnectionLogBlocks(AppLogger& logger, FeedBackRepository& feedback)
    : ConnectionLogBlocks(logger, [&feedback](QString text) { return feedback.sendLogs(text); }) {}

ConnectionLogBlocks::ConnectionLogBlocks(AppLogger& logger, LogSender sender)
    : m_logger(logger), m_sender(std::move(sender)) {}

QString ConnectionLogBlocks::logPath() const {
    return PlatformService::fileSavingPath(kLogFileName);
}

QCoro::Task<> ConnectionLogBlocks::startLoggingSession() {
    if (m_isLoggingSession) co_return;
    try {
        m_isLoggingSession = true;
        const QString path = logPath();
        if (!QFile::exists(path)) co_return;
        const QString opening = QLatin1Char('\n') + kStartMarker + QLatin1Char('\n');
        if (m_isDebugLogEnabled) {
            appendToFile(path, opening);
        } else {
            QString blocks = takeEarlierBlocks(readTail(path));
            if (blocks.isEmpty()) blocks = takeEarlierBlocks(readWholeFile(path));
            writeWholeFile(path, blocks + opening);
        }
    } catch (...) {
        m_isLoggingSession = false;
        m_logger.error(QStringLiteral("v2ray_cubit startLoggingSession ") +
                       describeCurrentException());
    }
}

QCoro::Task<> ConnectionLogBlocks::stopLoggingSession() {
    if (!m_isLoggingSession) co_return;
    QString path;
    try {
        m_isLoggingSession = false;
        path = logPath();
        if (!QFile::exists(path)) co_return;
        appendToFile(path, kEndMarker + QLatin1Char('\n'));
    } catch (...) {
        m_logger.error(QStringLiteral("v2ray_cubit stopLoggingSession ") +
                       describeCurrentException());
        co_return;
    }
    co_await sendLastConnectionLogs(path);
}

QCoro::Task<> ConnectionLogBlocks::sendLastConnectionLogs(QString path) {
    try {
        QString content = lastBlockContent(readTail(path));
        if (content.isEmpty()) content = lastBlockContent(readWholeFile(path));
        if (content.isEmpty()) co_return;
        // The core writes its configuration's credentials into its log now and then: the block
        // leaves with every secret known by now masked, as the user's own export does.
        co_await m_sender(m_logger.mask(content));
    } catch (...) {
        m_logger.error(QStringLiteral("v2ray_cubit _sendLastConnectionLogs ") +
                       describeCurrentException());
    }
}

QString ConnectionLogBlocks::takeEarlierBlocks(const QString& text) {
    QStringList blocks;
    qsizetype p = text.size();
    // A block that starts the text leaves nothing before it to search (and a negative start
    // would mean "from the end" to QString).
    while (blocks.size() < 2 && p >= 0) {
        const qsizetype end = text.lastIndexOf(kEndMarker, p);
        if (end < 0) break;
        const qsizetype start = text.lastIndexOf(kStartMarker, end);
        if (start < 0) break;
        blocks.prepend(text.mid(start, end + kEndMarker.size() - start));
        p = start - 1;
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QString ConnectionLogBlocks::lastBlockContent(const QString& text) {
    const qsizetype end = text.lastIndexOf(kEndMarker);
    if (end < 0) return {};
    const qsizetype start = text.lastIndexOf(kStartMarker, end);
    if (start < 0) return {};
    const qsizetype contentStart = start + kStartMarker.size();
    if (contentStart >= end) return {};
    return text.mid(contentStart, end - contentStart).trimmed();
}

QString ConnectionLogBlocks::readTail(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 length = file.size();
    if (length < 1) return {};
    if (!file.seek(std::max<qint64>(0, length - kTailBytes))) return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return {};
    return QString::fromUtf8(bytes);
}
