/*
 * Encodes and decodes method calls and the envelopes that answer them, as values written one after
 * another in a single buffer. A call is its name followed by its arguments. An envelope starts
 * with a flag byte: after it, success carries one value, and error carries code, message and
 * details in that order. Decoders must read in the order the encoders write, and they reject input
 * that ends early or has bytes left over.
 */
#include "engine/standard_method_codec.h"

#include "codec_serializer.h"
#include "engine/method_result.h"

namespace engine {
namespace {

// The first byte of an envelope; both ends of a channel must agree on these values.
constexpr uint8_t kSuccessEnvelope = 0;
constexpr uint8_t kErrorEnvelope = 1;

}  // namespace

const StandardMethodCodec& StandardMethodCodec::GetInstance() {
    static const StandardMethodCodec instance;
    return instance;
}

std::vector<uint8_t> StandardMethodCodec::EncodeMethodCall(const MethodCall& call) const {
    std::vector<uint8_t> buffer;
    internal::ByteWriter writer(&buffer);
    internal::WriteValue(writer, EncodableValue(call.method_name()));
    // Absent arguments are written as a default value, so a call has two values in all cases. The
    // decoder cannot tell the two apart: it passes on a default value, not an absence.
    internal::WriteValue(writer, call.arguments() ? *call.arguments() : EncodableValue());
    return buffer;
}

std::optional<MethodCall> StandardMethodCodec::DecodeMethodCall(const uint8_t* data,
                                                                size_t size) const {
    if (data == nullptr && size != 0) return std::nullopt;
    internal::ByteReader reader(data, size);
    EncodableValue name;
    EncodableValue arguments;
    // The checks run left to right: the name must be read, and be a string, before the arguments
    // that follow it are read.
    if (!internal::ReadValue(reader, &name) || !std::holds_alternative<std::string>(name) ||
        !internal::ReadValue(reader, &arguments) || !reader.AtEnd())
        return std::nullopt;
    return MethodCall(std::get<std::string>(std::move(name)), std::move(arguments));
}

std::vector<uint8_t> StandardMethodCodec::EncodeSuccessEnvelope(
    const EncodableValue& result) const {
    std::vector<uint8_t> buffer;
    internal::ByteWriter writer(&buffer);
    writer.WriteByte(kSuccessEnvelope);
    internal::WriteValue(writer, result);
    return buffer;
}

std::vector<uint8_t> StandardMethodCodec::EncodeErrorEnvelope(const std::string& code,
                                                              const std::string& message,
                                                              const EncodableValue& details) const {
    std::vector<uint8_t> buffer;
    internal::ByteWriter writer(&buffer);
    writer.WriteByte(kErrorEnvelope);
    internal::WriteValue(writer, EncodableValue(code));
    // An empty message travels as a default value, which the decoder turns back into an empty
    // string.
    internal::WriteValue(writer, message.empty() ? EncodableValue() : EncodableValue(message));
    internal::WriteValue(writer, details);
    return buffer;
}

// Returns true once the envelope is fully decoded, having answered the result if one was given; a
// null result only validates the bytes. The result is not touched on any path that returns false,
// so the caller may still answer it with an error of its own.
bool StandardMethodCodec::DecodeAndProcessResponseEnvelope(const uint8_t* data, size_t size,
                                                           MethodResult* result) const {
    if (data == nullptr && size != 0) return false;
    internal::ByteReader reader(data, size);
    uint8_t flag = 0;
    // An empty reply fails here, so a caller that gives zero length a meaning must test for it
    // first.
    if (!reader.ReadByte(&flag)) return false;
    if (flag == kSuccessEnvelope) {
        EncodableValue value;
        if (!internal::ReadValue(reader, &value) || !reader.AtEnd()) return false;
        if (result) result->Success(value);
        return true;
    }
    if (flag == kErrorEnvelope) {
        EncodableValue code;
        EncodableValue message;
        EncodableValue details;
        if (!internal::ReadValue(reader, &code) || !internal::ReadValue(reader, &message) ||
            !internal::ReadValue(reader, &details) || !reader.AtEnd())
            return false;
        const auto* codeText = std::get_if<std::string>(&code);
        const auto* messageText = std::get_if<std::string>(&message);
        // The code must be text, while the message may be text or null; details may hold any type.
        if (!codeText || (!messageText && !message.IsNull())) return false;
        if (result) result->Error(*codeText, messageText ? *messageText : std::string(), details);
        return true;
    }
    // Any flag other than 0 or 1 is refused; a first byte of 2 ends up here.
    return false;
}

}  // namespace engine
