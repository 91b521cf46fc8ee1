#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/subaccount/subaccount_state.h"

class AppLogger;
class ClockTimer;
class SubaccountRepository;

// The devices of the account: lists, deletes and adds them; on an unsigned device that shows
// its QR code it polls until another device has added it to an account.
class SubaccountCubit : public Cubit<SubaccountState> {
    Q_OBJECT
    Q_PROPERTY(SubaccountState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kParentPollInterval{5};

    SubaccountCubit(AppLogger& logger, SubaccountRepository& subaccounts,
                    QObject* parent = nullptr);
    ~SubaccountCubit() override;

    // Never throws: a failure ends in status error.
    QCoro::Task<> loadDevices();
    // Without an id this device removes itself. Never throws.
    QCoro::Task<> deleteDevice(std::optional<QString> mac = std::nullopt);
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

protected:
    void onClose() override;

private:
    QCoro::Task<> parentPollTick();
    void reportFailure(const QString& operation, const QString& failure);

    AppLogger& m_logger;
    SubaccountRepository& m_subaccounts;
    std::unique_ptr<ClockTimer> m_parentTimer;
};
