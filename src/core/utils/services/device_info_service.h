#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLogger;

// The machine's identity as the system reports it: {"id": machine identifier, "name": computer
// name}. Windows: the "MachineId" value under HKLM\SOFTWARE\Microsoft\SQMClient and the
// computer's DNS name; Linux: the systemd machine id and the host name. Fails when it cannot
// read them; keeps the first answer.
class DeviceDetailsReader {
public:
    virtual ~DeviceDetailsReader() = default;
    virtual QCoro::Task<QVariantMap> deviceDetails() = 0;

    // The reader of this platform.
    static std::unique_ptr<DeviceDetailsReader> platform();
};

// Where the device-details map is kept for the rest of the app (DeviceInfoRepository).
class DeviceDetailsHolder {
public:
    virtual ~DeviceDetailsHolder() = default;
    virtual QVariantMap deviceDetails() const = 0;
    virtual void setDeviceDetails(const QVariantMap& details) = 0;
};

// A holder that only keeps the map, until the repository takes the role.
class SimpleDeviceDetailsHolder : public DeviceDetailsHolder {
public:
    QVariantMap deviceDetails() const override { return m_details; }
    void setDeviceDetails(const QVariantMap& details) override { m_details = details; }

private:
    QVariantMap m_details;
};

// Where the random value behind the device hash of a machine without an identifier is kept,
// so the hash stays the same across restarts. Failures are the store's to log: a read gives
// none, a write is lost.
class DeviceSeedStore {
public:
    virtual ~DeviceSeedStore() = default;
    virtual QCoro::Task<std::optional<QString>> getDeviceSeed() = 0;
    virtual QCoro::Task<> saveDeviceSeed(QString seed) = 0;
};

// The device's stable identity: the device hash (MD5 of the machine id and the computer name,
// the backend's "mac") and the device id (hash, "_", HMAC-SHA256 of the hash under the
// build-time key).
class DeviceInfoService {
public:
    // `seeds` null: a machine without an identifier gets a new hash in every process.
    DeviceInfoService(AppLogger& logger, DeviceDetailsHolder& holder,
                      std::unique_ptr<DeviceDetailsReader> reader,
                      DeviceSeedStore* seeds = nullptr);

    // Reads the details once at start-up; a failure is logged and leaves an empty map.
    QCoro::Task<> init();
    // 32 lower-case hex digits.
    QCoro::Task<QString> getDeviceHash();
    QCoro::Task<QString> generateDeviceId();
    QString generateDeviceIdFromHash(const QString& hash);
    // The computer name with "_" for blanks. Throws AppException without a name entry.
    QString getDeviceName();

    static QString md5Hex(const QString& text);
    static QString hmacSha256Hex(const QString& key, const QString& message);

private:
    AppLogger& m_logger;
    DeviceDetailsHolder& m_holder;
    std::unique_ptr<DeviceDetailsReader> m_reader;
    DeviceSeedStore* m_seeds;
    std::optional<QString> m_randomSeed;
};
