#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "core/utils/sub_list.h"
#include "data/models/server_model.h"

// Small values that state holders and screens build themselves.

// One device of the account.
struct DeviceModel {
    Q_GADGET
    QML_VALUE_TYPE(deviceModel)
    Q_PROPERTY(QString deviceName MEMBER deviceName)
    Q_PROPERTY(QString mac MEMBER mac)

public:
    QString deviceName;
    QString mac;  // the device's identifier as text

    // From a device entry of the backend: "device_name" is a required text, "mac" is taken in
    // its text form whatever its type.
    static DeviceModel fromJson(const QJsonObject& json);

    bool operator==(const DeviceModel&) const = default;
};

// One event of the speed-test download: progress events carry only the percent; the final one
// carries 100, the elapsed time and the speed.
struct SpeedtestResult {
    qint64 percent = 0;
    std::optional<qint64> elapsedMs;
    std::optional<double> speedMbps;

    bool operator==(const SpeedtestResult&) const = default;
};

// The server list as shown: the regular servers and the special ones (white-list and gaming).
// Each list picks its servers from the whole list (see SubList) rather than copying them.
struct ServerMapModel {
    Q_GADGET
    QML_VALUE_TYPE(serverMapModel)
    Q_PROPERTY(QList<ServerModel> regularServers READ regularServerList)
    Q_PROPERTY(QList<ServerModel> specialServers READ specialServerList)
    Q_PROPERTY(bool isEmpty READ isEmpty)

public:
    SubList<ServerModel> regularServers;
    SubList<ServerModel> specialServers;

    QList<ServerModel> regularServerList() const { return regularServers.toList(); }
    QList<ServerModel> specialServerList() const { return specialServers.toList(); }

    bool isEmpty() const { return regularServers.isEmpty() && specialServers.isEmpty(); }

    bool operator==(const ServerMapModel&) const = default;
};

// One of the four built-in stories: its pictures for the dark and the light theme and the
// circular previews.
struct StoryModel {
    Q_GADGET
    QML_VALUE_TYPE(storyModel)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString picture MEMBER picture)
    Q_PROPERTY(QString pictureLight MEMBER pictureLight)
    Q_PROPERTY(QString circlePicture MEMBER circlePicture)
    Q_PROPERTY(QString circlePictureLight MEMBER circlePictureLight)
    Q_PROPERTY(bool viewed MEMBER viewed)

public:
    QString id;  // "1" to "4"
    QString picture;
    QString pictureLight;
    QString circlePicture;
    QString circlePictureLight;
    bool viewed = false;

    // The same story, viewed.
    StoryModel copyWith() const;

    bool operator==(const StoryModel&) const = default;
};

// One onboarding slide.
struct OnboardingSlideModel {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString picture MEMBER picture)
    Q_PROPERTY(QString pictureLight MEMBER pictureLight)

public:
    QString text;
    QString picture;
    QString pictureLight;

    bool operator==(const OnboardingSlideModel&) const = default;
};

// One condition line of a plan or packet card.
struct ProductConditionModel {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString shortValue MEMBER shortValue)
    Q_PROPERTY(QString iconPath MEMBER iconPath)

public:
    QString text;        // such as "Up to 5 devices"
    QString shortValue;  // such as "5"
    QString iconPath;    // asset path

    bool operator==(const ProductConditionModel&) const = default;
};
