#pragma once

#include <memory>

#include "data/datasource/local/secure/secure_store.h"

class AppLogger;

// The keyring first; once it has said that it does not answer (no Secret Service on this Linux
// session), an owner-only file for the rest of the process, with a warning in the log. A read
// the keyring cannot serve also looks in the file, so secrets kept there while no keyring ran
// are still found once one does.
class FallbackSecureStore : public SecureStore {
public:
    FallbackSecureStore(std::unique_ptr<SecureStore> keyring, std::unique_ptr<SecureStore> file,
                        AppLogger* logger);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool usesFile() const { return m_keyringMissing; }

private:
    void switchToFile(const SecureStoreUnavailable& reason);

    std::unique_ptr<SecureStore> m_keyring;
    std::unique_ptr<SecureStore> m_file;
    AppLogger* m_logger;
    bool m_keyringMissing = false;
};
