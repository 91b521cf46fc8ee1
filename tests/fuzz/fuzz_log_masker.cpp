// The HTTP log masker writes every request and reply, whatever the other side sent.
#include <QJsonDocument>

#include "core/config/http/http_types.h"
#include "core/utils/interceptor/http_log_masker.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/logger/app_logger.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh logger each run: learned secrets would pile up across runs otherwise.
    AppLogger logger{AppLogger::Settings{.useConsole = false, .maxHistoryItems = 16}};
    const QByteArray input = fuzz::bytes(data, size);
    fuzz::expectOnlyDocumentedFailures("masker", [&] {
        HttpLogMasker masker(&logger);

        HttpResponse reply;
        reply.statusCode = 200;
        reply.body = input;
        reply.data = jsonguard::parseValue(input).value_or(QJsonValue(QString::fromUtf8(input)));
        // Header names and values from the first line of the input.
        const qsizetype newline = input.indexOf('\n');
        const QByteArray head = newline < 0 ? input : input.left(newline);
        const qsizetype colon = head.indexOf(':');
        reply.headers = {
            {colon < 0 ? head : head.left(colon), colon < 0 ? "" : head.mid(colon + 1)},
            {"Content-Type", "application/json"}};
        (void)masker.responseData(reply);
        (void)masker.responseHeaders(reply);

        HttpRequest request;
        request.body.kind = HttpBody::Kind::bytes;
        request.body.contentType = "text/plain";
        request.body.bytes = input;
        (void)masker.requestData(request);
        request.body = HttpBody::fromForm({{QString::fromUtf8(head), QString::fromUtf8(input)}});
        (void)masker.requestData(request);

        (void)masker.url(QUrl(QString::fromUtf8(input)));
        (void)masker.url(QUrl(QStringLiteral("http://127.0.0.1/chat/conversations/") +
                              QString::fromUtf8(input)));

        // The logger's own text masking, with learned secrets of any shape.
        logger.addSecret(QString::fromUtf8(head));
        logger.debug(QString::fromUtf8(input));
        (void)logger.mask(QString::fromUtf8(input));
    });
    return 0;
}
