/*
 * Connects method calls to a binary messenger in both directions. For incoming calls, the message
 * handler decodes the bytes, wraps the reply callback in an EngineMethodResult and passes both to
 * the user's handler, whose answer is encoded and sent back. For outgoing calls, InvokeMethod
 * encodes the call and, when a result is given, decodes the reply into it. A reply of zero length
 * means "not implemented" both ways. The callbacks hold the codec as a plain pointer, so it must
 * outlive them.
 */
#include "engine/method_channel.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Encodes the handler's answer and hands it to the messenger's reply callback.
class EngineMethodResult : public MethodResult {
public:
    EngineMethodResult(BinaryReply reply, const StandardMethodCodec* codec,
                       const std::string& channel)
        : m_reply(std::move(reply)), m_codec(codec), m_channel(channel) {}

    // Dropping an unanswered result sends nothing to the caller; debug builds only log it.
    ~EngineMethodResult() override {
#ifndef NDEBUG
        if (!answered())
            std::fprintf(stderr, "engine: a call on channel \"%s\" was never answered\n",
                         m_channel.c_str());
#endif
    }

protected:
    void SuccessInternal(const EncodableValue& result) override {
        send(m_codec->EncodeSuccessEnvelope(result));
    }
    void ErrorInternal(const std::string& code, const std::string& message,
                       const EncodableValue& details) override {
        send(m_codec->EncodeErrorEnvelope(code, message, details));
    }
    void NotImplementedInternal() override {
        // An encoded envelope has at least its flag byte, so zero length cannot be mistaken for
        // one.
        m_reply(nullptr, 0);
    }

private:
    // The envelope is a temporary of the calling method, so the callback must use or copy the
    // bytes before it returns.
    void send(const std::vector<uint8_t>& envelope) {
        m_reply(envelope.data(), envelope.size());
    }

    BinaryReply m_reply;
    const StandardMethodCodec* m_codec;
    std::string m_channel;
};

}  // namespace

void MethodChannel::SetMethodCallHandler(MethodCallHandler handler) const {
    if (!handler) {
        m_messenger->SetMessageHandler(m_name, nullptr);
        return;
    }
    // Captures copies, not the channel, so the channel object may go away.
    m_messenger->SetMessageHandler(
        m_name, [handler = std::move(handler), codec = m_codec, name = m_name](
                    const uint8_t* message, size_t messageSize, BinaryReply reply) {
            // With a callback that does nothing in place of a missing one, the result can answer
            // without checking for it.
            if (!reply) reply = [](const uint8_t*, size_t) {};
            // Made before decoding, so the undecodable path below answers through it too.
            auto result = std::make_unique<EngineMethodResult>(std::move(reply), codec, name);
            std::optional<MethodCall> call = codec->DecodeMethodCall(message, messageSize);
            if (!call) {
                std::fprintf(stderr, "engine: undecodable method call on channel \"%s\"\n",
                             name.c_str());
                result->NotImplemented();
                return;
            }
            // The handler now owns the result and may keep it to answer later, but the decoded
            // call lives only until this lambda returns.
            handler(*call, std::move(result));
        });
}

void MethodChannel::InvokeMethod(const std::string& method, std::optional<EncodableValue> arguments,
                                 std::unique_ptr<MethodResult> result) const {
    const std::vector<uint8_t> message =
        m_codec->EncodeMethodCall(MethodCall(method, std::move(arguments)));
    if (!result) {
        m_messenger->Send(m_name, message.data(), message.size(), nullptr);
        return;
    }
    // std::function needs a copyable callable.
    std::shared_ptr<MethodResult> shared = std::move(result);
    m_messenger->Send(
        m_name, message.data(), message.size(),
        [shared, codec = m_codec, name = m_name](const uint8_t* reply, size_t replySize) {
            if (replySize == 0) {
                shared->NotImplemented();
            } else if (!codec->DecodeAndProcessResponseEnvelope(reply, replySize, shared.get())) {
                // The codec returns false without having touched the result, so the error below is
                // its first answer and is not dropped as an extra one.
                std::fprintf(stderr, "engine: undecodable reply on channel \"%s\"\n", name.c_str());
                shared->Error("malformed_reply", "Unable to decode the reply on " + name);
            }
        });
}

}  // namespace engine
