/*
 * Declares the storage of the user's own DNS servers in one SQLite table, as coroutines that
 * create the table, add a server, read the list and remove an entry; saving hands back the id by
 * which removal picks a row.
 */
#pragma once

#include <QList>

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/dns_models.h"

// The user's own DNS servers.
class DnsCustomServersDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("dns_custom_servers");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kTitle = QStringLiteral("title");
    static inline const QString kServerList = QStringLiteral("server_list");

    using DatabaseApp::DatabaseApp;

    QCoro::Task<> createDnsServersTable();
    // The new row's id.
    QCoro::Task<qint64> saveCustomDnsServer(QString title, QString address);
    QCoro::Task<QList<DnsInfoModel>> getCustomDnsServers();
    QCoro::Task<> removeCustomDnsServer(qint64 id);
};
