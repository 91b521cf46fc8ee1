/*
 * Lists, adds and deletes the devices tied to an account and looks up a device's parent. The two
 * lookups parse their replies, while the two changes return nothing and signal failure by
 * throwing. No list is cached here, so a caller that has added or deleted a device must fetch
 * again to see the change.
 */
#include "data/datasource/remote/subaccount_api.h"

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"

SubaccountApi::SubaccountApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("subaccount_api")) {}

QCoro::Task<QList<QJsonObject>> SubaccountApi::getSubaccount(QString accountId) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/subaccount/") + apiurl::segment(accountId)));
    ApiOperation operation{QStringLiteral("getSubaccount"),
                           QStringLiteral("Failed to fetch Subaccount: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    QList<QJsonObject> devices;
    // Checks only that the elements can be read as objects and passes them on unparsed; reading
    // their fields is left to the caller. An exception on one element abandons the whole list.
    for (const QJsonValue& element : replyArray(response, operation.logName))
        devices << JsonReader::fromValue(element, "Subaccount").object();
    co_return devices;
}

QCoro::Task<std::optional<QString>> SubaccountApi::checkHasParentSubaccount(QString userId) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/parent-info/") + apiurl::segment(userId)));
    ApiOperation operation{QStringLiteral("checkHasParentSubaccount"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    // Having no parent is a normal answer, so the field is read as optional and the caller gets
    // none instead of an error.
    co_return JsonReader(replyObject(response, operation.logName), "ParentInfo")
        .maybeString(QStringLiteral("parent_mac"));
}

QCoro::Task<> SubaccountApi::addSubaccount(QString userId, QString subAccount, QString deviceName) {
    // The direction matters: "parent" is the account that gains the device and "sub_account" is
    // the device being added. Both are plain strings, so swapped arguments would compile.
    const QJsonObject body{{QStringLiteral("parent"), userId},
                           {QStringLiteral("sub_account"), subAccount},
                           {QStringLiteral("device_name"), deviceName}};
    HttpRequest request = makeApiRequest("POST", apiurl::backend(QStringLiteral("/subaccount/add")),
                                         HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("addSubaccount"),
                           QStringLiteral("Failed to add subaccount: ")};
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<> SubaccountApi::deleteSubaccount(QString mac) {
    // The device is identified by the path alone; the request names no parent account and has no
    // body.
    HttpRequest request = makeApiRequest(
        "DELETE", apiurl::backend(QStringLiteral("/subaccount/") + apiurl::segment(mac)));
    ApiOperation operation{QStringLiteral("deleteSubaccount"),
                           QStringLiteral("Unexpected error: ")};
    co_await m_api.send(std::move(request), operation);
}
