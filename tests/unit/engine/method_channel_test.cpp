/*
 * Drives method channels end to end through the messenger of a real plug-in registry, with no app
 * logic on the other side. A call is encoded, sent to the handler registered under the channel
 * name, and its reply is decoded into RecordedAnswer entries that the tests count and compare.
 * Most of the checks turn on one rule: a caller gets exactly one answer, even when the handler is
 * absent, answers twice or sends junk.
 */
#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/plugin_registry_impl.h"
#include "ifacemon_plugin/ifacemon_plugin_c_api.h"
#include "recording_result.h"
#include "softlist_plugin/softlist_plugin_c_api.h"

using engine::BinaryReply;
using engine::EncodableValue;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodResult;
using engine::StandardMethodCodec;
using Bytes = std::vector<uint8_t>;

namespace {

class EngineChannelTest : public ::testing::Test {
protected:
    // Must stay declared before messenger, whose initializer calls into it; members are
    // initialized in declaration order. GoogleTest builds a new fixture for each test, so handlers
    // don't leak from one test to the next.
    engine::PluginRegistryImpl registry;
    engine::BinaryMessengerImpl* messenger = registry.messenger();

    // Sends raw bytes and returns the raw reply; fails the test unless exactly one reply comes.
    Bytes sendRaw(const std::string& channel, const Bytes& message) {
        // The count is read as soon as Send returns, so a reply that came later would count as
        // missing.
        int replies = 0;
        Bytes reply;
        messenger->Send(channel, message.data(), message.size(),
                        [&](const uint8_t* data, size_t size) {
                            ++replies;
                            reply.assign(data, data + size);
                        });
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(replies, 1);
        return reply;
    }

    std::vector<RecordedAnswer> invoke(const std::string& channel, const std::string& method,
                                       std::optional<EncodableValue> arguments = std::nullopt) {
        // The recorder keeps a pointer to this local vector, so the answer has to arrive before
        // InvokeMethod returns.
        std::vector<RecordedAnswer> answers;
        // A temporary channel is enough: handlers are found by name in the messenger, not in the
        // channel object that set them.
        MethodChannel(messenger, channel)
            .InvokeMethod(method, std::move(arguments), recordInto(&answers));
        return answers;
    }
};

TEST_F(EngineChannelTest, InspectorPluginsAnswerUnknownMethodsAsNotImplemented) {
    // Registration goes through the C entry points and the C handle of the registrar, the same
    // route for both plug-ins.
    SoftlistPluginCApiRegisterWithRegistrar(
        engine::ToRegistrarRef(registry.GetRegistrarForPlugin("SoftlistPluginCApi")));
    IfacemonPluginCApiRegisterWithRegistrar(
        engine::ToRegistrarRef(registry.GetRegistrarForPlugin("IfacemonPluginCApi")));

    struct Call {
        const char* channel;
        const char* method;
    };
    // Only unknown names: the real methods touch the machine (adapters, dialogs).
    const Call calls[] = {{"ifacewatch", "noSuchMethod"}, {"softlist", ""}};
    for (const Call& call : calls) {
        SCOPED_TRACE(std::string(call.channel) + "/" + call.method);
        // Raw bytes as the app logic would send them: the not-implemented reply is empty.
        const Bytes message =
            StandardMethodCodec::GetInstance().EncodeMethodCall(MethodCall(call.method));
        EXPECT_TRUE(sendRaw(call.channel, message).empty());

        // The raw call above carried no arguments and this one does; an unknown method must get
        // the same answer either way.
        const auto answers = invoke(call.channel, call.method, EncodableValue("ignored"));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].kind, RecordedAnswer::kNotImplemented);
    }
}

TEST_F(EngineChannelTest, UnregisteredChannelAnswersNotImplemented) {
    const auto answers = invoke("nobody", "anything");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, RecordedAnswer::kNotImplemented);
}

