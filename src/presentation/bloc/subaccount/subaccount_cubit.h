#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/subaccount/subaccount_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class ClockTimer;
class SubaccountRepository;

// The devices of the account: lists, deletes and adds them; on an unsigned device that shows
// its QR code it polls until another device has added it to an account.
class SubaccountCubit : public CUBIT_BASE(SubaccountState),
                        public LocatorSingleton<SubaccountCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(SubaccountState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kParentPollInterval{5};

    SubaccountCubit(AppLogger& logger, SubaccountRepository& subaccounts,
                    QObject* parent = nullptr);
    ~SubaccountCubit() override;

    // Never throws: a failure ends in status error.
    QCoro::Task<> loadDevices();
    // Without an id this device removes itself. Answers whether the backend removed the device
    // (a failure is in the state and the log). Never throws.
    QCoro::Task<bool> deleteDevice(std::optional<QString> mac = std::nullopt);
    // Makes this account the parent of the device (user id, device name). Failures are put into
    // the state and raised again.
    QCoro::Task<> addDevice(QStringList params);
    Q_INVOKABLE void setShowNewDeviceAddedPopup(bool value);

    Q_INVOKABLE void startCheckHasParentTimer();
    // One parent check: the parent account id, or none (also after a failure).
    QCoro::Task<std::optional<QString>> checkHasParentSubaccount();
    Q_INVOKABLE void cancelCheckHasParentTimer();
    Q_INVOKABLE void setHasJoinedParentAccount(bool value);
    bool isParentPollRunning() const;

    Q_INVOKABLE QCoro::QmlTask startLoadDevices() { return startOperation(loadDevices()); }
    // An empty `mac` removes this device. Resolves to whether the device was removed.
    Q_INVOKABLE QCoro::QmlTask startDeleteDevice(QString mac = QString());

protected:
    void onClose() override;

private:
    QCoro::Task<> parentPollTick();
    QCoro::Task<> fetchDevices();
    QCoro::Task<> removeDevice(QString id);
    // Logs and records the failure of `operation` and puts it into the state.
    void failWith(const QString& operation, const QString& failure);
    static QString logTextOf(const QString& operation);

    AppLogger& m_logger;
    SubaccountRepository& m_subaccounts;
    std::unique_ptr<ClockTimer> m_parentTimer;
};
