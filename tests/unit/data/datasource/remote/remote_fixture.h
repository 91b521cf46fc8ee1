/*
 * Lets tests run the application's API clients against a local test backend. Clients builds one
 * HttpClient and one DioService and hands both to each API client, so they share one transport.
 * RemoteTest has its backend ready before the clients exist, then points token requests at it in
 * SetUp. A test passes a client's task to start, waits on the Outcome and can turn a stored
 * exception into text with failureText.
 */
#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QTest>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "backend_routes.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "backend_ground.h"
#include "dev_backend.h"
#include "log_lines.h"
#include "task_outcome.h"
#include "seam_guard.h"

namespace remotetest {

inline const QString kClientId = QStringLiteral("000000000000-testweb.apps.googleusercontent.com");
inline const QString kClientSecret = QStringLiteral("GOCSPX-test-secret-value");

// Every backend client over one HTTP client, as the locator builds them.
struct Clients {
    // Members initialise in declaration order, so http and dio must stay declared ahead of the API
    // clients that are built from them.
    explicit Clients(AppLogger& logger)
        : dio(logger, [] { return QStringLiteral("en"); }),
          auth(http, dio),
          subscription(http, dio),
          payment(logger, http, dio),
          promocode(http, dio),
          subaccount(http, dio),
          notifications(http, dio, noPictures()),
          quests(http, dio),
          ip(http, dio),
          server(http, dio),
          app(http, dio) {}

    // Answers any image URL with the fixed bytes "picture", so loading a notification's image
    // needs no network.
    static NotificationModel::ImageLoader noPictures() {
        return [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray("picture"); };
    }

    HttpClient http{HttpClient::sharedOptions()};
    DioService dio;
    AuthApi auth;
    SubscriptionApi subscription;
    PaymentApi payment;
    PromocodeApi promocode;
    SubaccountApi subaccount;
    NotificationsApi notifications;
    QuestsApi quests;
    IpApi ip;
    ServerApi server;
    AppApi app;
};

using testsupport::Outcome;
using testsupport::OutcomeBase;
using testsupport::pumpUntil;

// The caller gives up the task and gets a shared outcome, whose done flag it waits for before
// reading error.
template <typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
    return testsupport::startTask(std::move(task));
}

// The text form of a failure, as the state holders show it.
inline QString failureText(const std::exception_ptr& error) {
    // The pointer must not be null, as rethrowing a null one is undefined. An exception that is
    // neither an AppException nor a std::exception passes on to the caller.
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

// The backend ground with the Google client's settings, and every backend client on it.
class RemoteTest : public ::testing::Test, protected testsupport::BackendGround {
protected:
    RemoteTest()
        : BackendGround(
              QStringLiteral(R"({"GOOGLE_AUTH_ID_WEB":"%1","GOOGLE_AUTH_WEB_SECRET":"%2"})")
                  .arg(kClientId, kClientSecret)
                  .toUtf8()) {}

    void SetUp() override {
        ASSERT_TRUE(listening);
        // The base URL is of use only once the backend listens. If the assertion above fails,
        // SetUp returns there and GoogleTest skips the test body.
        clients.auth.setTokenEndpoint(QUrl(backend.baseUrl() + QStringLiteral("/oauth2/token")));
    }
    void TearDown() override { finishTransfers(); }

    // Debug lines the clients and DioService wrote.
    QStringList debugLines() const {
        return testsupport::logMessages(logger, QStringLiteral("debug"));
    }

    // Base classes are built before members and destroyed after them, so the logger from
    // BackendGround outlives these clients.
    Clients clients{logger};

protected:
    // Last, so it ends first.
};

}  // namespace remotetest
