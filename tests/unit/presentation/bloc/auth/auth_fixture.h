#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <functional>
#include <memory>

#include "function_link_launcher.h"
#include "pump_until.h"
#include "seam_guard.h"
#include "await_task.h"
#include "core/config/firebase/firebase_auth.h"
#include "core/config/firebase/firebase_core.h"
#include "core/config/http/http_client.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/link_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/subscription_repository.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "backend_ground.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/auth/subscription_loader.h"
#include "temp_app_dir.h"

namespace authtest {

// The sign-in's subscription load straight from the repository (the app's own goes through the
// subscription holder).
class RepositorySubscriptionLoader : public SubscriptionLoader {
public:
    explicit RepositorySubscriptionLoader(SubscriptionRepository& repository)
        : m_repository(repository) {}
    QCoro::Task<> loadSubscription() override { co_await m_repository.getSubscriptionInfo(); }

private:
    SubscriptionRepository& m_repository;
};

using devbackend::Reply;
using devbackend::Request;

inline const QString kDeviceId = QStringLiteral("device-under-test");

class FakeDetailsReader : public DeviceDetailsReader {
public:
    QCoro::Task<QVariantMap> deviceDetails() override {
        co_return QVariantMap{{QStringLiteral("id"), QStringLiteral("machine-0001")},
                              {QStringLiteral("name"), QStringLiteral("TEST PC")}};
    }
};

// Whether 127.0.0.1:`port` can be bound now.
inline bool portIsFree(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// A port nobody listens on right now, for the code under test to listen on later. Not one the
// system hands out to outgoing connections (from 32768 on Linux, from 49152 on Windows): any
// connection of another test running meanwhile could take such a port before the listen. From
// a random start, so tests running side by side pick different ones.
inline quint16 freePort() {
    constexpr int kLowest = 20000;
    constexpr int kCount = 32768 - kLowest;
    const int start = QRandomGenerator::global()->bounded(kCount);
    for (int i = 0; i < kCount; ++i) {
        const auto port = quint16(kLowest + (start + i) % kCount);
        if (portIsFree(port)) return port;
    }
    ADD_FAILURE() << "no free port below 32768";
    return 0;
}

// The sign-in holder with its real collaborators against the local backend on a free port, on
// virtual time: the data layer, the subscription load, Firebase's REST client, and a loopback
// port of its own for the Google redirect.
class AuthFixture : public ::testing::Test, public testsupport::BackendGround {
public:
    AuthFixture() {
        EXPECT_TRUE(listening);
        prefs.values.insert(DeviceInfoStorage::kDeviceId, kDeviceId);
        tokenEndpointAtBackend();
        firebase = std::make_unique<RestFirebaseAuth>(FirebaseOptions::compiled().apiKey,
                                                      QUrl(backend.baseUrl()));
        testsupport::awaitTask(deviceInfoService.init());
        testsupport::awaitTask(subscriptionDb.createSubscriptionInfoTable());
        launcher.onLaunch = [this](const QUrl& url) {
            opened << url;
            if (browser) browser(url);
            return true;
        };
        linkSeams.use<LinkLauncher>(launcher);
        makeCubit();
    }

    ~AuthFixture() override {
        cubit.reset();
        DatabaseApp::closeAll();
        ApiConstant::resetForTesting();
    }

    void tokenEndpointAtBackend() {
        authApi.setTokenEndpoint(QUrl(backend.baseUrl() + QStringLiteral("/oauth2/token")));
    }

    void makeCubit() {
        cubit.reset();
        google = {backend.baseUrl() + QStringLiteral("/o/oauth2/v2/auth"),
                  ApiConstant::googleAuthIdWeb(), freePort()};
        cubit = std::make_unique<AuthCubit>(logger, auth, subscriptionLoader, language, *firebase,
                                            google);
        QObject::connect(cubit.get(), &CubitBase::stateChanged,
                         [this] { states << cubit->state(); });
    }

    // Starts `task` and tells when it ended.
    std::shared_ptr<bool> start(QCoro::Task<> task) {
        auto done = std::make_shared<bool>(false);
        runDetached(markDone(std::move(task), done), QStringLiteral("test"));
        return done;
    }
    static QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<bool> done) {
        co_await std::move(task);
        *done = true;
    }
    bool finish(QCoro::Task<> task) {
        auto done = start(std::move(task));
        return testsupport::pumpUntil(time.clock, [done] { return *done; });
    }

    std::optional<QString> storedAccountId() const {
        const QVariant value = prefs.values.value(DeviceInfoStorage::kAccountId);
        if (!value.isValid()) return std::nullopt;
        return value.toString();
    }

    int requestCount(const QString& method, const QString& path) const {
        return int(backend.requests(method, path).size());
    }

    ScopedManualClock time;
    testsupport::FunctionLinkLauncher launcher;
    testsupport::SeamGuard linkSeams;

    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    AuthApi authApi{client, dio};
    SubscriptionApi subscriptionApi{client, dio};
    DeviceInfoStorage deviceInfo{logger};
    SimpleDeviceDetailsHolder holder;
    DeviceInfoService deviceInfoService{logger, holder, std::make_unique<FakeDetailsReader>()};
    SubscriptionInfoDatabase subscriptionDb{logger, appDir.file(DatabaseApp::kFileName)};
    SubscriptionStorage subscriptionStorage;
    LanguageStorage languageStorage;

    AuthRepository auth{logger, authApi, deviceInfo, deviceInfoService};
    SubscriptionRepository subscriptions{logger, subscriptionApi, deviceInfo, subscriptionDb,
                                         subscriptionStorage};
    LanguageRepository language{languageStorage};
    RepositorySubscriptionLoader subscriptionLoader{subscriptions};
    std::unique_ptr<RestFirebaseAuth> firebase;

    GoogleAuthSettings google;
    std::unique_ptr<AuthCubit> cubit;
    QList<AuthState> states;
    QList<QUrl> opened;
    // What the "browser" does with an opened address; nothing by default.
    std::function<void(const QUrl&)> browser;
};

}  // namespace authtest
