/*
 * Forwards each call to one of two sources: the user's own servers are read, added and removed in
 * the local database, while the default lists come from the backend; the two are not merged here.
 */
#include "data/repositories/dns_repository.h"

#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/remote/app_api.h"

QCoro::Task<QList<DnsInfoModel>> DnsRepository::getCustomDnsServers() {
    co_return co_await m_database.getCustomDnsServers();
}

QCoro::Task<DefaultDnsModel> DnsRepository::getDefaultDnsServers() {
    co_return co_await m_api.getDefaultDnsServers();
}

QCoro::Task<qint64> DnsRepository::saveCustomDnsServer(QString title, QString address) {
    co_return co_await m_database.saveCustomDnsServer(title, address);
}

QCoro::Task<> DnsRepository::removeCustomDnsServer(qint64 id) {
    co_await m_database.removeCustomDnsServer(id);
}
