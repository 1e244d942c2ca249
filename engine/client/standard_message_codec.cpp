/*
 * Turns an EncodableValue into bytes and back. Each value is a type byte followed by its content:
 * numbers in little-endian order, texts and byte lists as a size and their bytes, lists and maps
 * as a count and then their values, written and read by recursion. Writing appends to the caller's
 * vector, while reading moves a ByteReader forward, which refuses to pass the end of the message.
 * readValue returns false with an error text on bad input; decodeMessage wraps that in a
 * CodecResult and also insists that nothing follows the value.
 */
#include "engine/standard_message_codec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zv {

namespace {

// These numbers are the bytes in the message, so changing one breaks exchange with any peer that
// keeps the old ones. The unassigned ones, such as 5 or 9, are refused by readValueAt as unknown.
enum ValueType : uint8_t {
    typeNull = 0,
    typeTrue = 1,
    typeFalse = 2,
    typeInt32 = 3,
    typeInt64 = 4,
    typeDouble = 6,
    typeString = 7,
    typeBytes = 8,
    typeList = 12,
    typeMap = 13,
};

// Bounds the recursion of readValueAt, and with it the stack a message can use. The outermost
// value has depth 0, so depth 512 is still read and 513 is refused.
constexpr int maximumDepth = 512;

// Room for `extra` more bytes, at least half again the room there was: a
// buffer kept for messages of growing size grows a few times, not each time.
void makeRoom(std::vector<uint8_t>& out, size_t extra)
{
    const size_t needed = out.size() + extra;
    // With 100 bytes in a capacity of 100, asking for 10 more reserves 150, and asking for 200
    // more reserves 300.
    if (needed > out.capacity()) out.reserve(std::max(needed, out.capacity() + out.capacity() / 2));
}

// Lowest byte first, whatever the byte order of the machine: 300 in two bytes becomes 2C 01.
void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A size takes one, three or five bytes. Below 254 the byte is the size itself; 254 announces two
// bytes and 255 four. So 253 is FD, 254 is FE FE 00 and 65536 is FF 00 00 01 00. readSize accepts
// just these shortest forms, so the limits in both functions must change together.
void writeSize(std::vector<uint8_t>& out, size_t size)
{
    if (size < 254) {
        out.push_back(static_cast<uint8_t>(size));
    } else if (size <= 0xFFFF) {
        out.push_back(254);
        putLittleEndian(out, size, 2);
    } else if (size <= 0xFFFFFFFFu) {
        out.push_back(255);
        putLittleEndian(out, size, 4);
    } else {
        throw std::length_error("a value of more than 4294967295 elements cannot be encoded");
    }
}

std::string at(const ByteReader& reader)
{
    return " at offset " + std::to_string(reader.position());
}

bool readSize(ByteReader& reader, size_t& size, std::string& error)
{
    // Taken before the first byte is read, so that errors name the start of the size and not the
    // place where reading stopped.
    const std::string where = at(reader);
    uint8_t first = 0;
    if (!reader.readByte(first)) {
        error = "the message ends inside a size" + where;
        return false;
    }
    if (first < 254) {
        size = first;
        return true;
    }
    if (first == 254) {
        uint16_t value = 0;
        if (!reader.readUint16(value)) {
            error = "the message ends inside a size" + where;
            return false;
        }
        // A size below 254 fits the single byte, so FE 05 00 is refused: each size has exactly one
        // encoding.
        if (value < 254) {
            error = "a size is not in its shortest form" + where;
            return false;
        }
        size = value;
        return true;
    }
    uint32_t value = 0;
    if (!reader.readUint32(value)) {
        error = "the message ends inside a size" + where;
        return false;
    }
    // Likewise, up to 65535 the two-byte form is the shorter one.
    if (value <= 0xFFFF) {
        error = "a size is not in its shortest form" + where;
        return false;
    }
    size = value;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- ByteReader

bool ByteReader::readByte(uint8_t& out)
{
    if (remaining() < 1) return false;
    out = data_[position_++];
    return true;
}

bool ByteReader::readBytes(size_t count, const uint8_t*& out)
{
    // Compares with what is left instead of adding count to the position, since a huge count could
    // overflow that sum. A count of 0 succeeds even at the end.
    if (remaining() < count) return false;
    // Points into the message itself; nothing is copied, so the bytes must outlive the use of the
    // pointer.
    out = data_ + position_;
    position_ += count;
    return true;
}

namespace {
template <typename T>
bool readLittleEndian(ByteReader& reader, T& out)
{
    const uint8_t* bytes = nullptr;
    if (!reader.readBytes(sizeof(T), bytes)) return false;
    uint64_t value = 0;
    // Each byte is widened before the shift, because shifting an int by 32 or more is undefined.
    // 2C 01 gives 2C + 0100, which is 300.
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    out = static_cast<T>(value);
    return true;
}
}  // namespace

bool ByteReader::readUint16(uint16_t& out)
{
    return readLittleEndian(*this, out);
}
bool ByteReader::readUint32(uint32_t& out)
{
    return readLittleEndian(*this, out);
}

bool ByteReader::readInt32(int32_t& out)
{
    uint32_t raw = 0;
    if (!readLittleEndian(*this, raw)) return false;
    out = static_cast<int32_t>(raw);
    return true;
}

bool ByteReader::readInt64(int64_t& out)
{
    uint64_t raw = 0;
    if (!readLittleEndian(*this, raw)) return false;
    out = static_cast<int64_t>(raw);
    return true;
}

bool ByteReader::readDouble(double& out)
{
    uint64_t raw = 0;
    if (!readLittleEndian(*this, raw)) return false;
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&out, &raw, sizeof(out));
    return true;
}

// ------------------------------------------------------ StandardMessageCodec

const StandardMessageCodec& StandardMessageCodec::getInstance()
{
    static const StandardMessageCodec instance;
    return instance;
}

std::vector<uint8_t> StandardMessageCodec::encodeMessage(const EncodableValue& value) const
{
    std::vector<uint8_t> out;
    writeValue(out, value);
    return out;
}

// Appends to out and leaves what is already there, so several values can be written one after
// another, as the method codec does. The type kept in the value decides the form: 5 held as an
// int32_t takes five bytes, as an int64_t nine.
void StandardMessageCodec::writeValue(std::vector<uint8_t>& out, const EncodableValue& value) const
{
    if (value.isNull()) {
        out.push_back(typeNull);
    } else if (const auto* flag = value.getIf<bool>()) {
        out.push_back(*flag ? typeTrue : typeFalse);
    } else if (const auto* small = value.getIf<int32_t>()) {
        out.push_back(typeInt32);
        // -2 is written as 03 FE FF FF FF, the type byte included.
        putLittleEndian(out, static_cast<uint32_t>(*small), 4);
    } else if (const auto* large = value.getIf<int64_t>()) {
        out.push_back(typeInt64);
        putLittleEndian(out, static_cast<uint64_t>(*large), 8);
    } else if (const auto* real = value.getIf<double>()) {
        out.push_back(typeDouble);
        uint64_t raw = 0;
        std::memcpy(&raw, real, sizeof(raw));
        putLittleEndian(out, raw, 8);
    } else if (const auto* text = value.getIf<std::string>()) {
        writeText(out, *text);
    } else if (const auto* bytes = value.getIf<EncodableBytes>()) {
        // One type byte and at most five for the size, so that the appends below need no further
        // growth.
        makeRoom(out, 1 + 5 + bytes->size());
        out.push_back(typeBytes);
        writeSize(out, bytes->size());
        out.insert(out.end(), bytes->begin(), bytes->end());
    } else if (const auto* list = value.getIf<EncodableList>()) {
        out.push_back(typeList);
        writeSize(out, list->size());
        for (const EncodableValue& item : *list) writeValue(out, item);
    } else if (const auto* map = value.getIf<EncodableMap>()) {
        out.push_back(typeMap);
        writeSize(out, map->size());
        // Key first, then its item, the order in which readValueAt takes them back.
        for (const auto& [key, item] : *map) {
            writeValue(out, key);
            writeValue(out, item);
        }
    }
}

void StandardMessageCodec::writeText(std::vector<uint8_t>& out, std::string_view text) const
{
    makeRoom(out, 1 + 5 + text.size());
    out.push_back(typeString);
    writeSize(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// Writes a text's type and size without its bytes. The caller must put exactly size bytes after
// it, or whatever follows is misread.
void StandardMessageCodec::writeTextHead(std::vector<uint8_t>& out, size_t size) const
{
    out.push_back(typeString);
    writeSize(out, size);
}

// Reads a text without copying it: out looks into the message bytes and is valid only as long as
// they are.
bool StandardMessageCodec::readTextInPlace(ByteReader& reader, std::string_view& out) const
{
    // Works on a copy of the reader, so that on failure the caller's reader has not moved and the
    // same value can be read in another way.
    ByteReader ahead = reader;
    uint8_t type = 0;
    size_t size = 0;
    std::string error;
    const uint8_t* bytes = nullptr;
    if (!ahead.readByte(type) || type != typeString || !readSize(ahead, size, error) || !ahead.readBytes(size, bytes))
        return false;
    out = std::string_view(reinterpret_cast<const char*>(bytes), size);
    reader = ahead;
    return true;
}

CodecResult<EncodableValue> StandardMessageCodec::decodeMessage(const uint8_t* data, size_t size) const
{
    // A null pointer with size 0 passes here and then fails in readValue, as an empty message
    // holds no value.
    if (!data && size > 0) return CodecResult<EncodableValue>::failure("no message bytes");
    ByteReader reader(data, size);
    EncodableValue value;
    std::string error;
    try {
        if (!readValue(reader, value, error)) return CodecResult<EncodableValue>::failure(error);
    } catch (const std::bad_alloc&) {
        return CodecResult<EncodableValue>::failure("the message is too large to decode");
    }
    if (!reader.atEnd())
        return CodecResult<EncodableValue>::failure(std::to_string(reader.remaining()) + " bytes follow the value" +
                                                    at(reader));
    return CodecResult<EncodableValue>::success(std::move(value));
}

// Reads one value and leaves the reader just behind it, so that calls can follow one another. On
// failure out keeps its former value.
bool StandardMessageCodec::readValue(ByteReader& reader, EncodableValue& out, std::string& error) const
{
    return readValueAt(reader, out, error, 0);
}

bool StandardMessageCodec::readValueAt(ByteReader& reader, EncodableValue& out, std::string& error, int depth) const
{
    if (depth > maximumDepth) {
        error = "values are nested too deeply" + at(reader);
        return false;
    }
    const std::string where = at(reader);
    uint8_t type = 0;
    if (!reader.readByte(type)) {
        error = "the message ends where a value should start" + where;
        return false;
    }
    // Returns false each time, so a case can set the error and leave in one statement.
    auto endsEarly = [&error, &where](const char* what) {
        error = std::string("the message ends inside ") + what + " that starts" + where;
        return false;
    };
    switch (type) {
    case typeNull: out = EncodableValue(); return true;
    case typeTrue: out = EncodableValue(true); return true;
    case typeFalse: out = EncodableValue(false); return true;
    case typeInt32: {
        int32_t value = 0;
        if (!reader.readInt32(value)) return endsEarly("a 32-bit integer");
        out = EncodableValue(value);
        return true;
    }
    case typeInt64: {
        int64_t value = 0;
        if (!reader.readInt64(value)) return endsEarly("a 64-bit integer");
        out = EncodableValue(value);
        return true;
    }
    case typeDouble: {
        double value = 0;
        if (!reader.readDouble(value)) return endsEarly("a real");
        out = EncodableValue(value);
        return true;
    }
    case typeString:
    case typeBytes: {
        size_t size = 0;
        if (!readSize(reader, size, error)) return false;
        const uint8_t* bytes = nullptr;
        if (!reader.readBytes(size, bytes)) return endsEarly(type == typeString ? "a text" : "a byte list");
        // If out already holds a text, its storage is filled again, which can save an allocation
        // when the same value is used for message after message.
        if (std::string* text = type == typeString ? out.getIf<std::string>() : nullptr)
            text->assign(reinterpret_cast<const char*>(bytes), size);
        else if (type == typeString)
            out = EncodableValue(std::string(reinterpret_cast<const char*>(bytes), size));
        else
            out = EncodableValue(EncodableBytes(bytes, bytes + size));
        return true;
    }
    case typeList: {
        size_t count = 0;
        if (!readSize(reader, count, error)) return false;
        // Each value takes at least its type byte, so a count above the bytes left cannot be met.
        // Checked before the reserve below, which would otherwise trust the declared count.
        if (count > reader.remaining()) return endsEarly("a list");
        EncodableList list;
        // Room is reserved for the outermost list only (its count is bounded
        // by the remaining bytes); nested lists grow with the items actually
        // read, so counts declared at every level of a nested message cannot
        // add up to a reservation far beyond the message.
        if (depth == 0) list.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            EncodableValue item;
            if (!readValueAt(reader, item, error, depth + 1)) return false;
            list.push_back(std::move(item));
        }
        out = EncodableValue(std::move(list));
        return true;
    }
    case typeMap: {
        size_t count = 0;
        if (!readSize(reader, count, error)) return false;
        // An entry takes at least two bytes. With 5 bytes left at most 2 entries fit, so a count
        // of 3 is refused; dividing avoids the overflow that doubling count could bring.
        if (count > reader.remaining() / 2) return endsEarly("a map");
        EncodableMap map;
        for (size_t i = 0; i < count; ++i) {
            const std::string keyWhere = at(reader);
            EncodableValue key;
            EncodableValue item;
            if (!readValueAt(reader, key, error, depth + 1)) return false;
            if (!readValueAt(reader, item, error, depth + 1)) return false;
            // emplace leaves the map as it is when the key is already there. The error gives the
            // offset of the repeated key.
            if (!map.emplace(std::move(key), std::move(item)).second) {
                error = "a map holds the same key twice" + keyWhere;
                return false;
            }
        }
        out = EncodableValue(std::move(map));
        return true;
    }
    default: error = "unknown value type " + std::to_string(type) + where; return false;
    }
}

}  // namespace zv
