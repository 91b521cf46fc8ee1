#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/config/http/http_types.h"
#include "core/config/http/reachability_probe.h"

class QNetworkAccessManager;
class StartHold;

// A hook of the client's chain. Interceptors run in the order they were added: every request
// passes onRequest, every valid reply onResponse, every failure onError.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    virtual void onRequest(const HttpRequest& request) { Q_UNUSED(request); }
    virtual void onResponse(const HttpResponse& response) { Q_UNUSED(response); }
    // A reply completes the failed request with it (the later interceptors are skipped); none
    // passes the failure on.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(const HttpException& failure);
};

struct HttpClientOptions {
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    // A deadline for the whole request besides the idle time-outs above, which every byte
    // re-arms: a reply trickled in never ends otherwise. Transfers of a file have none.
    std::optional<std::chrono::milliseconds> totalTimeout;
    // Replies held in memory that are larger fail; -1 for no limit. It applies to a request
    // whose own limit is -1; downloads to a file go to disk and are not limited.
    qint64 maxResponseBytes = -1;
};

// An HTTP client over QNetworkAccessManager: full addresses only (http and https), statuses
// 200 to 299 are valid, everything else fails with HttpException. Runs on the thread that owns
// it; requests run concurrently.
class HttpClient : public ReachabilityProbe {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The options of the app's shared client: 15 s to connect, to send and to receive, two
    // minutes in all and replies of up to kSharedMaxResponseBytes.
    static HttpClientOptions sharedOptions();
    // The largest reply the backend clients accept. Their largest replies (a subscription with
    // 10,000 servers, 10,000 notifications) are about 3 MB.
    static constexpr qint64 kSharedMaxResponseBytes = 16 * 1024 * 1024;

    void addInterceptor(std::unique_ptr<HttpInterceptor> interceptor);
    const HttpClientOptions& options() const { return m_options; }

    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(QUrl url, HttpBody body = {}, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> put(QUrl url, HttpBody body = {}, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> deleteRequest(QUrl url, HttpHeaders headers = {});
    // Writes the body to `savePath` (atomically, only once all of it arrived).
    QCoro::Task<HttpResponse> download(QUrl url, QString savePath,
                                       std::function<void(qint64, qint64)> onReceiveProgress = {});
    // A GET whose reply is dropped.
    QCoro::Task<> ping(QUrl url) override;

    // Requests of every client that are on the network right now (tests wait on it).
    static int activeTransfers();
    // Of those, the ones whose request has not been written to the server yet (still queued
    // for the network thread, connecting, or sending): tests hold their virtual clock meanwhile.
    static int transfersNotYetSent();

private:
    QCoro::Task<HttpResponse> transfer(HttpRequest request);

    HttpClientOptions m_options;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    // While the start is held (StartHold), requests wait here before they go out; they go in
    // the order they were asked for. With the client gone, they never resume.
    std::unique_ptr<StartHold> m_hold;
    std::vector<std::unique_ptr<HttpInterceptor>> m_interceptors;
};
