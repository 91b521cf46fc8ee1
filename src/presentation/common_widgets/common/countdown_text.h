#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

// The text of a countdown: whole hours modulo 24 (days are not shown), minutes and seconds,
// two digits each.
//     CountdownText.parts(90067)  // {hours: "01", minutes: "01", seconds: "07", text: "01:01:07"}
class CountdownText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A span below zero (a deadline already passed) shows as 00:00:00.
    static QString text(qint64 totalSeconds);
    Q_INVOKABLE QVariantMap parts(double totalSeconds) const;
};
