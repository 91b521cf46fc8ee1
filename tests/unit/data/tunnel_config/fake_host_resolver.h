#pragma once

#include <QHash>
#include <QStringList>

#include "core/utils/errors.h"
#include "data/tunnel_config/host_resolver.h"

// Answers from a fixed table and records every host asked; unknown hosts fail as the system
// resolver's do.
class FakeHostResolver : public HostResolver {
public:
    QCoro::Task<QString> resolve(QString host) override {
        asked << host;
        if (!addresses.contains(host))
            throw AppException(QStringLiteral("Failed host lookup: '%1'").arg(host));
        const QString address = addresses.value(host);
        co_return address;
    }

    QHash<QString, QString> addresses{
        {QStringLiteral("dns.example"), QStringLiteral("192.0.2.53")},
        {QStringLiteral("dot.example"), QStringLiteral("192.0.2.85")},
        {QStringLiteral("v6.example"), QStringLiteral("2001:db8::53")},
    };
    QStringList asked;
};
