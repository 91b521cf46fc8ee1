#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "data/datasource/remote/event_stream.h"
#include "data/models/app_values.h"

class AppApi;
class DeviceInfoStorage;

// The connection log upload, the speed test download and the user's Telegram name.
class FeedBackRepository {
public:
    FeedBackRepository(AppApi& api, DeviceInfoStorage& deviceInfo)
        : m_api(api), m_deviceInfo(deviceInfo) {}

    // Starts the upload and completes without waiting for it.
    QCoro::Task<> sendLogs(QString text);
    EventStream<SpeedtestResult> runSpeedtest(QString url, QString savePath);
    QCoro::Task<QString> getUserTelegram();

private:
    AppApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
};
