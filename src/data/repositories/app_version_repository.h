#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <optional>

#include "data/datasource/remote/event_stream.h"
#include "data/models/update_app_info.h"

class AppApi;
class AppVersionStorage;

// The update check, the installer download and what the last update left behind.
class AppVersionRepository {
public:
    AppVersionRepository(AppApi& api, AppVersionStorage& storage)
        : m_api(api), m_storage(storage) {}

    // Local time.
    QCoro::Task<std::optional<QDateTime>> getLastUpdateDate();
    // Also records now as the update date (not awaited).
    QCoro::Task<> savePreviousAppVersion(QString version);
    QCoro::Task<std::optional<QString>> getPreviousAppVersion();
    QCoro::Task<UpdateAppInfo> checkUpdates();
    // Percentages of the installer download.
    EventStream<int> downloadUpdate(QString savePath, QString url);

private:
    AppApi& m_api;
    AppVersionStorage& m_storage;
};
