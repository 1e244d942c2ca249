// The standard message codec: one value as bytes.
//
// Each value is a type byte followed by its data. Sizes and counts are one
// byte below 254, or 254 and two bytes, or 255 and four bytes (little-endian,
// always the shortest form); numbers are little-endian.
//   0 null   1 true   2 false   3 int32 (4 bytes)   4 int64 (8 bytes)
//   6 real (8 bytes, IEEE 754)  7 text (size, UTF-8)  8 bytes (size, bytes)
//   12 list (count, values)     13 map (count, key and value pairs)
// Decoding refuses, with a message, anything that is not exactly one encoded
// value: a message that ends early, an unknown type, a longer size form than
// needed, a map with a key twice, nesting deeper than 512, or trailing bytes.
#ifndef ZARVEK_ENGINE_STANDARD_MESSAGE_CODEC_H
#define ZARVEK_ENGINE_STANDARD_MESSAGE_CODEC_H

#include "engine/client_visibility.h"
#include "engine/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

// A decoded value, or the reason why the bytes are refused.
template <typename T>
class CodecResult
{
public:
    static CodecResult success(T value)
    {
        CodecResult result;
        result.value_ = std::move(value);
        result.ok_ = true;
        return result;
    }
    static CodecResult failure(std::string error)
    {
        CodecResult result;
        result.error_ = std::move(error);
        return result;
    }

    bool ok() const { return ok_; }
    const T& value() const& { return value_; }
    T&& value() && { return std::move(value_); }
    const std::string& error() const { return error_; }

private:
    CodecResult() = default;
    T value_{};
    bool ok_ = false;
    std::string error_;
};

class ByteReader;

class StandardMessageCodec
{
public:
    static const StandardMessageCodec& getInstance();

    std::vector<uint8_t> encodeMessage(const EncodableValue& value) const;
    CodecResult<EncodableValue> decodeMessage(const uint8_t* data, size_t size) const;
    CodecResult<EncodableValue> decodeMessage(const std::vector<uint8_t>& bytes) const
    {
        return decodeMessage(bytes.data(), bytes.size());
    }

    // Pieces for codecs that put several values in one message. `out` grows
    // by at least half its room when it must grow, so that a buffer refilled
    // with messages a little longer each time is not made anew for each.
    void writeValue(std::vector<uint8_t>& out, const EncodableValue& value) const;
    // A text value written straight from the text, without a value around it.
    void writeText(std::vector<uint8_t>& out, std::string_view text) const;
    // The start of a text value of `size` bytes: the text itself follows.
    void writeTextHead(std::vector<uint8_t>& out, size_t size) const;
    // Reads one value; false with the reason in error when the bytes are refused.
    // A text read into a value that holds a text takes the room of the old one.
    bool readValue(ByteReader& reader, EncodableValue& out, std::string& error) const;
    // Reads a text value where it lies: `out` points into the reader's bytes.
    // False, the reader where it was, when the next value is not a well-formed text.
    bool readTextInPlace(ByteReader& reader, std::string_view& out) const;

private:
    bool readValueAt(ByteReader& reader, EncodableValue& out, std::string& error, int depth) const;
};

// Reads bytes without ever reading past the end.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t position() const { return position_; }
    size_t remaining() const { return size_ - position_; }
    bool atEnd() const { return position_ == size_; }

    bool readByte(uint8_t& out);
    bool readBytes(size_t count, const uint8_t*& out);
    bool readUint16(uint16_t& out);
    bool readUint32(uint32_t& out);
    bool readInt32(int32_t& out);
    bool readInt64(int64_t& out);
    bool readDouble(double& out);

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace zv

ZV_CLIENT_END

#endif
