#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/encodable_value.h"
#include "engine/method_call.h"

namespace engine {

class MethodResult;

// Method calls and their reply envelopes on top of the standard message codec.
//   call:    method name (string value), arguments (any value, null when absent)
//   success: byte 0, result value
//   error:   byte 1, code (string), message (string, or null when empty), details (any value)
class StandardMethodCodec {
public:
    static const StandardMethodCodec& GetInstance();

    std::vector<uint8_t> EncodeMethodCall(const MethodCall& call) const;
    // Empty when the bytes are not a method name string followed by one value.
    std::optional<MethodCall> DecodeMethodCall(const uint8_t* data, size_t size) const;
    std::optional<MethodCall> DecodeMethodCall(const std::vector<uint8_t>& data) const {
        return DecodeMethodCall(data.data(), data.size());
    }

    std::vector<uint8_t> EncodeSuccessEnvelope(
        const EncodableValue& result = EncodableValue()) const;
    std::vector<uint8_t> EncodeErrorEnvelope(
        const std::string& code, const std::string& message = std::string(),
        const EncodableValue& details = EncodableValue()) const;

    // Decodes a reply envelope and answers `result` with it. Returns false, leaving `result`
    // unanswered, when the envelope is malformed.
    bool DecodeAndProcessResponseEnvelope(const uint8_t* data, size_t size,
                                          MethodResult* result) const;
};

}  // namespace engine
