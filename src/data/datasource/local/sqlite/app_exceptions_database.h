#pragma once

#include <QList>

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/exception_models.h"

// The two split-tunnel application lists: applications that go past the tunnel (direct) and
// through it (proxy), one table each.
class AppExceptionsDatabase : public DatabaseApp {
public:
    static inline const QString kDirectTable = QStringLiteral("app_exceptions_direct");
    static inline const QString kProxyTable = QStringLiteral("app_exceptions_proxy");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kName = QStringLiteral("name");
    static inline const QString kAppIdentifier = QStringLiteral("app_identifier");
    static inline const QString kOutbound = QStringLiteral("outbound");
    static inline const QString kIcon = QStringLiteral("icon");
    // What earlier versions called the executable column.
    static inline const QString kLegacyExe = QStringLiteral("exe");

    using DatabaseApp::DatabaseApp;

    static const QString& tableFor(ExceptionOutboundType outbound);

    QCoro::Task<> createAppExceptionsTable();
    QCoro::Task<QList<AppExceptionModel>> getSavedApps(ExceptionOutboundType outbound);
    // Each save adds a row, even for an application already in the list.
    QCoro::Task<> saveAppException(AppExceptionModel model, ExceptionOutboundType outbound);
    QCoro::Task<> removeAppException(QString appIdentifier, ExceptionOutboundType outbound);
    // Empties the list; completes without waiting for the deletion.
    QCoro::Task<> clearData(ExceptionOutboundType outbound);
    QCoro::Task<> migrateExeToAppIdentifier();

private:
    QCoro::Task<> _createTable(ExceptionOutboundType outbound);
    QCoro::Task<> _migrateTable(QSqlDatabase db, QString table);
    QCoro::Task<> deleteAll(QString table);
};
