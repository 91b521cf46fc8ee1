/*
 * Keeps the account's device list in step with the backend and publishes each stage as a new
 * state. Deleting and adding both end in loadDevices, which fetches the list again. A separate
 * timer asks at intervals whether this device has been given a parent account and stops itself at
 * the first positive answer. Since the cubit may be destroyed while a coroutine is suspended, the
 * coroutines check a QPointer before they touch members again.
 */
#include "presentation/bloc/subaccount/subaccount_cubit.h"

#include <QJsonObject>
#include <QPointer>
#include <exception>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/time/clock.h"
#include "data/repositories/subaccount_repository.h"

namespace {
const QString kLogPrefix = QStringLiteral("subaccount_cubit ");
}

SubaccountCubit::SubaccountCubit(AppLogger& logger, SubaccountRepository& subaccounts,
                                 QObject* parent)
    : Cubit(QStringLiteral("SubaccountCubit"), SubaccountState{}, parent),
      m_logger(logger),
      m_subaccounts(subaccounts) {}

SubaccountCubit::~SubaccountCubit() = default;

QString SubaccountCubit::logTextOf(const QString& operation) {
    return kLogPrefix + operation + QStringLiteral(" error: ");
}

void SubaccountCubit::failWith(const QString& operation, const QString& failure) {
    reportFailure(m_logger, logTextOf(operation), failure);
    emit(state().copyWith({.status = SubaccountStatus::error, .errorMessage = failure}));
}

// Only loading and error are emitted here; the loaded state comes from fetchDevices, which alone
// has the data.
QCoro::Task<> SubaccountCubit::loadDevices() {
    QPointer<SubaccountCubit> self(this);
    emit(state().copyWith({.status = SubaccountStatus::loading}));
    const std::optional<QString> failure =
        co_await guarded(m_logger, fetchDevices(), logTextOf(QStringLiteral("loadDevices")));
    if (!self || !failure) co_return;
    emit(state().copyWith({.status = SubaccountStatus::error, .errorMessage = *failure}));
}

// Both requests finish before the single emit, so a failure in either leaves the previous list and
// id in the state.
QCoro::Task<> SubaccountCubit::fetchDevices() {
    QPointer<SubaccountCubit> self(this);
    QList<DeviceModel> devices;
    const QList<QJsonObject> entries = co_await m_subaccounts.getSubaccount();
    if (!self) co_return;
    for (const QJsonObject& entry : entries) devices << DeviceModel::fromJson(entry);
    const std::optional<QString> stored = co_await m_subaccounts.getDeviceId();
    if (!self) co_return;
    // A missing stored id is passed as an empty string, because an empty optional would keep the
    // old id.
    emit(state().copyWith({.status = SubaccountStatus::loaded,
                           .deviceId = stored.value_or(QString()),
                           .deviceList = devices}));
}

QCoro::Task<bool> SubaccountCubit::deleteDevice(std::optional<QString> mac) {
    QPointer<SubaccountCubit> self(this);
    // Without a mac the id is the one fetchDevices put into the state. It is copied before the
    // first suspension, so later state changes do not alter which device is meant.
    const QString id = mac.value_or(state().deviceId);
    const std::optional<QString> failure =
        co_await guarded(m_logger, removeDevice(id), logTextOf(QStringLiteral("deleteDevice")));
    if (!self) co_return false;
    if (failure) {
        emit(state().copyWith({.status = SubaccountStatus::error, .errorMessage = *failure}));
        co_return false;
    }
    m_logger.debug(QStringLiteral("Удаление завершено"));
    // The entry leaves the visible list at once, without waiting for the reload.
    QList<DeviceModel> left = state().deviceList;
    left.removeIf([&id](const DeviceModel& device) { return device.mac == id; });
    emit(state().copyWith({.deviceList = left}));
    m_logger.debug(QStringLiteral("Состояние обновлено: ") + QString::number(left.size()) +
                   QStringLiteral(" устройств осталось"));
    // The device is gone from the account even when the reload below fails.
    co_await loadDevices();
    // No guard check is needed here, as nothing of the cubit is used after the reload.
    co_return true;
}

