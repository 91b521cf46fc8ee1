#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "data/datasource/remote/api_request.h"

class HttpClient;
class DioService;

// The devices of an account and the parent account of a device.
class SubaccountApi {
public:
    SubaccountApi(HttpClient& client, DioService& dio);

    // GET /subaccount/<accountId>; one object per device ("device_name", "mac").
    QCoro::Task<QList<QJsonObject>> getSubaccount(QString accountId);
    // GET /parent-info/<userId>; the "parent_mac" the device belongs to, or none.
    QCoro::Task<std::optional<QString>> checkHasParentSubaccount(QString userId);
    // POST /subaccount/add {"parent", "sub_account", "device_name"}.
    QCoro::Task<> addSubaccount(QString userId, QString subAccount, QString deviceName);
    // DELETE /subaccount/<mac>.
    QCoro::Task<> deleteSubaccount(QString mac);

private:
    ApiRequester m_api;
};
