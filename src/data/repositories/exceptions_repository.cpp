/*
 * Keeps split-tunnel rules in two places: application rules go to the local database, domain rules
 * to the backend under the user id read from device storage before each request. The outbound
 * chooses which set of rules a call works on. None of these methods touches m_exceptionList, so
 * after a change the caller has to pass the new joined list to setExceptionList() itself.
 */
#include "data/repositories/exceptions_repository.h"

#include <QJsonObject>
#include <algorithm>
#include <stdexcept>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/remote/app_api.h"

ExceptionsRepository::ExceptionsRepository(AppApi& api, DeviceInfoStorage& deviceInfo,
                                           AppExceptionsDatabase& database,
                                           ExceptionsStorage& storage, AppLogger& logger)
    : m_api(api),
      m_deviceInfo(deviceInfo),
      m_database(database),
      m_storage(storage),
      m_logger(logger) {}

QCoro::Task<QList<AppExceptionModel>> ExceptionsRepository::getPlatformApps() {
    QString failure;
    try {
        // Without a source this throws on purpose, so a missing inspector takes the same path as a
        // failing one: logged below and answered with an empty list. Callers therefore cannot tell
        // a failure from a system with no applications.
        if (!m_platformApps) throw std::runtime_error("application inspector not available");
        const QList<QVariantMap> replies = co_await m_platformApps();
        // The sort below is stable, so applications with equal names keep the order in which the
        // inspector gave them.
        QList<AppExceptionModel> apps;
        for (const QVariantMap& reply : replies)
            apps.append(AppExceptionModel::fromJson(QJsonObject::fromVariantMap(reply)));
        // QString's operator< compares UTF-16 code units: "Zeta" sorts before "beta".
        std::stable_sort(
            apps.begin(), apps.end(),
            [](const AppExceptionModel& a, const AppExceptionModel& b) { return a.name < b.name; });
        co_return apps;
    } catch (...) {
        // The text has to be taken inside the handler, while the exception is still the current
        // one.
        failure = describeCurrentException();
    }
    m_logger.error(QStringLiteral("exceptions_repository getRunningProcesses error: ") + failure);
    co_return QList<AppExceptionModel>();
}

QCoro::Task<QList<AppExceptionModel>> ExceptionsRepository::getDefaultDirectApps() {
    co_return QList<AppExceptionModel>();
}

QCoro::Task<QList<AppExceptionModel>> ExceptionsRepository::getSavedApps(
    ExceptionOutboundType outbound) {
    co_return co_await m_database.getSavedApps(outbound);
}

// The list is taken by value so that the coroutine owns it: the loop holds references into it
// across each suspension, when a caller's temporary could already be gone. An empty list writes
// nothing.
QCoro::Task<> ExceptionsRepository::addApps(QList<AppExceptionModel> apps,
                                            ExceptionOutboundType outbound) {
    for (const AppExceptionModel& app : apps) co_await m_database.saveAppException(app, outbound);
}

QCoro::Task<> ExceptionsRepository::deleteApp(AppExceptionModel app,
                                              ExceptionOutboundType outbound) {
    // Only the identifier and the outbound are passed on, so the other fields of `app` play no
    // part in the removal.
    co_await m_database.removeAppException(app.appIdentifier, outbound);
}

QCoro::Task<> ExceptionsRepository::deleteAllApps(ExceptionOutboundType outbound) {
    co_await m_database.clearData(outbound);
}

QCoro::Task<QList<DomainExceptionModel>> ExceptionsRepository::getDomains(
    ExceptionOutboundType outbound) {
    const QString userId = co_await m_deviceInfo.getUserId();
    const QString outboundName = enumName(outbound);
    co_return co_await m_api.getExceptionsDomains(userId, outboundName);
}

QCoro::Task<DomainExceptionModel> ExceptionsRepository::addDomain(DomainExceptionModel domain,
                                                                  ExceptionOutboundType outbound) {
    const QString userId = co_await m_deviceInfo.getUserId();
    const QString outboundName = enumName(outbound);
    // The backend is asked first: if the request throws, no rule is returned, so the caller does
    // not end up holding one without a backend id.
    const qint64 id = co_await m_api.addExceptionsDomain(userId, domain.name, outboundName);
    co_return domain.copyWith(id);
}

QCoro::Task<> ExceptionsRepository::deleteDomain(DomainExceptionModel domain) {
    const QString userId = co_await m_deviceInfo.getUserId();
    // Deletion goes by id, so the rule must come from getDomains() or addDomain(); one built
    // locally does not carry the backend's id.
    co_await m_api.deleteExceptionsDomain(userId, domain.id);
}

QCoro::Task<> ExceptionsRepository::deleteAllDomains(ExceptionOutboundType outbound) {
    const QString userId = co_await m_deviceInfo.getUserId();
    const QString outboundName = enumName(outbound);
    co_await m_api.deleteAllExceptionsDomains(userId, outboundName);
}

QCoro::Task<> ExceptionsRepository::deleteService(ServiceExceptionModel) {
    co_return;
}

QCoro::Task<> ExceptionsRepository::saveHaveAppScanConsent() {
    co_await m_storage.saveHaveAppScanConsent();
}
