/*
 * Turns a single EncodableValue into bytes and back, leaving the format itself to WriteValue and
 * ReadValue.
 */
#include "engine/standard_message_codec.h"

#include "codec_serializer.h"

namespace engine {

const StandardMessageCodec& StandardMessageCodec::GetInstance() {
    static const StandardMessageCodec instance;
    return instance;
}

std::vector<uint8_t> StandardMessageCodec::EncodeMessage(const EncodableValue& value) const {
    std::vector<uint8_t> buffer;
    internal::ByteWriter writer(&buffer);
    internal::WriteValue(writer, value);
    return buffer;
}

std::optional<EncodableValue> StandardMessageCodec::DecodeMessage(const uint8_t* data,
                                                                  size_t size) const {
    // Null data is accepted only with size 0, where the reader has nothing to read from it.
    if (data == nullptr && size != 0) return std::nullopt;
    internal::ByteReader reader(data, size);
    EncodableValue value;
    // Bytes left over after the value make the whole message invalid.
    if (!internal::ReadValue(reader, &value) || !reader.AtEnd()) return std::nullopt;
    return value;
}

}  // namespace engine
