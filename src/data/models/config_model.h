#pragma once

#include <QJsonObject>
#include <QString>

// A test configuration of the tunnel; the test name "default" stands for the plain one.
struct ConfigModel {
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
