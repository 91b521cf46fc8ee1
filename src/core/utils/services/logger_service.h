#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLogger;

// Turns the shared logger's history into the diagnostics sent to support: the user-info
// header, the history and the tunnel core's own log, written to "app_logs.txt".
class Logger {
public:
    // Where the header's values come from. The account, device and subscription repositories
    // supply them; an empty function means "not known".
    struct Sources {
        std::function<QCoro::Task<QString>()> userId;
        std::function<QCoro::Task<QString>()> appVersion;
        std::function<QCoro::Task<QString>()> installerStore;
        std::function<QString()> countryCode;
        std::function<QString()> email;
    };

    Logger(AppLogger& logger, Sources sources);

    QCoro::Task<QString> userInfo();
    QCoro::Task<QString> getFullLog();
    QCoro::Task<QString> getXrayLog();
    // Writes the export to "app_logs.txt" beside the executable; none on failure (logged).
    QCoro::Task<std::optional<QString>> getLogFile();

    static QString formatEntryTime(const class QDateTime& time);

private:
    AppLogger& m_logger;
    Sources m_sources;
};
