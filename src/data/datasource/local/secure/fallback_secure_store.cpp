/*
 * Puts two stores behind one interface and moves from the first to the second when the first
 * reports SecureStoreUnavailable. That switch is one flag shared by all three operations and is
 * not undone. Other errors from the keyring pass to the caller and leave the flag alone.
 */
#include "data/datasource/local/secure/fallback_secure_store.h"

#include "core/utils/logger/app_logger.h"

FallbackSecureStore::FallbackSecureStore(std::unique_ptr<SecureStore> keyring,
                                         std::unique_ptr<SecureStore> file, AppLogger* logger)
    : m_keyring(std::move(keyring)), m_file(std::move(file)), m_logger(logger) {}

void FallbackSecureStore::switchToFile(const SecureStoreUnavailable& reason) {
    m_keyringMissing = true;
    // The logger may be null, in which case the switch happens silently.
    if (m_logger)
        m_logger->warning(
            QStringLiteral("secure store: no keyring answers (%1); secrets are kept in a "
                           "file readable only by this user")
                .arg(QString::fromStdString(reason.what())));
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key) {
    if (!m_keyringMissing) {
        try {
            std::optional<QString> value = co_await m_keyring->read(key);
            // An empty answer does not return: it falls through to the file, which may hold a
            // secret from a run without a keyring.
            if (value) co_return value;
        } catch (const SecureStoreUnavailable& e) {
            // A catch handler cannot contain co_await, so it only sets the flag and the file is
            // used after the block.
            switchToFile(e);
        }
    }
    co_return co_await m_file->read(key);
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value) {
    if (!m_keyringMissing) {
        try {
            co_await m_keyring->write(key, value);
            // Returning here keeps a secret the keyring accepted out of the file.
            co_return;
        } catch (const SecureStoreUnavailable& e) {
            switchToFile(e);
        }
    }
    co_await m_file->write(key, value);
}

QCoro::Task<> FallbackSecureStore::remove(QString key) {
    if (!m_keyringMissing) {
        try {
            // No return after success: the file's copy must go too, or the next read would find
            // the removed secret there.
            co_await m_keyring->remove(key);
        } catch (const SecureStoreUnavailable& e) {
            switchToFile(e);
        }
    }
    co_await m_file->remove(key);
}
