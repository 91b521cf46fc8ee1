#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/encodable_value.h"

namespace engine {

// The standard binary message codec: one EncodableValue per message, little-endian, with
// typed lists and doubles aligned to their element size relative to the message start.
class StandardMessageCodec {
public:
    // Deeper nesting than this is refused when decoding, so hostile input cannot exhaust the
    // stack through recursion.
    static constexpr int kMaxNestingDepth = 512;

    static const StandardMessageCodec& GetInstance();

    std::vector<uint8_t> EncodeMessage(const EncodableValue& value) const;

    // Empty when the bytes are not exactly one well-formed value (truncated, unknown type,
    // sizes beyond the buffer, trailing bytes).
    std::optional<EncodableValue> DecodeMessage(const uint8_t* data, size_t size) const;
    std::optional<EncodableValue> DecodeMessage(const std::vector<uint8_t>& data) const {
        return DecodeMessage(data.data(), data.size());
    }
};

}  // namespace engine
