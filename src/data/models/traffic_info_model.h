#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// A traffic allowance (the main one or the white-list one) as the texts and flags the screens
// show. Amounts are in GiB.
struct TrafficInfoModel {
    Q_GADGET
    Q_PROPERTY(QString trafficLimit MEMBER trafficLimit)
    Q_PROPERTY(QString usedTraffic MEMBER usedTraffic)
    Q_PROPERTY(double availableFraction MEMBER availableFraction)
    Q_PROPERTY(QString period MEMBER period)
    Q_PROPERTY(QVariant resetTime READ resetTimeValue)
    Q_PROPERTY(bool isLimited MEMBER isLimited)
    Q_PROPERTY(bool isLimitExceeded MEMBER isLimitExceeded)

public:
    QString trafficLimit;  // the limit in whole GiB, such as "10"
    // Despite its name: the REMAINING amount (limit minus use, 0 when the use exceeds the limit),
    // with up to 2 decimals and no trailing zeros, such as "1.5".
    QString usedTraffic;
    double availableFraction = 0;      // remaining / limit; 0 when nothing remains or no limit
    QString period;                    // the backend's "data_strategy", such as "no_reset"
    std::optional<QString> resetTime;  // local date "dd.MM.yyyy" of the next reset
    bool isLimited = false;
    bool isLimitExceeded = false;

    // Throws TypeError for a required key that is missing, null or mistyped.
    static TrafficInfoModel fromJson(const QJsonObject& json);

    // Bytes as GiB: whole GiB, or with `trimmed` 2 decimals without trailing zeros.
    static QString bytesToGbString(qint64 bytes, bool trimmed);

    QString toString() const;
    QVariant resetTimeValue() const;

    bool operator==(const TrafficInfoModel&) const = default;
};
