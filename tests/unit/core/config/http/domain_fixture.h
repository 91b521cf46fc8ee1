/*
 * Provides the shared set-up for tests of the domain service and the domain switch: a local
 * backend with one port per domain, in-memory preferences, a logger and a manual clock. A test
 * sets port modes, calls makeDomains() and, if it sends requests, makeClient(), in that order,
 * because the client's interceptor refers to the service. Tasks are driven by run() or finished(),
 * which move virtual time on for time-outs. The helpers then read what the backend, the
 * preferences and the log recorded.
 */
#pragma once

#include <gtest/gtest.h>

#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/interceptor/domain_switch.h"
#include "core/utils/interceptor/logging_interceptor.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "in_memory_preference_store.h"
#include "net_test_support.h"

// Ten API domains, each a port of one local backend, plus a port for another service and
// one for the spreadsheet service; virtual time throughout.
class DomainFixture : public ::testing::Test {
protected:
    using PortMode = devbackend::DevBackend::PortMode;

    void SetUp() override {
        backend.setLogEnabled(false);
        for (int i = 0; i < 10; ++i) {
            ports << backend.listen();
            origins << backend.baseUrl(ports.last());
        }
        otherPort = backend.listen();
        sheetPort = backend.listen();
        ASSERT_FALSE(ports.contains(0));
        // ApiConstant keeps its state outside the fixture, so it is reset here and again in
        // TearDown(). The origins must be complete before they are passed on below, as their order
        // gives the domains their indexes.
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(nettest::settingsWithDomains(origins));
        // The reply names the port that served it, so a test can tell which domain a repeated
        // request reached.
        backend.addRoute("*", "/data", [](const devbackend::Request& r) {
            return devbackend::Reply::json(QJsonObject{{QStringLiteral("port"), int(r.port)}});
        });
    }

    void TearDown() override {
        // The order follows the references: `switcher` points into an interceptor owned by the
        // client, and that interceptor refers to the service, so the service goes last.
        switcher = nullptr;
        client.reset();
        domains.reset();
        ApiConstant::resetForTesting();
    }

    ApiDomainService::Options defaultOptions() {
        ApiDomainService::Options options;
        options.sheetOrigin = backend.baseUrl(sheetPort);
        options.shuffle = [](QStringList&) {};  // candidates in list order
        options.hasNetwork = []() -> QCoro::Task<bool> { co_return true; };
        return options;
    }

    // Replaces the previous service, so references to it end here and a client built on it must be
    // rebuilt with makeClient().
    ApiDomainService& makeDomains(std::optional<ApiDomainService::Options> options = std::nullopt) {
        domains = std::make_unique<ApiDomainService>(logger, prefs,
                                                     options ? *options : defaultOptions());
        return *domains;
    }

    // The shared client as start-up builds it: logging first, then the domain switch.
    HttpClient& makeClient(const HttpClientOptions& options = HttpClient::sharedOptions()) {
        client = std::make_unique<HttpClient>(options);
        client->addInterceptor(std::make_unique<LoggingInterceptor>(logger));
        // Needs a service from makeDomains(): `domains` is dereferenced here without a check.
        auto interceptor = std::make_unique<DomainSwitchInterceptor>(logger, *client, *domains);
        // Taken before the move below, which leaves `interceptor` empty; the client owns the
        // object from then on.
        switcher = interceptor.get();
        client->addInterceptor(std::move(interceptor));
        return *client;
    }

    void run(QCoro::Task<> task) {
        auto outcome = nettest::start(std::move(task));
        // On failure this leaves run() but not the calling test.
        ASSERT_TRUE(finished(outcome));
        if (outcome->error) std::rethrow_exception(outcome->error);
    }

    // Whether `outcome`'s task ends while only time-outs move time on.
    template <typename T>
    bool finished(const std::shared_ptr<nettest::Outcome<T>>& outcome) {
        return testsupport::pumpUntil(
            time.clock, [&] { return outcome->done; }, nettest::onlyTimeOuts(backend));
    }

    // Requests for `path` that reached the given port.
    int hits(quint16 port, const QString& path = QStringLiteral("/healthcheck")) const {
        int count = 0;
        for (const auto& r : backend.requests())
            if (r.port == port && r.path == path) ++count;
        return count;
    }
    int allHits(const QString& path) const { return backend.requests("*", path).size(); }

    void setModes(const QList<int>& indexes, PortMode mode) {
        for (int i : indexes) backend.setPortMode(ports[i], mode);
    }

    std::optional<QString> stored(
        const QString& key = ApiDomainService::kLastWorkingDomainKey) const {
        return prefs.getString(key);
    }

    // Matches part of a message anywhere in the history, so older lines count too.
    bool logged(const QString& kind, const QString& text) const {
        for (const LogEntry& entry : logger.history())
            if (entry.kind == kind && entry.message.contains(text)) return true;
        return false;
    }

    // Declared first, so the clock outlives the other members.
    ScopedManualClock time;
    devbackend::DevBackend backend;
    QList<quint16> ports;
    QStringList origins;
    quint16 otherPort = 0;
    quint16 sheetPort = 0;
    AppLogger logger{AppLogger::Settings{.useConsole = false, .maxHistoryItems = 5000}};
    InMemoryPreferenceStore prefs;
    std::unique_ptr<ApiDomainService> domains;
    std::unique_ptr<HttpClient> client;
    DomainSwitchInterceptor* switcher = nullptr;
};
