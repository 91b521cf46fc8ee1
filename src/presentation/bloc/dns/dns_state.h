#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/dns_models.h"

// The fields a copy may replace; a field not given keeps its value, so an entry, once set, is
// never cleared.
struct DnsStateChanges {
    std::optional<DnsInfoModel> selectedDns;
    std::optional<DnsInfoModel> baseDns;
    std::optional<DnsInfoModel> adFreeDns;
    std::optional<QList<DnsInfoModel>> popularList;
    std::optional<QList<DnsInfoModel>> customList;
    std::optional<bool> isAdsBlockEnabled;
    std::optional<bool> isNameError;
    std::optional<bool> isAddressError;
    std::optional<bool> isStampAddressError;
};

// The DNS choices the screens show and the add-server form's validation flags.
struct DnsState {
    Q_GADGET
    QML_VALUE_TYPE(dnsState)
    Q_PROPERTY(QVariant selectedDns READ selectedDnsValue)
    Q_PROPERTY(QVariant baseDns READ baseDnsValue)
    Q_PROPERTY(QVariant adFreeDns READ adFreeDnsValue)
    Q_PROPERTY(QList<DnsInfoModel> popularList MEMBER popularList)
    Q_PROPERTY(QList<DnsInfoModel> customList MEMBER customList)
    Q_PROPERTY(bool isAdsBlockEnabled MEMBER isAdsBlockEnabled)
    Q_PROPERTY(bool isNameError MEMBER isNameError)
    Q_PROPERTY(bool isAddressError MEMBER isAddressError)
    Q_PROPERTY(bool isStampAddressError MEMBER isStampAddressError)

public:
    std::optional<DnsInfoModel> selectedDns;
    std::optional<DnsInfoModel> baseDns;
    std::optional<DnsInfoModel> adFreeDns;
    QList<DnsInfoModel> popularList;
    QList<DnsInfoModel> customList;
    bool isAdsBlockEnabled = false;
    bool isNameError = false;
    bool isAddressError = false;
    // The address was a DNS stamp: the tunnel core cannot use one, so the form says so
    // (set together with isAddressError).
    bool isStampAddressError = false;

    DnsState copyWith(const DnsStateChanges& changes) const;

    QVariant selectedDnsValue() const;  // a DnsInfoModel, or null
    QVariant baseDnsValue() const;
    QVariant adFreeDnsValue() const;

    // Compares entries with their ids and titles too: the entries' own equality ignores them,
    // which would swallow a switch between two own servers with the same address.
    friend bool operator==(const DnsState& a, const DnsState& b);
};

Q_DECLARE_METATYPE(DnsState)
