/*
 * Sends real HttpClient requests to a local DevBackend to check the behaviour that the domain
 * tests build on: port modes that fail, drop or hold a request, and the exported list of domains.
 * One port takes the control calls while the other is put into each mode, so the control path
 * keeps working. A test changes a setting with controlCall() and then sends a request to see its
 * effect.
 */
#include <gtest/gtest.h>

#include "core/config/http/http_client.h"
#include "net_test_support.h"

using devbackend::DevBackend;
using nettest::start;

namespace {

// The local backend as several API domains: per-port behaviour and the domain spreadsheet,
// set in process and over its HTTP control interface.
class DevBackendDomainsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.setLogEnabled(false);
        // The order of these two calls matters: the default sheet lists the ports in the order
        // they were opened, and a test compares it whole.
        control = backend.listen();
        domain = backend.listen();
    }
    // Hands back failures in the outcome instead of throwing them, so that tests can inspect them.
    std::shared_ptr<nettest::Outcome<HttpResponse>> send(HttpRequest request) {
        auto outcome = start(client.fetch(request));
        EXPECT_TRUE(nettest::pumpUntil([&] { return outcome->done; }));
        return outcome;
    }
    // A failed ASSERT in here ends this helper and not the test that called it, which goes on with
    // the old setting.
    void controlCall(const char* path, const QJsonObject& body) {
        HttpRequest r;
        r.method = "POST";
        r.url = QUrl(backend.baseUrl(control) + path);
        r.body = HttpBody::fromJson(body);
        ASSERT_FALSE(send(r)->error);
    }
    // An empty result means that the probe succeeded.
    std::optional<HttpException> healthcheck() {
        HttpRequest r;
        r.url = QUrl(backend.baseUrl(domain) + "/healthcheck");
        return send(r)->errorAs<HttpException>();
    }

    DevBackend backend;
    quint16 control = 0;
    quint16 domain = 0;
    // Short limits let a stalled port end in a time-out after about 300 ms.
    HttpClient client{HttpClientOptions{std::chrono::milliseconds(300),
                                        std::chrono::milliseconds(300),
                                        std::chrono::milliseconds(300)}};
};

TEST_F(DevBackendDomainsTest, PortModesOverHttpControl) {
    controlCall("/__control/port", {{"port", domain}, {"mode", "status"}, {"status", 502}});
    auto failure = healthcheck();
    ASSERT_TRUE(failure && failure->response);
    EXPECT_EQ(failure->response->statusCode, 502);

    controlCall("/__control/port", {{"port", domain}, {"mode", "close"}});
    failure = healthcheck();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->type, HttpFailureType::connectionError);

    controlCall("/__control/port", {{"port", domain}, {"mode", "stall"}});
    failure = healthcheck();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->type, HttpFailureType::receiveTimeout);

    controlCall("/__control/port", {{"port", domain}, {"mode", "normal"}});
    EXPECT_FALSE(healthcheck());
    // The other port was never affected, and every request was recorded with its port.
    EXPECT_EQ(backend.portMode(control), DevBackend::PortMode::normal);
    int onDomain = 0;
    for (const auto& r : backend.requests())
        if (r.port == domain && r.path == u"/healthcheck") ++onDomain;
    // The modes status, stall and normal record one request each. The dropped one may be sent a
    // second time by Qt, so the total is 4 or 5.
    EXPECT_GE(onDomain, 4);
}

TEST_F(DevBackendDomainsTest, SpreadsheetExportListsDomains) {
    HttpRequest r;
    r.url = QUrl(backend.baseUrl(control) + "/spreadsheets/d/any_sheet-ID/export?format=csv");
    r.responseType = ResponseType::plain;
    auto outcome = send(r);
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->body,
              (backend.baseUrl(control) + "\r\n" + backend.baseUrl(domain) + "\r\n").toUtf8());
    EXPECT_TRUE(outcome->value->header("Content-Type").startsWith("text/csv"));

    controlCall("/__control/sheet", {{"text", "https://a.example\r\n"}});
    EXPECT_EQ(send(r)->value->body, "https://a.example\r\n");
    // A body without "text" brings back the default list made from the open ports.
    controlCall("/__control/sheet", {});
    EXPECT_TRUE(send(r)->value->body.startsWith(backend.baseUrl(control).toUtf8()));

    r.url = QUrl(backend.baseUrl(control) + "/spreadsheets/d/any/export?format=xlsx");
    auto wrongFormat = send(r)->errorAs<HttpException>();
    ASSERT_TRUE(wrongFormat && wrongFormat->response);
    EXPECT_EQ(wrongFormat->response->statusCode, 400);
}

}  // namespace
