#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The device details read at start-up and the country the app settled on.
struct DeviceInfoState {
    Q_GADGET
    QML_VALUE_TYPE(deviceInfoState)
    Q_PROPERTY(QVariantMap deviceInfo MEMBER deviceInfo)
    Q_PROPERTY(QVariant countryCode READ countryCodeValue)

public:
    QVariantMap deviceInfo;  // a copy; the holder never changes it after init
    std::optional<QString> countryCode;

    QVariant countryCodeValue() const { return countryCode ? QVariant(*countryCode) : QVariant(); }

    bool operator==(const DeviceInfoState&) const = default;
};

Q_DECLARE_METATYPE(DeviceInfoState)
