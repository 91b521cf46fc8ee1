/*
 * Reads and writes identity strings in the store that prefs() yields, one key for each identity.
 * The get and save methods for the device id, seed and account id, and the removal of the account
 * id, catch whatever is thrown and log it through logFailure. A caller therefore sees a failed
 * read as no value and a failed write as a normal return. getUserId and getUserIdShort build on
 * those getters instead of going to the store themselves.
 */
#include "data/datasource/local/prefs/device_info_storage.h"

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"

void DeviceInfoStorage::logFailure(const QString& operation) {
    // Called only from inside catch blocks, while the exception to be described is still the
    // current one.
    m_logger.error(QStringLiteral("device_info_storage ") + operation + QStringLiteral(" error: ") +
                   describeCurrentException());
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getDeviceId() {
    try {
        PreferenceStore* store = co_await prefs();
        co_return store->getString(kDeviceId);
    } catch (...) {
        logFailure(QStringLiteral("getDeviceId"));
    }
    // Reached only after a logged failure; the caller cannot tell this from an id that was never
    // saved.
    co_return std::nullopt;
}

QCoro::Task<> DeviceInfoStorage::saveDeviceId(QString id) {
    try {
        PreferenceStore* store = co_await prefs();
        ensureWritten(store->setString(kDeviceId, id), kDeviceId);
    } catch (...) {
        logFailure(QStringLiteral("saveDeviceId"));
    }
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getDeviceSeed() {
    try {
        PreferenceStore* store = co_await prefs();
        co_return store->getString(kDeviceSeed);
    } catch (...) {
        logFailure(QStringLiteral("getDeviceSeed"));
    }
    co_return std::nullopt;
}

QCoro::Task<> DeviceInfoStorage::saveDeviceSeed(QString seed) {
    try {
        PreferenceStore* store = co_await prefs();
        ensureWritten(store->setString(kDeviceSeed, seed), kDeviceSeed);
    } catch (...) {
        logFailure(QStringLiteral("saveDeviceSeed"));
    }
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getAccountId() {
    try {
        PreferenceStore* store = co_await prefs();
        co_return store->getString(kAccountId);
    } catch (...) {
        logFailure(QStringLiteral("getAccountId"));
    }
    co_return std::nullopt;
}

QCoro::Task<> DeviceInfoStorage::saveAccountId(QString id) {
    try {
        PreferenceStore* store = co_await prefs();
        ensureWritten(store->setString(kAccountId, id), kAccountId);
    } catch (...) {
        logFailure(QStringLiteral("saveAccountId"));
    }
}

QCoro::Task<> DeviceInfoStorage::delAccountId() {
    try {
        PreferenceStore* store = co_await prefs();
        ensureWritten(store->remove(kAccountId), kAccountId);
    } catch (...) {
        logFailure(QStringLiteral("delAccountId"));
    }
}

QCoro::Task<QString> DeviceInfoStorage::getUserId() {
    const std::optional<QString> accountId = co_await getAccountId();
    // A failed read of the account id also arrives here as no value, so the device id then stands
    // in for it.
    if (accountId) co_return *accountId;
    const std::optional<QString> deviceId = co_await getDeviceId();
    if (deviceId) co_return *deviceId;
    co_return QString();
}

QCoro::Task<QString> DeviceInfoStorage::getUserIdShort() {
    const QString userId = co_await getUserId();
    const qsizetype underscore = userId.indexOf(u'_');
    // "ab12_x9_7" has its first underscore at index 4 and gives "ab12"; an id without one is
    // returned whole, an empty id stays empty.
    if (underscore < 0) co_return userId;
    co_return userId.left(underscore);
}

QCoro::Task<QString> DeviceInfoStorage::getUserTelegram() {
    PreferenceStore* store = co_await prefs();
    co_return store->getString(kUserTelegram).value_or(QString());
}
