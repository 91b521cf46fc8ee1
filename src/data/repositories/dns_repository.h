#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "data/models/dns_models.h"

class AppApi;
class DnsCustomServersDatabase;

// The built-in DNS lists from the backend and the user's own servers.
class DnsRepository {
public:
    DnsRepository(AppApi& api, DnsCustomServersDatabase& database)
        : m_api(api), m_database(database) {}

    QCoro::Task<QList<DnsInfoModel>> getCustomDnsServers();
    QCoro::Task<DefaultDnsModel> getDefaultDnsServers();
    // The new server's id.
    QCoro::Task<qint64> saveCustomDnsServer(QString title, QString address);
    QCoro::Task<> removeCustomDnsServer(qint64 id);

private:
    AppApi& m_api;
    DnsCustomServersDatabase& m_database;
};
