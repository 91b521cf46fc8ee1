#pragma once

#include <QList>

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/server_model.h"

// The last server list of each account. A location appears at most once in an account's list;
// different accounts (a guest and a signed-in user on one machine) keep their own lists.
class SubscriptionServersDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("servers");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kAccountId = QStringLiteral("account_id");
    static inline const QString kName = QStringLiteral("name");
    static inline const QString kNameTranslations = QStringLiteral("name_translations");
    static inline const QString kLocation = QStringLiteral("location");
    static inline const QString kServerType = QStringLiteral("server_type");
    static inline const QString kIp = QStringLiteral("ip");
    static inline const QString kDistance = QStringLiteral("distance");
    static inline const QString kSpeed = QStringLiteral("speed");
    static inline const QString kIcon = QStringLiteral("icon");
    static inline const QString kIsAvailable = QStringLiteral("is_available");
    // The table the account ids refer to.
    static inline const QString kAccountsTable = QStringLiteral("subscription_info");
    // Used only while the table is rebuilt.
    static inline const QString kRebuildTable = QStringLiteral("servers_rebuild");

    using DatabaseApp::DatabaseApp;

    QCoro::Task<> createServersTable();
    // Replaces the account's whole list, or changes nothing.
    QCoro::Task<> saveServers(QString accountId, QList<ServerModel> servers);
    // In the order they were saved; empty for an account without rows.
    QCoro::Task<QList<ServerModel>> getCachedServers(QString accountId);
    // Adds the columns later versions introduced.
    QCoro::Task<> _migrateServersTable(QSqlDatabase db);
    // Makes (account, location) unique, dropping duplicate rows of earlier versions.
    QCoro::Task<> _ensureUniqueConstraintOnLocation(QSqlDatabase db);

private:
    static QString createStatement(const QString& table);
    static bool hasUniqueIndexOn(QSqlDatabase& db, const QStringList& columns);
    static void rebuildTable(QSqlDatabase& db);
};
