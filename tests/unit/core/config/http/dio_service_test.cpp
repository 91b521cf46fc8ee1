/*
 * Checks how DioService turns an HttpException into the detail and status of a DioErrorModel. Most
 * cases use failures built by hand with replyFailure(), which covers many body shapes without a
 * network; the last test repeats two of them with replies fetched by the real client, so that the
 * hand-made shape and the real one are held to the same result. handle() waits for the service's
 * task and gives the tests a plain value.
 */
#include "core/utils/services/dio_service.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/config/http/http_client.h"
#include "core/utils/logger/app_logger.h"
#include "in_memory_preference_store.h"
#include "net_test_support.h"

using devbackend::Reply;

namespace {

// Fills `data` the way the cases need it: a parsed value for JSON, a string for other types, and
// nothing for an empty body. A JSON body must be valid, because the first element of the parsed
// array is taken unchecked.
HttpException replyFailure(int status, const QByteArray& body, const QByteArray& contentType) {
    HttpResponse response;
    response.statusCode = status;
    response.body = body;
    response.headers = {{"Content-Type", contentType}};
    if (!body.isEmpty()) {
        if (contentType.contains("json")) {
            // The brackets let a bare value through as well: "42" becomes [42], whose first
            // element is the number 42. An object or a list comes out unchanged in the same way.
            const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']');
            response.data = doc.array().first();
        } else {
            response.data = QString::fromUtf8(body);
        }
    }
    return HttpException(HttpFailureType::badResponse, HttpRequest{}, response, QString());
}

class DioServiceTest : public ::testing::Test {
protected:
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    // Declared after the logger and the preferences that it is built from. Tests store a language
    // after this point and expect it to count, so it has to be looked up at the time of a failure.
    DioService service{logger, DioService::languageFromPreferences(prefs)};

    DioErrorModel handle(const HttpException& failure) {
        return nettest::wait(
            service.handleException(failure, QStringLiteral("server_api getXraySubscription x")));
    }
};

TEST_F(DioServiceTest, MapsEveryReplyShapeToDetailAndStatus) {
    struct Case {
        const char* name;
        const char* language;  // stored interface language; nullptr for none
        int status;
        QByteArray body;
        QByteArray contentType;
        QString detail;
        // Becomes 0 when the body cannot be read as an error: a list, a number, an empty body, a
        // detail of another type, or translations without the language asked for. An empty object
        // just lacks a detail, so it keeps its 403. Translations win over the detail ("B" and not
        // "C" for ru), while null translations give way to it.
        int expectedStatus;
    } cases[] = {
        {"plain text body", nullptr, 404, "Not found", "text/plain", "Not found", 404},
        {"translation ru", "ru", 400, R"({"translations":{"en":"A","ru":"B"},"detail":"C"})",
         "application/json", "B", 400},
        {"translation en", "en", 400, R"({"translations":{"en":"A","ru":"B"},"detail":"C"})",
         "application/json", "A", 400},
        {"no stored language reads en", nullptr, 400, R"({"translations":{"en":"A","ru":"B"}})",
         "application/json", "A", 400},
        {"translation missing for language", "en", 400, R"({"translations":{"ru":"B"}})",
         "application/json", "Unexpected error", 0},
        {"null translations fall back to detail", "en", 409,
         R"({"translations":null,"detail":"D"})", "application/json", "D", 409},
        {"list body", nullptr, 500, R"([1,2])", "application/json", "Unexpected error", 0},
        {"detail", nullptr, 403, R"({"detail":"limit"})", "application/json", "limit", 403},
        {"empty object", nullptr, 403, R"({})", "application/json", "Unexpected error", 403},
        {"detail of another type", nullptr, 422, R"({"detail":[{"loc":"x"}]})", "application/json",
         "Unexpected error", 0},
        {"empty body", nullptr, 502, "", "text/html", "Unexpected error", 0},
        {"number body", nullptr, 500, "42", "application/json", "Unexpected error", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the language of the case before, which the cases without one would otherwise pick
        // up.
        prefs.values.clear();
        if (c.language)
            prefs.setString(QStringLiteral("current_language"), QString::fromLatin1(c.language));
        const DioErrorModel error = handle(replyFailure(c.status, c.body, c.contentType));
        EXPECT_EQ(error.detail, c.detail);
        EXPECT_EQ(error.status, c.expectedStatus);
    }
}

TEST_F(DioServiceTest, FailuresWithoutReplyAreNetworkErrors) {
    for (HttpFailureType type :
         {HttpFailureType::connectionTimeout, HttpFailureType::receiveTimeout,
          HttpFailureType::sendTimeout, HttpFailureType::connectionError, HttpFailureType::cancel,
          HttpFailureType::unknown}) {
        const DioErrorModel error =
            handle(HttpException(type, HttpRequest{}, std::nullopt, QString()));
        EXPECT_EQ(error.detail, u"Network error");
        EXPECT_EQ(error.status, 0);
    }
    ASSERT_FALSE(logger.history().isEmpty());
    // The log line is the label passed by handle(), followed by "null" in place of the missing
    // reply.
    EXPECT_EQ(logger.history().last().message, u"server_api getXraySubscription x null");
}

TEST_F(DioServiceTest, WorksOnRealRepliesOfTheClient) {
    devbackend::DevBackend backend;
    backend.setLogEnabled(false);
    backend.listen();
    backend.setReply("GET", "/x", Reply::text("Not found", 404));
    backend.setReply(
        "GET", "/y",
        Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("limit")}}, 403));
    // Declared after the backend, so the client is destroyed first.
    HttpClient client(HttpClient::sharedOptions());
    for (auto [path, detail, status] :
         {std::tuple{"/x", "Not found", 404}, std::tuple{"/y", "limit", 403}}) {
        auto outcome = nettest::start(client.get(QUrl(backend.baseUrl() + path)));
        ASSERT_TRUE(nettest::pumpUntil([&] { return outcome->done; }));
        auto failure = outcome->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        const DioErrorModel error = handle(*failure);
        EXPECT_EQ(error.detail, QString::fromLatin1(detail));
        EXPECT_EQ(error.status, status);
    }
}

}  // namespace
