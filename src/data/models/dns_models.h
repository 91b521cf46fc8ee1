#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// One DNS choice: a built-in entry from the backend or one of the user's own (which has an id,
// its row in the local table). Equal when the type and the address list (in order) are equal.
struct DnsInfoModel {
    Q_GADGET
    QML_VALUE_TYPE(dnsInfoModel)
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QVariant description READ descriptionValue)
    Q_PROPERTY(ModelEnums::DnsServerType type MEMBER type)
    Q_PROPERTY(QStringList serverList MEMBER serverList)

public:
    std::optional<qint64> id;  // never in JSON; set for the user's own entries only
    QString title;
    std::optional<QString> description;
    DnsServerType type = DnsServerType::base;
    QStringList serverList;  // addresses

    // Throws TypeError for a required key that is missing, null or mistyped. Addresses that
    // arrive as numbers are taken in their text form.
    static DnsInfoModel fromJson(const QJsonObject& json);
    // {"title", "description" (null when none), "type" (its name), "server_list"}; no id.
    QString toJsonString() const;

    QString toString() const;
    QVariant idValue() const;
    QVariant descriptionValue() const;

    friend bool operator==(const DnsInfoModel& a, const DnsInfoModel& b) {
        return a.type == b.type && a.serverList == b.serverList;
    }
};

// Hashes exactly what equality compares: the type and the addresses in order.
inline size_t qHash(const DnsInfoModel& dns, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(dns.type), dns.serverList);
}

// The built-in address lists from the backend.
struct DefaultDnsModel {
    QStringList base;    // "default"
    QStringList adFree;  // "ad_free"

    // Throws TypeError when either list is missing, null or not a list.
    static DefaultDnsModel fromJson(const QJsonObject& json);

    QString toString() const;

    bool operator==(const DefaultDnsModel&) const = default;
};
