/*
 * Turns the client's request, response and error hooks into debug log entries. Each hook collects
 * lines in a list, starting with headLine, and logs them joined in one call, so an entry stays
 * together. Addresses, bodies and reply headers pass through m_masker first.
 */
#include "core/utils/interceptor/logging_interceptor.h"

#include "core/utils/logger/app_logger.h"

// The three-argument arg fills every place in one pass, so an escape in the address, such as %20,
// is not taken for a marker.
QString LoggingInterceptor::headLine(const QString& title, const HttpRequest& request) const {
    return QStringLiteral("[%1] [%2] %3")
        .arg(title, QString::fromLatin1(request.method), m_masker.url(request.url));
}

void LoggingInterceptor::appendReply(QStringList& lines, const HttpResponse& response) const {
    for (const QUrl& target : response.redirects)
        lines << QStringLiteral("Redirected to: ") + m_masker.url(target);
    if (response.statusCode != 0) lines << QStringLiteral("Status: %1").arg(response.statusCode);
    if (!response.statusMessage.isEmpty())
        lines << QStringLiteral("Message: ") + response.statusMessage;
    const QString data = m_masker.responseData(response);
    if (!data.isEmpty()) lines << QStringLiteral("Data: ") + data;
    const QString headers = m_masker.responseHeaders(response);
    if (!headers.isEmpty()) lines << QStringLiteral("Headers: ") + headers;
}

void LoggingInterceptor::onRequest(const HttpRequest& request) {
    // An exception while building the text ends here: the entry is lost, the request goes on.
    try {
        QStringList lines{headLine(QStringLiteral("Request"), request)};
        const QString data = m_masker.requestData(request);
        if (!data.isEmpty()) lines << QStringLiteral("Data: ") + data;
        m_logger.debug(lines.join(QLatin1Char('\n')));
    } catch (...) {
    }
}

void LoggingInterceptor::onResponse(const HttpResponse& response) {
    try {
        QStringList lines{headLine(QStringLiteral("Response"), response.request)};
        appendReply(lines, response);
        m_logger.debug(lines.join(QLatin1Char('\n')));
    } catch (...) {
    }
}

QCoro::Task<std::optional<HttpResponse>> LoggingInterceptor::onError(const HttpException& failure) {
    try {
        QStringList lines{headLine(QStringLiteral("Error"), failure.request)};
        // A reply brings its own redirects, written by appendReply; otherwise the failure's list
        // is used.
        if (failure.response) {
            appendReply(lines, *failure.response);
        } else {
            for (const QUrl& target : failure.redirects)
                lines << QStringLiteral("Redirected to: ") + m_masker.url(target);
            lines << QStringLiteral("Message: ") + failure.toString();
        }
        m_logger.debug(lines.join(QLatin1Char('\n')));
    } catch (...) {
    }
    // No value: the failure passes on.
    co_return std::nullopt;
}
