#pragma once

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

// The texts of the plan row beside the plan's name (SubscriptionLeft.qml), one for each kind
// SubscriptionLeftRules chooses.
class SubscriptionLeftTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Hours (not limited to 24), minutes and seconds, two digits at least, joined by ":".
    Q_INVOKABLE static QString remainingTime(qint64 seconds);
    // "1 DAY", "3 DAYS"; "1 ДЕНЬ", "2 ДНЯ", "5 ДНЕЙ".
    Q_INVOKABLE static QString daysText(qint64 days, bool russian);
    Q_INVOKABLE static QString trafficText(const QString& used, const QString& limit, bool russian);
};
