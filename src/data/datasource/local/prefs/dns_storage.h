#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/dns_models.h"

// The selected DNS entry, as its JSON text.
class DnsStorage : public BaseStorage {
public:
    static inline const QString kDnsValue = QStringLiteral("dns_value");

    // Fails when the stored text is not a DNS entry.
    QCoro::Task<std::optional<DnsInfoModel>> getDnsValue();
    QCoro::Task<> saveDnsValue(DnsInfoModel dns);
};
