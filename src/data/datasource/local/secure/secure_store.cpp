/*
 * Chooses the secure store at compile time: the keyring alone on Windows, elsewhere the keyring
 * backed by a file.
 */
#include "data/datasource/local/secure/secure_store.h"

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/secure/file_secure_store.h"
#include "data/datasource/local/secure/keychain_secure_store.h"

#ifndef Q_OS_WIN
#include "data/datasource/local/secure/fallback_secure_store.h"
#endif

namespace {
// Keyring entries are looked up under this service name, so changing it makes secrets saved
// earlier unreachable.
const QString kService = QStringLiteral("VoveZAZ");
}  // namespace

std::unique_ptr<SecureStore> SecureStore::createForPlatform(AppLogger& logger) {
#ifdef Q_OS_WIN
    Q_UNUSED(logger);
    return std::make_unique<KeychainSecureStore>(kService);
#else
    return std::make_unique<FallbackSecureStore>(
        std::make_unique<KeychainSecureStore>(kService),
        std::make_unique<FileSecureStore>(FileSecureStore::defaultFilePath()), &logger);
#endif
}
