/*
 * Produces the configuration text for a start of the core. buildConfig fetches the raw text, from
 * the backend or else from the cached copy, parses it, adds the local log, DNS and application
 * settings for an ordinary connect, and encodes the result. Credentials are given to the logger
 * before the masked text can be logged. The collaborators are held by reference and have to
 * outlive the service and its running tasks; the service's own changing state here is the switch
 * for logging configurations.
 */
#include "data/tunnel_config/tunnel_config_service.h"

#include <exception>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/tunnel_config/tunnel_config_edits.h"
#include "data/tunnel_config/connection_log_blocks.h"

using tunnelconfig::Json;

TunnelConfigService::TunnelConfigService(AppLogger& logger, ServerRepository& serverRepository,
                                         SubscriptionRepository& subscriptionRepository,
                                         ExceptionsRepository& exceptionsRepository,
                                         DnsStorage& dnsStorage, ConnectionLogBlocks& logBlocks,
                                         HostResolver& resolver)
    : m_logger(logger),
      m_serverRepository(serverRepository),
      m_subscriptionRepository(subscriptionRepository),
      m_exceptionsRepository(exceptionsRepository),
      m_dnsStorage(dnsStorage),
      m_logBlocks(logBlocks),
      m_resolver(resolver) {}

QCoro::Task<QString> TunnelConfigService::buildConfig(ServerModel server,
                                                      std::optional<ConfigModel> test) {
    std::exception_ptr failure;
    try {
        const QString raw = co_await getServerConfig(server, test);
        Json config = tunnelconfig::parseConfigObject(raw);
        // A test configuration skips the edits and opens no log block, but it is still parsed, has
        // its credentials registered and is encoded again.
        if (!test) {
            tunnelconfig::ConnectSettings settings;
            settings.logPath = co_await getXrayCoreLogPath();
            settings.isDebugLogEnabled = m_logBlocks.isDebugLogEnabled();
            settings.dns = co_await m_dnsStorage.getDnsValue();
            settings.exceptions = getExceptionList();
            config = co_await tunnelconfig::withConnectSettings(std::move(config),
                                                                std::move(settings), m_resolver);
            // Opened after the edits, so a failed DNS lookup or a missing member leaves no new
            // block behind.
            co_await m_logBlocks.startLoggingSession();
        }
        // Registered before anything logs the configuration, so no log line (the HTTP log of an
        // upload included) can carry them in clear.
        for (const auto& [key, value] : tunnelconfig::credentialEntries(config))
            m_logger.addCredential(key, value);
        writeConfigLog(tunnelconfig::maskedConfigText(config));
        co_return tunnelconfig::encodeConfig(config);
    } catch (...) {
        failure = std::current_exception();
        m_logger.error(QStringLiteral("v2ray_cubit _setServerConfig error: ") +
                       describeCurrentException());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<QString> TunnelConfigService::getServerConfig(ServerModel server,
                                                          std::optional<ConfigModel> test) {
    QString failure;
    try {
        QString text;
        // A test named "default" takes the server's ordinary configuration, yet buildConfig still
        // treats it as a test and leaves it unedited.
        if (test && test->testName != QStringLiteral("default")) {
            const QString testName = test->testName;
            text = co_await m_subscriptionRepository.getTestConfig(testName);
        } else {
            const QString location = server.location;
            const bool isWhiteList = server.isWhiteList();
            text = co_await m_serverRepository.getServerConfig(location, isWhiteList);
        }
        // Thrown inside the try so that an empty answer takes the same way to the cached copy as a
        // failed request.
        if (text.isEmpty()) throw AppException(QStringLiteral("Empty config"));
        co_return text;
    } catch (...) {
        failure = describeCurrentException();
    }
    // The fallback stands after the handler because C++ allows no co_await inside a catch block.
    // An empty cached text is not caught here: parseConfigObject refuses it, and buildConfig logs
    // and raises that error.
    m_logger.debug(QStringLiteral("v2ray_cubit getServerConfig error: ") + failure);
    const QString name = server.name;
    const QString cached = co_await m_serverRepository.getCachedServerConfig(name);
    co_return cached;
}

QCoro::Task<QString> TunnelConfigService::getXrayCoreLogPath() {
    const QString path = co_await PlatformService::getFileSavingPath(kCoreLogFileName);
    co_return path;
}

QList<ExceptionModel> TunnelConfigService::getExceptionList() const {
    return m_exceptionsRepository.exceptionList();
}

bool TunnelConfigService::toggleConfigLogging() {
    m_isConfigLoggingEnabled = !m_isConfigLoggingEnabled;
    return m_isConfigLoggingEnabled;
}

// Writes the text as given, so the caller has to mask it first. The switch is read on each call,
// so a change takes effect from the next logged configuration.
void TunnelConfigService::writeConfigLog(const QString& maskedConfig) {
    if (!m_isConfigLoggingEnabled || maskedConfig.isEmpty()) return;
    QString text = maskedConfig;
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('\t'));
    m_logger.debug(QStringLiteral("FINAL CONFIG:\n") + text);
}
