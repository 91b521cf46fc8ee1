// The plug-in channel's codec decodes bytes that come from the other side of a channel.
#include <cstdint>
#include <vector>

#include "engine/method_result.h"
#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& messages = engine::StandardMessageCodec::GetInstance();
    const auto& methods = engine::StandardMethodCodec::GetInstance();

    if (const auto value = messages.DecodeMessage(data, size)) {
        // What decodes must encode and decode again.
        const std::vector<uint8_t> again = messages.EncodeMessage(*value);
        if (!messages.DecodeMessage(again)) __builtin_trap();
    }
    if (const auto call = methods.DecodeMethodCall(data, size)) {
        const std::vector<uint8_t> again = methods.EncodeMethodCall(*call);
        if (!methods.DecodeMethodCall(again)) __builtin_trap();
    }
    engine::MethodResultFunctions result(nullptr, nullptr, nullptr);
    methods.DecodeAndProcessResponseEnvelope(data, size, &result);
    return 0;
}
