#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

class AppLogger;

// A secret the platform's secure store could not read, write or remove.
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No secure store answers on this machine (no keyring service); callers may fall back.
class SecureStoreUnavailable : public SecureStoreError {
public:
    using SecureStoreError::SecureStoreError;
};

// Texts kept out of plain preference files, under text keys.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // No value when nothing is stored under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // The platform's store: the credential manager; on Linux the Secret Service, or an
    // owner-only file where none answers. The locator holds the one the app uses.
    static std::unique_ptr<SecureStore> createForPlatform(AppLogger& logger);
};
