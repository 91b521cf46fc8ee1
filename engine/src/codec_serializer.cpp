/*
 * Turns an EncodableValue into tagged little-endian bytes and back. WriteValue visits the variant
 * with ValueWriter, which emits a type byte and then the payload through ByteWriter, calling
 * WriteValue again for the contents of lists and maps. ReadValue takes the type byte from a
 * ByteReader and rebuilds the matching alternative, recursing the same way with a depth count.
 * Both directions must keep the same order of type, size, padding and data, because the padding
 * depends on the position reached so far.
 */
#include "codec_serializer.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "engine/standard_message_codec.h"

namespace engine::internal {
namespace {

// The numbers are the bytes on the wire, so changing one breaks exchange with peers and stored
// messages. They are not the variant's indexes: bool takes two tags, and int32_t has index 2 but
// tag 3. No tag has the value 5, so ReadValue rejects that byte.
enum class Type : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// Fixed-width little-endian (de)serialisation independent of the host's byte order.
template <class T>
void writeScalar(ByteWriter& writer, T value) {
    // T has to be 2, 4 or 8 bytes wide. A one-byte type would pass this assertion but map to
    // uint16_t, and the memcpy would touch a byte outside the value.
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 8, uint64_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
    U bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[sizeof(U)];
    // Shifting takes the low byte first whatever the host's order: the int32_t 300 (0x12C) goes
    // out as 44, 1, 0, 0.
    for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = uint8_t(bits >> (8 * i));
    writer.WriteBytes(bytes, sizeof bytes);
}

template <class T>
bool readScalar(ByteReader& reader, T* value) {
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 8, uint64_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
    uint8_t bytes[sizeof(U)];
    if (!reader.ReadBytes(bytes, sizeof bytes)) return false;
    U bits = 0;
    // Each byte is widened to U before the shift, since a shift by up to 56 bits would not fit in
    // the int a uint8_t promotes to.
    for (size_t i = 0; i < sizeof(U); ++i) bits |= U(U(bytes[i]) << (8 * i));
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

// Padding follows the size and is written even for an empty list. An empty double list at the
// buffer's start takes 8 bytes: type, size 0 and six of padding.
template <class T>
void writeTypedList(ByteWriter& writer, const std::vector<T>& list) {
    writer.WriteSize(list.size());
    writer.WriteAlignment(sizeof(T));
    for (T element : list) writeScalar(writer, element);
}

// Mirrors writeTypedList after the caller has consumed the type byte. The count is compared by
// division, so no multiplication can overflow: with 20 bytes left, two doubles fit (20 / 8 = 2)
// and a count of 3 is refused.
template <class T>
bool readTypedList(ByteReader& reader, EncodableValue* value) {
    size_t count = 0;
    if (!reader.ReadSize(&count) || !reader.ReadAlignment(sizeof(T))) return false;
    // Checked before allocating, so a forged count cannot request a huge buffer.
    if (count > reader.remaining() / sizeof(T)) return false;
    std::vector<T> list(count);
    for (T& element : list) {
        if (!readScalar(reader, &element)) return false;
    }
    *value = EncodableValue(std::move(list));
    return true;
}

// Visitor with one overload per variant alternative. Each writes its own type byte first, so a new
// alternative needs an overload here, a tag in Type and a case in ReadValue.
struct ValueWriter {
    ByteWriter& writer;

    void operator()(std::monostate) const { writer.WriteByte(uint8_t(Type::kNull)); }
    void operator()(bool value) const {
        writer.WriteByte(uint8_t(value ? Type::kTrue : Type::kFalse));
    }
    void operator()(int32_t value) const {
        writer.WriteByte(uint8_t(Type::kInt32));
        writeScalar(writer, value);
    }
    void operator()(int64_t value) const {
        writer.WriteByte(uint8_t(Type::kInt64));
        writeScalar(writer, value);
    }
    void operator()(double value) const {
        writer.WriteByte(uint8_t(Type::kFloat64));
        // A lone double has no size field, so its padding comes straight after the type byte: at
        // the buffer's start that is seven zeros, with the number at offsets 8 to 15.
        writer.WriteAlignment(8);
        writeScalar(writer, value);
    }
    void operator()(const std::string& value) const {
        writer.WriteByte(uint8_t(Type::kString));
        writer.WriteSize(value.size());
        writer.WriteBytes(value.data(), value.size());
    }
    void operator()(const std::vector<uint8_t>& value) const {
        writer.WriteByte(uint8_t(Type::kUInt8List));
        writer.WriteSize(value.size());
        writer.WriteBytes(value.data(), value.size());
    }
    void operator()(const std::vector<int32_t>& value) const {
        writer.WriteByte(uint8_t(Type::kInt32List));
        writeTypedList(writer, value);
    }
    void operator()(const std::vector<int64_t>& value) const {
        writer.WriteByte(uint8_t(Type::kInt64List));
        writeTypedList(writer, value);
    }
    void operator()(const std::vector<double>& value) const {
        writer.WriteByte(uint8_t(Type::kFloat64List));
        writeTypedList(writer, value);
    }
    void operator()(const std::vector<float>& value) const {
        writer.WriteByte(uint8_t(Type::kFloat32List));
        writeTypedList(writer, value);
    }
    void operator()(const EncodableList& value) const {
        writer.WriteByte(uint8_t(Type::kList));
        writer.WriteSize(value.size());
        for (const EncodableValue& element : value) WriteValue(writer, element);
    }
    void operator()(const EncodableMap& value) const {
        writer.WriteByte(uint8_t(Type::kMap));
        writer.WriteSize(value.size());
        // Entries go out in the map's key order, so equal maps list their keys in the same
        // sequence however they were filled.
        for (const auto& [key, element] : value) {
            WriteValue(writer, key);
            WriteValue(writer, element);
        }
    }
};

}  // namespace

void ByteWriter::WriteBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_buffer->insert(m_buffer->end(), bytes, bytes + size);
}

// Pads with zeros up to the next multiple of the alignment, counted from the buffer's start. With
// 10 bytes written and an alignment of 8, 10 % 8 = 2, so six zeros are added. The alignment must
// not be zero.
void ByteWriter::WriteAlignment(size_t alignment) {
    const size_t misalignment = m_buffer->size() % alignment;
    if (misalignment != 0) m_buffer->insert(m_buffer->end(), alignment - misalignment, 0);
}

// Sizes up to 253 take one byte; 254 and 255 are markers for a 16-bit or 32-bit size that follows.
// So 253 is a single byte, 254 becomes 254, 254, 0, and 300 becomes 254, 44, 1.
void ByteWriter::WriteSize(size_t size) {
    if (size < 254) {
        WriteByte(uint8_t(size));
    } else if (size <= 0xffff) {
        WriteByte(254);
        writeScalar(*this, uint16_t(size));
    } else {
        WriteByte(255);
        writeScalar(*this, uint32_t(size));
    }
}

bool ByteReader::ReadByte(uint8_t* byte) {
    if (remaining() < 1) return false;
    *byte = m_data[m_position++];
    return true;
}

// All or nothing: when too few bytes remain, neither the output nor the position changes.
bool ByteReader::ReadBytes(void* out, size_t size) {
    if (remaining() < size) return false;
    // An empty vector's data() may be null, and memcpy must not get a null pointer even for zero
    // bytes.
    if (size != 0) std::memcpy(out, m_data + m_position, size);
    m_position += size;
    return true;
}

// Has to skip exactly what WriteAlignment added, so positions here must count from the same origin
// as the writer's buffer. The skipped bytes are not inspected.
bool ByteReader::ReadAlignment(size_t alignment) {
    const size_t misalignment = m_position % alignment;
    if (misalignment == 0) return true;
    const size_t padding = alignment - misalignment;
    if (remaining() < padding) return false;
    m_position += padding;
    return true;
}

// Reverses WriteSize. The result is only what the message claims, so callers compare it with
// remaining() before they allocate.
bool ByteReader::ReadSize(size_t* size) {
    uint8_t first = 0;
    if (!ReadByte(&first)) return false;
    if (first < 254) {
        *size = first;
        return true;
    }
    if (first == 254) {
        uint16_t value = 0;
        if (!readScalar(*this, &value)) return false;
        *size = value;
        return true;
    }
    uint32_t value = 0;
    if (!readScalar(*this, &value)) return false;
    *size = value;
    return true;
}

void WriteValue(ByteWriter& writer, const EncodableValue& value) {
    std::visit(ValueWriter{writer}, static_cast<const EncodableValue::super&>(value));
}

// Reads one value and leaves the reader just behind it; bytes after it are the caller's concern.
// On failure `value` keeps its old content, because it is assigned only once a value is complete,
// but the reader may already have moved.
bool ReadValue(ByteReader& reader, EncodableValue* value, int depth) {
    uint8_t type = 0;
    if (!reader.ReadByte(&type)) return false;
    // Type has a fixed underlying type, so converting any byte is well defined; one without a case
    // drops out of the switch to the final return.
    switch (Type(type)) {
        case Type::kNull:
            *value = EncodableValue();
            return true;
        case Type::kTrue:
            *value = EncodableValue(true);
            return true;
        case Type::kFalse:
            *value = EncodableValue(false);
            return true;
        case Type::kInt32: {
            int32_t number = 0;
            if (!readScalar(reader, &number)) return false;
            *value = EncodableValue(number);
            return true;
        }
        case Type::kInt64: {
            int64_t number = 0;
            if (!readScalar(reader, &number)) return false;
            *value = EncodableValue(number);
            return true;
        }
        case Type::kFloat64: {
            double number = 0;
            if (!reader.ReadAlignment(8) || !readScalar(reader, &number)) return false;
            *value = EncodableValue(number);
            return true;
        }
        case Type::kString: {
            size_t size = 0;
            // The size is checked before the string is built, so a short message claiming a huge
            // text fails without the allocation.
            if (!reader.ReadSize(&size) || size > reader.remaining()) return false;
            std::string text(size, '\0');
            if (!reader.ReadBytes(text.data(), size)) return false;
            *value = EncodableValue(std::move(text));
            return true;
        }
        case Type::kUInt8List: {
            size_t size = 0;
            if (!reader.ReadSize(&size) || size > reader.remaining()) return false;
            std::vector<uint8_t> bytes(size);
            if (!reader.ReadBytes(bytes.data(), size)) return false;
            *value = EncodableValue(std::move(bytes));
            return true;
        }
        case Type::kInt32List:
            return readTypedList<int32_t>(reader, value);
        case Type::kInt64List:
            return readTypedList<int64_t>(reader, value);
        case Type::kFloat64List:
            return readTypedList<double>(reader, value);
        case Type::kFloat32List:
            return readTypedList<float>(reader, value);
        // Only lists and maps test the depth, as only they recurse. Counting from 0 at the
        // outermost value, 512 nested lists decode and a 513th is refused, while a scalar at depth
        // 512 is still read.
        case Type::kList: {
            size_t count = 0;
            // Every element takes at least one byte.
            if (depth >= StandardMessageCodec::kMaxNestingDepth || !reader.ReadSize(&count) ||
                count > reader.remaining())
                return false;
            EncodableList list;
            // The count is already bounded by the bytes left, which also limits this reservation.
            list.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                EncodableValue element;
                if (!ReadValue(reader, &element, depth + 1)) return false;
                list.push_back(std::move(element));
            }
            *value = EncodableValue(std::move(list));
            return true;
        }
        case Type::kMap: {
            size_t count = 0;
            // Every entry takes at least two bytes.
            if (depth >= StandardMessageCodec::kMaxNestingDepth || !reader.ReadSize(&count) ||
                count > reader.remaining() / 2)
                return false;
            EncodableMap map;
            for (size_t i = 0; i < count; ++i) {
                EncodableValue key;
                EncodableValue element;
                // The key must be read before its element, the order ValueWriter uses; ||
                // guarantees that and skips the element when the key fails.
                if (!ReadValue(reader, &key, depth + 1) || !ReadValue(reader, &element, depth + 1))
                    return false;
                // A repeated key keeps its first value.
                map.emplace(std::move(key), std::move(element));
            }
            *value = EncodableValue(std::move(map));
            return true;
        }
    }
    return false;  // unknown type byte
}

}  // namespace engine::internal
