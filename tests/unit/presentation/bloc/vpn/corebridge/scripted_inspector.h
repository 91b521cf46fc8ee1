/*
 * Lets a test play the platform side of method channels. Replies are small functions stored by
 * channel and method name; a call arriving through the messenger is recorded, checked for carrying
 * no arguments, and then answered from that table. Code under test must therefore be given this
 * object's messenger, and a reply must be set before the call it is meant for.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/binary_messenger.h"
#include "engine/encodable_value.h"
#include "engine/method_channel.h"

namespace testsupport {

// One scripted reply of an inspector method.
using InspectorReply = std::function<void(engine::MethodResult&)>;

inline InspectorReply success(engine::EncodableValue value) {
    return [value](engine::MethodResult& result) { result.Success(value); };
}
inline InspectorReply error(std::string code, std::string message) {
    return [code, message](engine::MethodResult& result) { result.Error(code, message); };
}
inline InspectorReply notImplemented() {
    return [](engine::MethodResult& result) { result.NotImplemented(); };
}

// The inspectors' channels answered by the test instead of the plug-ins.
class ScriptedInspector {
public:
    // Answers `method` on `channel` with `reply`; methods without a reply are not implemented.
    void answer(const std::string& channel, const std::string& method, InspectorReply reply) {
        // The handler looks replies up when a call arrives, so setting the same method again
        // replaces its reply, while other methods of the channel keep theirs.
        m_replies[channel][method] = std::move(reply);
        messenger.SetMessageHandler(channel, nullptr);
        // The channel object is a temporary; the handler stays registered with the messenger. It
        // captures this, so the object must stay at its address while calls can arrive.
        engine::MethodChannel(&messenger, channel)
            .SetMethodCallHandler([this, channel](const engine::MethodCall& call,
                                                  std::unique_ptr<engine::MethodResult> result) {
                // Recorded before the lookup, so calls that end as not implemented are listed too.
                calls.push_back(channel + "/" + call.method_name());
                EXPECT_TRUE(!call.arguments() || call.arguments()->IsNull())
                    << "no arguments are sent";
                const auto found = m_replies[channel].find(call.method_name());
                if (found == m_replies[channel].end())
                    result->NotImplemented();
                else
                    found->second(*result);
            });
    }

    engine::BinaryMessengerImpl messenger;
    std::vector<std::string> calls;

private:
    std::map<std::string, std::map<std::string, InspectorReply>> m_replies;
};

}  // namespace testsupport
