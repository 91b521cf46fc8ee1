#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "data/models/app_values.h"

namespace SubaccountStatusEnum {
Q_NAMESPACE
QML_ELEMENT
enum class SubaccountStatus { initial, loading, loaded, error };
Q_ENUM_NS(SubaccountStatus)
}  // namespace SubaccountStatusEnum

using SubaccountStatus = SubaccountStatusEnum::SubaccountStatus;

// The fields a copy may replace; a field not given keeps its value.
struct SubaccountStateChanges {
    std::optional<SubaccountStatus> status;
    std::optional<QString> deviceId;
    std::optional<QList<DeviceModel>> deviceList;
    std::optional<QString> errorMessage;
    std::optional<bool> showNewDeviceAddedPopup;
    std::optional<bool> hasJoinedParentAccount;
};

// The account's devices and this device's place among them.
struct SubaccountState {
    Q_GADGET
    QML_VALUE_TYPE(subaccountState)
    Q_PROPERTY(SubaccountStatusEnum::SubaccountStatus status MEMBER status)
    Q_PROPERTY(QString deviceId MEMBER deviceId)
    Q_PROPERTY(QList<DeviceModel> deviceList MEMBER deviceList)
    Q_PROPERTY(QString errorMessage MEMBER errorMessage)
    Q_PROPERTY(bool showNewDeviceAddedPopup MEMBER showNewDeviceAddedPopup)
    Q_PROPERTY(bool hasJoinedParentAccount MEMBER hasJoinedParentAccount)

public:
    SubaccountStatus status = SubaccountStatus::initial;
    QString deviceId;  // this device's stored id: hash, "_" and keyed part
    QList<DeviceModel> deviceList;
    QString errorMessage;
    // A device was just added by a link; the root screen shows the device-added popup.
    bool showNewDeviceAddedPopup = false;
    // This unsigned device has just been added to an account.
    bool hasJoinedParentAccount = false;

    SubaccountState copyWith(const SubaccountStateChanges& changes) const;

    bool operator==(const SubaccountState&) const = default;
};

Q_DECLARE_METATYPE(SubaccountState)
