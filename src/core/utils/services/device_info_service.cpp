/*
 * Derives the device hash, device id and device name from a details map kept in the shared holder.
 * init() fills that map from the reader and has to finish first, because the other methods look at
 * the holder and never ask the reader themselves. A map without an identifier sends
 * getDeviceHash() to a random seed, kept in memory and, where there is a store, saved there too.
 * The device id is built on top of that hash.
 */
#include "core/utils/services/device_info_service.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>
#include <QUuid>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

DeviceInfoService::DeviceInfoService(AppLogger& logger, DeviceDetailsHolder& holder,
                                     std::unique_ptr<DeviceDetailsReader> reader,
                                     DeviceSeedStore* seeds)
    : m_logger(logger), m_holder(holder), m_reader(std::move(reader)), m_seeds(seeds) {}

QString DeviceInfoService::md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString DeviceInfoService::hmacSha256Hex(const QString& key, const QString& message) {
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

QCoro::Task<> DeviceInfoService::init() {
    QVariantMap details;
    QString failure;
    try {
        const QVariantMap read = co_await m_reader->deviceDetails();
        // Copies just these two entries. A key the reader did not supply is still written, with an
        // invalid value, which reads as empty text later.
        details = {{QStringLiteral("id"), read.value(QStringLiteral("id"))},
                   {QStringLiteral("name"), read.value(QStringLiteral("name"))}};
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!failure.isEmpty()) {
        m_logger.error(QStringLiteral("device_info_service getDeviceDetails error: ") + failure);
        details.clear();
    }
    // Runs after a failure too: the empty map replaces whatever the holder had, so getDeviceHash()
    // takes the random seed and getDeviceName() throws.
    m_holder.setDeviceDetails(details);
}

QCoro::Task<QString> DeviceInfoService::getDeviceHash() {
    const QVariantMap details = m_holder.deviceDetails();
    QString hash;
    if (details.value(QStringLiteral("id")).toString().isEmpty()) {
        // Without a machine identifier every such machine would share one hash, and so one
        // device id and one account. A random value, made once and kept, keeps this
        // installation apart, and the hash the same as the one in the stored device id.
        if (!m_randomSeed && m_seeds) {
            std::optional<QString> stored = co_await m_seeds->getDeviceSeed();
            if (stored && !stored->isEmpty()) m_randomSeed = *stored;
        }
        if (!m_randomSeed) {
            // Set in memory before the save is awaited, so a call arriving during the save reuses
            // this value instead of making a second one.
            m_randomSeed = QUuid::createUuid().toString(QUuid::WithoutBraces);
            m_logger.warning(
                QStringLiteral("device_info_service no machine identifier: the device hash is made "
                               "from a random value"));
            if (m_seeds) co_await m_seeds->saveDeviceSeed(*m_randomSeed);
        }
        hash = md5Hex(*m_randomSeed);
    } else {
        // The identifier, then the name.
        QStringList values{details.value(QStringLiteral("id")).toString()};
        // Tests for the key, not for text. With id "abc" and name "pc" the hashed text is
        // "abc|pc"; with an empty name it is "abc|", and without the key just "abc".
        if (details.contains(QStringLiteral("name")))
            values << details.value(QStringLiteral("name")).toString();
        hash = md5Hex(values.join(QLatin1Char('|')));
    }
    m_logger.pinSecret(hash);
    co_return hash;
}

QString DeviceInfoService::generateDeviceIdFromHash(const QString& hash) {
    // The hash is the HMAC message and the build-time key its key. A hash from getDeviceHash()
    // gives 32 + 1 + 64 = 97 characters.
    const QString id = hash + QLatin1Char('_') + hmacSha256Hex(ApiConstant::secretKey(), hash);
    m_logger.pinSecret(hash);
    m_logger.pinSecret(id);
    m_logger.debug(
        QStringLiteral("device_info_service generateDeviceIdFromHash: a device id was generated"));
    return id;
}

QCoro::Task<QString> DeviceInfoService::generateDeviceId() {
    const QString hash = co_await getDeviceHash();
    co_return generateDeviceIdFromHash(hash);
}

QString DeviceInfoService::getDeviceName() {
    const QVariantMap details = m_holder.deviceDetails();
    QString name;
    // init() stores no such entry, so this branch applies only to a map put into the holder
    // another way; it then wins over "name".
    const QVariant manufacturer = details.value(QStringLiteral("manufacturer"));
    if (manufacturer.isValid() && !manufacturer.isNull()) {
        name = manufacturer.toString() + QLatin1Char(' ') +
               details.value(QStringLiteral("brand")).toString();
    } else if (details.contains(QStringLiteral("name")) &&
               !details.value(QStringLiteral("name")).isNull()) {
        name = details.value(QStringLiteral("name")).toString();
    } else {
        throw AppException(QStringLiteral("device_info_service getDeviceName: no device name"));
    }
    return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}
