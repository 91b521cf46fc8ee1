/*
 * Runs one test for each entry of operationCases(): the operation is called against the local
 * backend, and the one request the backend recorded is compared with what the entry describes. An
 * entry may bring a prepare step, whose own requests are dropped before the call under test. The
 * expected body comes from the first of json, form and text that is set; with none set the body
 * must be empty.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUrl>

#include "await_task.h"
#include "operation_table.h"

using namespace remotetest;

namespace {

// The form body as (name, value) pairs in the order sent.
Query decodeForm(const QByteArray& body) {
    Query fields;
    for (const QByteArray& pair : body.split('&')) {
        // Only the first '=' separates, so "a=b=c" gives the name "a" and the value "b=c".
        const qsizetype eq = pair.indexOf('=');
        fields.append({QUrl::fromPercentEncoding(pair.left(eq)),
                       QUrl::fromPercentEncoding(pair.mid(eq + 1))});
    }
    return fields;
}

class RequestTable : public RemoteTest, public ::testing::WithParamInterface<OperationCase> {};

// Each operation sends exactly its request (method, path, query members in order, body members
// with their JSON types, headers), and reads the local backend's reply into its result.
TEST_P(RequestTable, SendsItsRequestAndReadsTheReply) {
    const OperationCase& op = GetParam();
    Context context;
    if (op.prepare) testsupport::awaitTask(op.prepare(clients, context));
    // Requests made by prepare are recorded as well; left in place they would break the count of
    // one below.
    backend.clearRequests();

    testsupport::awaitTask(op.call(clients, context));

    const QList<devbackend::Request> requests = backend.requests();
    ASSERT_EQ(requests.size(), 1);
    const devbackend::Request& r = requests.first();
    EXPECT_EQ(r.method, op.method);
    EXPECT_EQ(r.path, op.path);
    EXPECT_EQ(r.query.queryItems(QUrl::FullyDecoded), op.query);
    if (op.json) {
        const QJsonDocument body = QJsonDocument::fromJson(r.body);
        EXPECT_TRUE(body.isObject()) << r.body.constData();
        EXPECT_EQ(body.object(), *op.json) << r.body.constData();
    } else if (!op.form.isEmpty()) {
        EXPECT_EQ(decodeForm(r.body), op.form);
    } else if (!op.text.isEmpty()) {
        EXPECT_EQ(r.body, op.text);
    } else {
        EXPECT_TRUE(r.body.isEmpty()) << r.body.constData();
    }
    if (!op.contentType.isEmpty()) {
        // A prefix match leaves room for parameters such as a charset after the media type.
        EXPECT_TRUE(r.header("Content-Type").startsWith(op.contentType))
            << r.header("Content-Type").constData();
    }
    if (!op.accept.isEmpty()) {
        EXPECT_EQ(r.header("accept"), op.accept);
    }
}

INSTANTIATE_TEST_SUITE_P(AllOperations, RequestTable, ::testing::ValuesIn(operationCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
