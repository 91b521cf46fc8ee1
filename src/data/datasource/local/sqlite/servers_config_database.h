#pragma once

#include "data/datasource/local/sqlite/database_app.h"

// The tunnel configuration of each server, kept as a fallback for when the backend cannot be
// reached.
class ServersConfigDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("servers_config");
    static inline const QString kServerName = QStringLiteral("server_name");
    static inline const QString kConfig = QStringLiteral("config");

    using DatabaseApp::DatabaseApp;

    QCoro::Task<> createServerConfigTable();
    // A newer configuration replaces the older one of the same name.
    QCoro::Task<> saveServerConfig(QString serverName, QString config);
    QCoro::Task<std::optional<QString>> getServerConfig(QString serverName);
};
