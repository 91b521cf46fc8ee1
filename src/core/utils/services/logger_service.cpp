#include "core/utils/services/logger_service.h"

#include <QFile>

#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"

Logger::Logger(AppLogger& logger, Sources sources)
    : m_logger(logger), m_sources(std::move(sources)) {}

QCoro::Task<QString> Logger::userInfo() {
    // Plain statements around each co_await: g++ 12 mishandles co_await inside ?: with
    // temporaries in the other branch.
    QString userId;
    if (m_sources.userId) userId = co_await m_sources.userId();
    QString version;
    if (m_sources.appVersion) version = co_await m_sources.appVersion();
    QString store;
    if (m_sources.installerStore) store = co_await m_sources.installerStore();
    const QString country = m_sources.countryCode ? m_sources.countryCode() : QString();
    const QString email = m_sources.email ? m_sources.email() : QString();

    QString text;
    text += QStringLiteral("\nMAC: ") + userId.section(QLatin1Char('_'), 0, 0);
    text += QStringLiteral("\nPLATFORM: windows");
    text += QStringLiteral("\nAPP VERSION: ") + version;
    text += QStringLiteral("\nCOUNTRY: ") + country;
    text += QStringLiteral("\nEMAIL: ") + (email.isEmpty() ? QStringLiteral("-") : email);
    text += QStringLiteral("\nSTORE: ") + (store.isEmpty() ? QStringLiteral("-") : store);
    text += QLatin1Char('\n');
    co_return text;
}

QString Logger::formatEntryTime(const QDateTime& time) {
    // Our clock has millisecond resolution, so the microsecond digits are always zero and omitted.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QCoro::Task<QString> Logger::getFullLog() {
    QString text = co_await userInfo();
    text += QLatin1Char('\n');
    // Entries were masked when written, but a secret is often learned only after it was first
    // logged (a configuration's credentials, a token in a reply): mask again with every secret
    // known now.
    QStringList lines;
    for (const LogEntry& entry : m_logger.history()) {
        lines << formatEntryTime(entry.time) + QLatin1Char(' ') + entry.kind + QLatin1Char(' ') +
                     m_logger.mask(entry.message) + QLatin1Char(' ') +
                     m_logger.mask(entry.stackTrace);
    }
    text += lines.join(QLatin1Char('\n'));
    text += QLatin1Char('\n');
    text += co_await getXrayLog();
    co_return text;
}

QCoro::Task<QString> Logger::getXrayLog() {
    QFile file(PlatformService::fileSavingPath(QStringLiteral("xray.log")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) co_return QString();
    // The core logs its configuration's credentials now and then: mask like the history.
    co_return QStringLiteral("==========XRAY LOGS==========\n") +
        m_logger.mask(QString::fromUtf8(file.readAll()));
}

QCoro::Task<std::optional<QString>> Logger::getLogFile() {
    QString failure;
    try {
        const QString path = PlatformService::fileSavingPath(QStringLiteral("app_logs.txt"));
        const QString text = co_await getFullLog();
        writeFileAtomicallyOrThrow(path, text.toUtf8());
        co_return path;
    } catch (...) {
        failure = describeCurrentException();
    }
    m_logger.error(QStringLiteral("logger_service getLogFile error: ") + failure +
                   QStringLiteral("."));
    co_return std::nullopt;
}
