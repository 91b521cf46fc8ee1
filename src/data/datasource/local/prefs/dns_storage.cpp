/*
 * Keeps one DNS entry as JSON text under a single key. A missing key reads as no value, while an
 * error from decoding the text reaches the caller, as nothing is caught here.
 */
#include "data/datasource/local/prefs/dns_storage.h"

#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/stored_json.h"

QCoro::Task<std::optional<DnsInfoModel>> DnsStorage::getDnsValue() {
    PreferenceStore* store = co_await prefs();
    const std::optional<QString> text = store->getString(kDnsValue);
    if (!text) co_return std::nullopt;
    co_return DnsInfoModel::fromJson(storedjson::decodeObject(*text, kDnsValue));
}

QCoro::Task<> DnsStorage::saveDnsValue(DnsInfoModel dns) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kDnsValue, dns.toJsonString()), kDnsValue);
}
