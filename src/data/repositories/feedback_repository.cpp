/*
 * Passes feedback work to the backend: the log upload waits only for the user id and then runs
 * detached, so its failure does not reach the caller, while the speed test returns the API's
 * stream directly.
 */
#include "data/repositories/feedback_repository.h"

#include "core/utils/async/detached.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/app_api.h"

QCoro::Task<> FeedBackRepository::sendLogs(QString text) {
    const QString userId = co_await m_deviceInfo.getUserId();
    runDetached(m_api.sendLogs(userId, text), QStringLiteral("feedback_repository sendLogs"));
}

EventStream<SpeedtestResult> FeedBackRepository::runSpeedtest(QString url, QString savePath) {
    return m_api.runSpeedtest(url, savePath);
}

QCoro::Task<QString> FeedBackRepository::getUserTelegram() {
    co_return co_await m_deviceInfo.getUserTelegram();
}
