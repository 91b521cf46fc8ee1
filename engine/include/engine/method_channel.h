#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/binary_messenger.h"
#include "engine/encodable_value.h"
#include "engine/method_call.h"
#include "engine/method_result.h"
#include "engine/standard_method_codec.h"

namespace engine {

using MethodCallHandler =
    std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

// A named channel of method calls over a messenger. The channel object only configures the
// messenger: it may be destroyed once its handler is set.
class MethodChannel {
public:
    MethodChannel(BinaryMessenger* messenger, std::string name,
                  const StandardMethodCodec* codec = &StandardMethodCodec::GetInstance())
        : m_messenger(messenger), m_name(std::move(name)), m_codec(codec) {}

    const std::string& name() const { return m_name; }

    // Incoming calls reach `handler` decoded; a message that is not a valid method call is
    // answered as not implemented. An empty handler unregisters the channel.
    void SetMethodCallHandler(MethodCallHandler handler) const;

    // Sends a call; `result` (optional) receives the decoded reply. An empty reply (no
    // handler on the other side) answers NotImplemented; an undecodable one answers an error
    // with the code "malformed_reply".
    void InvokeMethod(const std::string& method,
                      std::optional<EncodableValue> arguments = std::nullopt,
                      std::unique_ptr<MethodResult> result = nullptr) const;

private:
    BinaryMessenger* m_messenger;
    std::string m_name;
    const StandardMethodCodec* m_codec;
};

}  // namespace engine
