#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/encodable_value.h"

namespace engine::internal {

// Writes values into a growing buffer; alignment is relative to the start of that buffer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>* buffer) : m_buffer(buffer) {}

    void WriteByte(uint8_t byte) { m_buffer->push_back(byte); }
    void WriteBytes(const void* data, size_t size);
    void WriteAlignment(size_t alignment);
    void WriteSize(size_t size);

private:
    std::vector<uint8_t>* m_buffer;
};

// Reads from a fixed buffer. Every read checks the remaining length first; a failed read
// leaves the position unchanged and returns false.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ReadByte(uint8_t* byte);
    bool ReadBytes(void* out, size_t size);
    bool ReadAlignment(size_t alignment);
    bool ReadSize(size_t* size);

    size_t remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

void WriteValue(ByteWriter& writer, const EncodableValue& value);
bool ReadValue(ByteReader& reader, EncodableValue* value, int depth = 0);

}  // namespace engine::internal
