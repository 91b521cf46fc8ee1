#pragma once

#include <QUrl>
#include <memory>

#include "core/config/http/http_client.h"

class AppLogger;
class ApiDomainService;
class ClockTimer;

// Moves the app to another API domain when a request to the domain in use times out or cannot
// connect, and repeats that request once there; a request that ran out the client's deadline for
// a whole request is not repeated (its failure passes on at once while the search runs). At most
// one search per 180 s; failures meanwhile pass straight on. Requests to other services are never
// touched.
class DomainSwitchInterceptor : public HttpInterceptor {
public:
    static constexpr std::chrono::seconds kBusyWindow{180};

    DomainSwitchInterceptor(AppLogger& logger, HttpClient& client, ApiDomainService& domains);
    ~DomainSwitchInterceptor() override;

    QCoro::Task<std::optional<HttpResponse>> onError(const HttpException& failure) override;

    bool isBusy() const { return m_busy; }

    // `url` moved onto `domain`: its scheme and host, and its port when it names one; path,
    // query and the rest stay.
    static QUrl switchOrigin(const QUrl& url, const QUrl& domain);

private:
    AppLogger& m_logger;
    HttpClient& m_client;
    ApiDomainService& m_domains;
    bool m_busy = false;
    std::unique_ptr<ClockTimer> m_busyTimer;
};
