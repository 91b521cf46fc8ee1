#pragma once

#include "core/config/http/http_client.h"
#include "core/utils/interceptor/http_log_masker.h"

class AppLogger;

// Writes every request, reply and failure of the shared client to the shared logger (debug):
// a head line "[title] [METHOD] address", then labelled lines. Request headers are never
// written; credentials are masked. Logging never fails a request.
class LoggingInterceptor : public HttpInterceptor {
public:
    explicit LoggingInterceptor(AppLogger& logger) : m_logger(logger), m_masker(&logger) {}

    void onRequest(const HttpRequest& request) override;
    void onResponse(const HttpResponse& response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(const HttpException& failure) override;

private:
    QString headLine(const QString& title, const HttpRequest& request) const;
    void appendReply(QStringList& lines, const HttpResponse& response) const;

    AppLogger& m_logger;
    HttpLogMasker m_masker;
};
