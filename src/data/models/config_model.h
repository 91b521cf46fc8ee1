#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A test configuration of the tunnel; the test name "default" stands for the plain one.
struct ConfigModel {
    Q_GADGET
    QML_VALUE_TYPE(configModel)
    Q_PROPERTY(QString testName MEMBER testName)
    Q_PROPERTY(QString lbLocation MEMBER lbLocation)
    Q_PROPERTY(QString protocol MEMBER protocol)
    Q_PROPERTY(QString sni MEMBER sni)
    Q_PROPERTY(qint64 port MEMBER port)

public:
    QString testName;
    QString lbLocation;
    QString protocol;
    QString sni;
    qint64 port = 0;

    // Throws TypeError for a required key that is missing, null or mistyped.
    static ConfigModel fromJson(const QJsonObject& json);
    // {"test_name", "lb_location", "protocol", "sni", "port"}: the "best_config_name" preference.
    QJsonObject toJson() const;

    bool operator==(const ConfigModel&) const = default;
};
