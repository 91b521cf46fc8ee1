#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

// What the plan row beside the plan's name (SubscriptionLeft.qml) shows, and the seconds its
// countdown counts.
class SubscriptionLeftRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Countdown is the one kind that ticks: the row's 1 s timer runs only for it.
    enum LeftKind { Nothing, Countdown, Traffic, Days };
    Q_ENUM(LeftKind)
    Q_INVOKABLE static int leftKind(qint64 daysRemaining, bool isFreePlan, bool trafficLimited);
    // Whole seconds left until `expirationSec`, never below zero.
    Q_INVOKABLE static qint64 remainingSeconds(qint64 expirationSec, qint64 nowSec);
    // The seconds of "now" on the app's clock.
    Q_INVOKABLE static qint64 nowSeconds();
};
