#pragma once

#include "data/datasource/local/secure/secure_store.h"

// The platform keyring through qtkeychain: the Windows Credential Manager, the Secret Service
// on Linux. Throws SecureStoreUnavailable when no keyring answers.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service) : m_service(std::move(service)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};