TEST_F(EngineChannelTest, DeliversSuccessAndErrorWithTheirValues) {
    const MethodChannel channel(messenger, "echo");
    channel.SetMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        // The arguments are dereferenced without a check because both calls in this test send a
        // payload.
        if (call.method_name() == "fail")
            result->Error("remove_failed", "Failed to remove network adapter: {A}",
                          *call.arguments());
        else
            result->Success(*call.arguments());
    });
    const EncodableValue payload(engine::EncodableMap{
        {EncodableValue("guid"), EncodableValue("{A}")},
        {EncodableValue("status"), EncodableValue(int32_t{1})},
    });

    const auto ok = invoke("echo", "echo", payload);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].kind, RecordedAnswer::kSuccess);
    EXPECT_EQ(ok[0].value, payload);

    const auto failed = invoke("echo", "fail", payload);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].kind, RecordedAnswer::kError);
    EXPECT_EQ(failed[0].code, "remove_failed");
    EXPECT_EQ(failed[0].message, "Failed to remove network adapter: {A}");
    EXPECT_EQ(failed[0].value, payload);
}

TEST_F(EngineChannelTest, OnlyTheFirstAnswerIsDelivered) {
    using Answer = void (*)(MethodResult&);
    // Lambdas without captures convert to function pointers, which lets three different late
    // answers share one array.
    const Answer seconds[] = {
        [](MethodResult& r) { r.Success(EncodableValue(2)); },
        [](MethodResult& r) { r.Error("late"); },
        [](MethodResult& r) { r.NotImplemented(); },
    };
    for (size_t i = 0; i < std::size(seconds); ++i) {
        SCOPED_TRACE(i);
        const Answer second = seconds[i];
        // Setting a handler under the same name again replaces the one from the previous round.
        MethodChannel(messenger, "twice")
            .SetMethodCallHandler(
                [second](const MethodCall&, std::unique_ptr<MethodResult> result) {
                    result->Success(EncodableValue(1));
                    // Called twice, so a late answer is tried both right after the real one and
                    // after another late one. The caller must still see a single success holding
                    // 1.
                    second(*result);
                    second(*result);
                });
        const auto answers = invoke("twice", "go");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].kind, RecordedAnswer::kSuccess);
        EXPECT_EQ(answers[0].value, EncodableValue(1));
    }
}

TEST_F(EngineChannelTest, UndecodableCallIsAnsweredNotImplementedWithoutReachingTheHandler) {
    int handled = 0;
    MethodChannel(messenger, "strict")
        .SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
            ++handled;
            result->Success();
        });
    // 0x03 starts an int32, but a call has to start with a string holding the method name. The
    // empty message on the next line has no name at all.
    EXPECT_TRUE(sendRaw("strict", Bytes{0x03, 0x01, 0x00, 0x00, 0x00, 0x00}).empty());
    EXPECT_TRUE(sendRaw("strict", Bytes{}).empty());
    EXPECT_EQ(handled, 0);
}

TEST_F(EngineChannelTest, UndecodableReplyStillAnswersTheCallerOnce) {
    messenger->SetMessageHandler("garbage", [](const uint8_t*, size_t, BinaryReply reply) {
        // A reply opens with flag 0x00 for success or 0x01 for error, so 0x07 can't be decoded.
        // The reply isn't empty either, so it must surface as an error and not as "not
        // implemented".
        const uint8_t junk[] = {0x07, 0x09};
        reply(junk, sizeof junk);
    });
    const auto answers = invoke("garbage", "go");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, RecordedAnswer::kError);
    EXPECT_EQ(answers[0].code, "malformed_reply");
}

TEST_F(EngineChannelTest, HandlersMayGoAwayWhileRunningAndRepliesMayBeUnwanted) {
    const MethodChannel channel(messenger, "once");
    channel.SetMethodCallHandler([this](const MethodCall&, std::unique_ptr<MethodResult> result) {
        // Drops the very handler that is running.
        MethodChannel(messenger, "once").SetMethodCallHandler(nullptr);
        // Still works after the removal because result is a parameter owned by this call, not
        // something captured in the dropped handler.
        result->Success(EncodableValue("bye"));
    });
    // Nobody listens for this reply.
    channel.InvokeMethod("go");
    EXPECT_FALSE(messenger->HasHandler("once"));

    // With the handler gone, the same name behaves like a channel that was never registered.
    const auto answers = invoke("once", "go");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, RecordedAnswer::kNotImplemented);
}

}  // namespace
