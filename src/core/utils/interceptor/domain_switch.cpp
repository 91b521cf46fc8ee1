#include "core/utils/interceptor/domain_switch.h"

#include "core/utils/async/detached.h"
#include "core/utils/interceptor/http_log_masker.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/time/clock.h"

DomainSwitchInterceptor::DomainSwitchInterceptor(AppLogger& logger, HttpClient& client,
                                                 ApiDomainService& domains)
    : m_logger(logger), m_client(client), m_domains(domains) {}

DomainSwitchInterceptor::~DomainSwitchInterceptor() = default;

QUrl DomainSwitchInterceptor::switchOrigin(const QUrl& url, const QUrl& domain) {
    QUrl moved = url;
    moved.setScheme(domain.scheme());
    moved.setHost(domain.host());
    if (domain.port() != -1) moved.setPort(domain.port());
    return moved;
}

QCoro::Task<std::optional<HttpResponse>> DomainSwitchInterceptor::onError(
    const HttpException& failure) {
    if (m_domains.isTestDomain()) co_return std::nullopt;
    if (!failure.isConnectivityFailure() || m_busy) co_return std::nullopt;
    // Only the API domain in use is switched: a request to another service (the OAuth token
    // endpoint, the support chat, a download) must never be replayed against an API domain.
    if (!m_domains.isCurrentDomain(failure.request.url)) co_return std::nullopt;

    m_busy = true;
    m_busyTimer = Clock::instance().startTimer(kBusyWindow, false, [this] { m_busy = false; });

    if (failure.pastDeadline && !failure.request.repeatsAfterDeadline) {
        // The request already had all the time the client gives one (a reply that trickled
        // in): a repeat would make its caller wait that long again, where it has a way on of
        // its own (a connect takes its cached configuration). The search still moves the
        // requests that follow to an answering domain.
        runDetached(m_domains.searchRandomAvailableDomain(),
                    QStringLiteral("domain_switch searchRandomAvailableDomain"));
        co_return std::nullopt;
    }

    bool searched = true;
    try {
        co_await m_domains.searchRandomAvailableDomain();
    } catch (...) {
        searched = false;
    }
    if (!searched) co_return std::nullopt;

    HttpRequest repeat = failure.request;
    repeat.url = switchOrigin(failure.request.url, QUrl(m_domains.currentDomain()));
    std::optional<HttpResponse> response;
    try {
        response = co_await m_client.fetch(repeat);
    } catch (...) {
    }
    if (!response) {
        m_logger.error(QStringLiteral("domain_switch не удалось переключить домен"));
        co_return std::nullopt;  // the first failure goes on, not the repeat's
    }
    const HttpLogMasker masker(&m_logger);
    m_logger.debug(QStringLiteral("domain_switch ошибка запроса с доменом ") +
                   masker.url(failure.request.url) + QStringLiteral(", переключаем домен на ") +
                   m_domains.currentDomain());
    co_return response;
}
