#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QVariantMap>
#include <functional>

#include "data/models/exception_models.h"

class AppApi;
class AppLogger;
class DeviceInfoStorage;
class AppExceptionsDatabase;
class ExceptionsStorage;

// The split-tunnel rules: applications in the local database, domains on the backend, and the
// joined rule list the connection engine reads when it builds the tunnel configuration.
class ExceptionsRepository {
public:
    // Where the running applications come from: the application inspector's answer, one
    // text-keyed map per application.
    using PlatformAppsSource = std::function<QCoro::Task<QList<QVariantMap>>()>;

    ExceptionsRepository(AppApi& api, DeviceInfoStorage& deviceInfo,
                         AppExceptionsDatabase& database, ExceptionsStorage& storage,
                         AppLogger& logger);

    // A copy, so a reader never sees a later replacement half-done.
    QList<ExceptionModel> exceptionList() const { return m_exceptionList; }
    // Replaced whole by the split-tunnel state whenever its lists change.
    void setExceptionList(QList<ExceptionModel> rules) { m_exceptionList = std::move(rules); }

    void setPlatformAppsSource(PlatformAppsSource source) { m_platformApps = std::move(source); }

    // Sorted by name in code-unit order; empty (and logged) on any failure.
    QCoro::Task<QList<AppExceptionModel>> getPlatformApps();
    // There are no built-in direct applications.
    QCoro::Task<QList<AppExceptionModel>> getDefaultDirectApps();
    QCoro::Task<QList<AppExceptionModel>> getSavedApps(ExceptionOutboundType outbound);
    // Saved one after another; the first failure stops the rest (earlier ones stay saved).
    QCoro::Task<> addApps(QList<AppExceptionModel> apps, ExceptionOutboundType outbound);
    QCoro::Task<> deleteApp(AppExceptionModel app, ExceptionOutboundType outbound);
    QCoro::Task<> deleteAllApps(ExceptionOutboundType outbound);

    QCoro::Task<QList<DomainExceptionModel>> getDomains(ExceptionOutboundType outbound);
    // The rule with the id the backend gave it.
    QCoro::Task<DomainExceptionModel> addDomain(DomainExceptionModel domain,
                                                ExceptionOutboundType outbound);
    QCoro::Task<> deleteDomain(DomainExceptionModel domain);
    QCoro::Task<> deleteAllDomains(ExceptionOutboundType outbound);
    // Nothing creates service rules on this platform, so there is nothing to remove.
    QCoro::Task<> deleteService(ServiceExceptionModel service);

    QCoro::Task<> saveHaveAppScanConsent();

private:
    AppApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
    AppExceptionsDatabase& m_database;
    ExceptionsStorage& m_storage;
    AppLogger& m_logger;
    QList<ExceptionModel> m_exceptionList;
    PlatformAppsSource m_platformApps;
};
