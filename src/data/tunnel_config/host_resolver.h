#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

// Turns a host name into an address for the tunnel's DNS entries. Behind an interface so tests
// never touch the machine's resolver.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The first address the resolver gives (any family); throws AppException when there is none.
    virtual QCoro::Task<QString> resolve(QString host) = 0;
};

// The system resolver (QHostInfo), asynchronous so a slow lookup never blocks the event loop.
class SystemHostResolver : public HostResolver {
public:
    QCoro::Task<QString> resolve(QString host) override;
};
