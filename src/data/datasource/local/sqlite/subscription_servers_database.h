#pragma once

#include <QList>

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/server_model.h"

// The last server list of each account. A location appears at most once in an account's list;
// different accounts (a guest and a signed-in user on one machine) keep their own lists. Each
// distinct flag picture is stored once, in "server_flags", and a row names it by "flag_id"; its
// own "icon" stays empty then, so a reader that knows only "icon" still reads every row.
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
    static inline const QString kFlagId = QStringLiteral("flag_id");
    // The flags the rows name: "id" and the picture in "icon".
    static inline const QString kFlagsTable = QStringLiteral("server_flags");
    // The table the account ids refer to.
    static inline const QString kAccountsTable = QStringLiteral("subscription_info");
    // Used only while the table is rebuilt.
    static inline const QString kRebuildTable = QStringLiteral("servers_rebuild");

    using DatabaseApp::DatabaseApp;

    QCoro::Task<> createServersTable();
    // Replaces the account's whole list, or changes nothing. Tables that refuse a list this
    // version's own tables take are damage: the file is copied aside, the server tables are
    // made anew and the list is saved into them (once per start).
    QCoro::Task<> saveServers(QString accountId, QList<ServerModel> servers);
    // In the order they were saved; empty for an account without rows.
    QCoro::Task<QList<ServerModel>> getCachedServers(QString accountId);
    // Adds the columns later versions introduced.
    QCoro::Task<> _migrateServersTable(QSqlDatabase db);
    // Makes (account, location) unique, dropping duplicate rows of earlier versions.
    QCoro::Task<> _ensureUniqueConstraintOnLocation(QSqlDatabase db);

private:
    static QString createStatement(const QString& table);
    static QString flagsCreateStatement();
    static bool hasUniqueIndexOn(QSqlDatabase& db, const QStringList& columns);
    static void rebuildTable(QSqlDatabase& db);
    // Moves pictures still held in rows' own "icon" (earlier versions, older readers) into the
    // flags table.
    void moveIconsToFlags(QSqlDatabase& db);
    // The delete, the rows and the flags of one save; run inside a transaction.
    static void writeServers(QSqlDatabase& db, const QString& accountId,
                             const QList<ServerModel>& servers);
    // Whether tables of this version's own shape take the list.
    static bool takenByOwnShape(const QString& accountId, const QList<ServerModel>& servers);
    static void remakeTables(QSqlDatabase& db);
};
