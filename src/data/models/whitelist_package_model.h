#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

// A packet of traffic for the white-list server. Equal when the ids are equal.
struct WhitelistPackageModel {
    Q_GADGET
    QML_VALUE_TYPE(whitelistPackageModel)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QVariantMap name READ nameMap)
    Q_PROPERTY(QString callback MEMBER callback)
    Q_PROPERTY(qint64 trafficGb MEMBER trafficGb)
    Q_PROPERTY(qint64 price MEMBER price)
    Q_PROPERTY(bool isBestChoice MEMBER isBestChoice)
    Q_PROPERTY(QVariant discountAmount READ discountAmountValue)

public:
    qint64 id = 0;
    QMap<QString, QString> name;  // language code -> name
    QString callback;
    qint64 trafficGb = 0;
    qint64 price = 0;
    bool isBestChoice = false;
    std::optional<qint64> discountAmount;

    // Throws TypeError for a required key that is missing, null or mistyped ("traffic_bytes"
    // must be a whole number although it is not kept).
    static WhitelistPackageModel fromJson(const QJsonObject& json);

    QString toString() const;
    QVariantMap nameMap() const;
    QVariant discountAmountValue() const;

    friend bool operator==(const WhitelistPackageModel& a, const WhitelistPackageModel& b) {
        return a.id == b.id;
    }
};

// Hashes exactly what equality compares (the id).
inline size_t qHash(const WhitelistPackageModel& package, size_t seed = 0) {
    return qHash(package.id, seed);
}
