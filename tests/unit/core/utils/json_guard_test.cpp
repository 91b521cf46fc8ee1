/*
 * Deeply nested JSON must be refused before a recursive parser or walker can exhaust the stack.
 * The first tests check the depth count on raw text and the two parsing helpers that rely on it.
 * The last test sends one very deep text through the configuration, reply, log masking and
 * preference paths on a thread with a small stack, gathers one line per path, and compares the
 * lines once the thread has ended.
 */
#include "core/utils/json/json_guard.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <QJsonObject>
#include <functional>

#include "core/config/http/http_types.h"
#include "core/utils/errors.h"
#include "core/utils/interceptor/http_log_masker.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/stored_json.h"
#include "data/datasource/remote/api_request.h"
#include "data/tunnel_config/tunnel_config_edits.h"

namespace {

// The outer object counts as the first level, so only depth - 1 lists are added: nested(3) gives
// {"x":[[1]]}.
QByteArray nested(int depth, const QByteArray& inner = "1") {
    return "{\"x\":" + QByteArray(depth - 1, '[') + inner + QByteArray(depth - 1, ']') + "}";
}

TEST(JsonGuardTest, CountsOnlyListsAndMapsOutsideTexts) {
    struct Case {
        const char* name;
        QByteArray text;
        bool tooDeep;
    };
    // The count works on raw characters, so the string cases matter most. In ["\"{{{ the escaped
    // quote leaves the text open and the braces do not count. In ["\\",[[[ the backslash is itself
    // escaped, the quote closes the text, and the 100 lists after it count on top of the outer
    // one. The 5000 siblings never go deeper than two levels. Text that is not JSON is still
    // judged by its brackets alone.
    const Case cases[] = {
        {"exactly the limit", nested(jsonguard::kMaxDepth), false},
        {"one beyond the limit", nested(jsonguard::kMaxDepth + 1), true},
        {"brackets inside a text", "{\"a\":\"" + QByteArray(500, '[') + "\"}", false},
        {"escaped quote keeps the text open", "[\"\\\"" + QByteArray(500, '{') + "\"]", false},
        {"escaped backslash closes the text", "[\"\\\\\"," + QByteArray(100, '[') + "]", true},
        {"many siblings, shallow", "[" + QByteArray("[],").repeated(5000) + "[]]", false},
        {"closers first never go below zero", QByteArray(100, ']') + nested(jsonguard::kMaxDepth),
         false},
        {"not JSON at all", QByteArray(1000, '{'), true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jsonguard::isTooDeep(c.text), c.tooDeep);
    }
}

TEST(JsonGuardTest, ParsersRefuseDeepTextsWithAClearError) {
    QJsonParseError error{};
    EXPECT_TRUE(jsonguard::parseDocument(nested(100), &error).isNull());
    // The refusal uses Qt's own error code, so callers that check QJsonParseError need no extra
    // case.
    EXPECT_EQ(error.error, QJsonParseError::DeepNesting);

    QString reason;
    EXPECT_FALSE(jsonguard::parseValue(nested(100), &reason));
    EXPECT_EQ(reason, QStringLiteral("JSON text is nested deeper than 64 levels"));

    // Scalars and shallow texts still decode.
    EXPECT_EQ(jsonguard::parseValue("\"text\"")->toString(), QStringLiteral("text"));
    EXPECT_EQ(jsonguard::parseValue("null")->type(), QJsonValue::Null);
    EXPECT_TRUE(jsonguard::parseValue(nested(jsonguard::kMaxDepth))->isObject());
    // One value must be the whole text, so a second one after a comma is refused.
    EXPECT_FALSE(jsonguard::parseValue("1, 2"));
    // Valid JSON grammar, but beyond the largest double (about 1.8e308), so it is refused and does
    // not become infinity.
    EXPECT_FALSE(jsonguard::parseValue("1e309"));
}

// Runs `work` on a thread with a stack of `bytes`, as small as the main thread's on Windows.
void runOnSmallStack(std::size_t bytes, std::function<void()> work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer pthread_create needs; the
    // work itself travels through the void pointer.
    auto body = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &work), 0);
    // The thread uses `work` by address, so this function must not return before the thread has
    // ended. The join also makes the results visible to the caller.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(JsonGuardTest, TenThousandLevelsAreRefusedOnAOneMegabyteStack) {
    // Shaped like a real configuration, with the deep value inside an outbound, so that depth is
    // the reason for refusal and not a missing section.
    const QByteArray hostile =
        "{\"log\":{},\"outbounds\":[{\"tag\":\"proxy\",\"uuid\":" + QByteArray(10000, '[') +
        "\"x\"" + QByteArray(10000, ']') + "}]}";
    // Failures are collected on the thread and checked here: gtest's assertions are not meant
    // to be raised from foreign threads.
    QStringList outcomes;
    // 1 << 20 is 1048576 bytes, about 104 bytes for each of the 10000 levels: code that recursed
    // once per level would run out of stack.
    runOnSmallStack(1 << 20, [&] {
        try {
            tunnelconfig::parseConfigObject(QString::fromUtf8(hostile));
            outcomes << QStringLiteral("configuration: accepted");
        } catch (const TypeError& e) {
            outcomes << QStringLiteral("configuration: ") + e.message();
        } catch (...) {
            outcomes << QStringLiteral("configuration: another error");
        }

        HttpResponse reply;
        reply.statusCode = 200;
        reply.body = hostile;
        reply.data = QString::fromUtf8(hostile);  // what the client keeps of a refused body
        try {
            replyObject(reply, QStringLiteral("getServerConfig"));
            outcomes << QStringLiteral("reply: accepted");
        } catch (const TypeError& e) {
            outcomes << QStringLiteral("reply: ") + e.message();
        }

        AppLogger logger{AppLogger::Settings{.useConsole = false}};
        HttpLogMasker masker(&logger);
        // Only the size is kept, since the expected log text is the whole body of more than 20000
        // characters.
        outcomes << QStringLiteral("logged: %1").arg(masker.responseData(reply).size());
        HttpRequest request;
        request.body.kind = HttpBody::Kind::bytes;
        request.body.contentType = "application/json";
        request.body.bytes = hostile;
        outcomes << QStringLiteral("request logged: ") + masker.requestData(request);

        try {
            storedjson::decodeObject(QString::fromUtf8(hostile), QStringLiteral("dns_value"));
            outcomes << QStringLiteral("preference: accepted");
        } catch (const TypeError& e) {
            outcomes << QStringLiteral("preference: ") + e.message();
        }
    });
    // Stops before the indexing below if a path added no line, or if the thread could not be
    // started and the list is empty.
    ASSERT_EQ(outcomes.size(), 5) << outcomes.join('\n').toStdString();
    EXPECT_EQ(outcomes[0],
              QStringLiteral("configuration: configuration is nested deeper than 64 levels"));
    EXPECT_EQ(outcomes[1],
              QStringLiteral("reply: getServerConfig: the reply is nested deeper than 64 levels"));
    // A refused reply is logged as the text it is, never walked.
    EXPECT_EQ(outcomes[2], QStringLiteral("logged: %1").arg(hostile.size()));
    EXPECT_EQ(outcomes[3], QStringLiteral("request logged: <%1 bytes>").arg(hostile.size()));
    EXPECT_TRUE(
        outcomes[4].startsWith(QStringLiteral("preference: preference \"dns_value\": not JSON")))
        << outcomes[4].toStdString();
}

}  // namespace