QCoro::Task<> SubaccountCubit::removeDevice(QString id) {
    co_await m_subaccounts.deleteSubaccount(id);
}

QCoro::QmlTask SubaccountCubit::startDeleteDevice(QString mac) {
    std::optional<QString> id;
    if (!mac.isEmpty()) id = std::move(mac);
    return startOperation(deleteDevice(std::move(id)));
}

QCoro::Task<> SubaccountCubit::addDevice(QStringList params) {
    QPointer<SubaccountCubit> self(this);
    std::exception_ptr failure;
    try {
        // Thrown inside the try block so that a short list takes the same path as a backend
        // failure: logged, put into the state and raised again.
        if (params.size() < 2)
            throw AppException(QStringLiteral("A device needs its user id and its name"));
        co_await m_subaccounts.addSubaccount(params[0], params[1]);
    } catch (...) {
        failure = std::current_exception();
    }
    // The caller gets the exception even when the cubit is gone; only the log and state steps are
    // left out then.
    if (!self) {
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    if (failure) {
        failWith(QStringLiteral("addDevice"), describeException(failure));
        std::rethrow_exception(failure);
    }
    co_await loadDevices();
    if (!self) co_return;
    // The popup flag is set even if the reload ended in an error, because the device had already
    // been added by then.
    setShowNewDeviceAddedPopup(true);
}

void SubaccountCubit::setShowNewDeviceAddedPopup(bool value) {
    emit(state().copyWith({.showNewDeviceAddedPopup = value}));
}

void SubaccountCubit::startCheckHasParentTimer() {
    if (isClosed() || isParentPollRunning()) return;
    m_parentTimer = Clock::instance().startTimer(kParentPollInterval, true, [this] {
        runDetached(parentPollTick(), kLogPrefix + QStringLiteral("checkHasParentSubaccount"));
    });
}

QCoro::Task<> SubaccountCubit::parentPollTick() {
    QPointer<SubaccountCubit> self(this);
    if (isClosed()) {
        cancelCheckHasParentTimer();
        co_return;
    }
    const std::optional<QString> parent = co_await checkHasParentSubaccount();
    // With no parent yet, or after a failed check, the timer stays active and the next tick asks
    // again.
    if (!self || isClosed() || !parent) co_return;
    setHasJoinedParentAccount(true);
    cancelCheckHasParentTimer();
}

QCoro::Task<std::optional<QString>> SubaccountCubit::checkHasParentSubaccount() {
    QPointer<SubaccountCubit> self(this);
    std::exception_ptr failure;
    std::optional<QString> parent;
    try {
        parent = co_await m_subaccounts.checkHasParentSubaccount();
    } catch (...) {
        failure = std::current_exception();
    }
    // A destroyed cubit, a failed request and an account without a parent give the same empty
    // answer; a failure can be told apart only by the state and the log.
    if (!self) co_return std::nullopt;
    if (failure) {
        failWith(QStringLiteral("checkHasParentSubaccount"), describeException(failure));
        co_return std::nullopt;
    }
    co_return parent;
}

void SubaccountCubit::cancelCheckHasParentTimer() {
    // The handle itself goes when the next poll starts: this may run inside its own tick.
    if (m_parentTimer) m_parentTimer->cancel();
}

bool SubaccountCubit::isParentPollRunning() const {
    // A cancelled timer stays in the pointer until the next start, so a non-null pointer alone
    // does not mean that the poll is running.
    return m_parentTimer && m_parentTimer->isActive();
}

void SubaccountCubit::setHasJoinedParentAccount(bool value) {
    emit(state().copyWith({.hasJoinedParentAccount = value}));
}

void SubaccountCubit::onClose() {
    cancelCheckHasParentTimer();
}

#include "moc_subaccount_cubit.cpp"
