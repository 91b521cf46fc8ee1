/*
 * Joins the update calls of AppApi with the locally stored version and update date. The check and
 * the download go to the backend, while the previous version and the date come from the storage.
 */
#include "data/repositories/app_version_repository.h"

#include "core/utils/async/detached.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/remote/app_api.h"

QCoro::Task<std::optional<QDateTime>> AppVersionRepository::getLastUpdateDate() {
    const std::optional<qint64> ms = co_await m_storage.getUpdateAppDate();
    if (!ms) co_return std::nullopt;
    // The storage keeps milliseconds since the epoch, hence the conversion.
    co_return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

QCoro::Task<> AppVersionRepository::savePreviousAppVersion(QString version) {
    // Started before the version is written and not waited for, so this task can end while the
    // date is still being saved.
    runDetached(m_storage.saveUpdateAppDate(),
                QStringLiteral("app_version_repository saveUpdateAppDate"));
    co_await m_storage.savePreviousAppVersion(version);
}

QCoro::Task<std::optional<QString>> AppVersionRepository::getPreviousAppVersion() {
    co_return co_await m_storage.getPreviousAppVersion();
}

QCoro::Task<UpdateAppInfo> AppVersionRepository::checkUpdates() {
    co_return co_await m_api.checkCurrentAppVersion();
}

EventStream<int> AppVersionRepository::downloadUpdate(QString savePath, QString url) {
    return m_api.downloadUpdate(savePath, url);
}
