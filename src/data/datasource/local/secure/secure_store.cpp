#include "data/datasource/local/secure/secure_store.h"

#include <memory>

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/secure/file_secure_store.h"
#include "data/datasource/local/secure/keychain_secure_store.h"

#ifndef Q_OS_WIN
#include "data/datasource/local/secure/fallback_secure_store.h"
#endif

namespace {
const QString kService = QStringLiteral("VoveZAZ");
SecureStore* g_installed = nullptr;
std::unique_ptr<SecureStore> g_platform;

std::unique_ptr<SecureStore> makePlatformStore() {
#ifdef Q_OS_WIN
    return std::make_unique<KeychainSecureStore>(kService);
#else
    return std::make_unique<FallbackSecureStore>(
        std::make_unique<KeychainSecureStore>(kService),
        std::make_unique<FileSecureStore>(FileSecureStore::defaultFilePath()),
        AppLogger::current());
#endif
}
}  // namespace

SecureStore& SecureStore::instance() {
    if (g_installed) return *g_installed;
    if (!g_platform) g_platform = makePlatformStore();
    return *g_platform;
}

void SecureStore::setInstance(SecureStore* store) {
    g_installed = store;
}
