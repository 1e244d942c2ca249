/*
 * Turns single values into tagged bytes and back. BoxWriter::write appends a tag and then the
 * data, calling itself for the items of a list; BoxReader::read takes the tag first, lets it
 * choose the decoding and moves m_position past what was consumed. The two switches mirror each
 * other, so a change to the layout of one kind has to be made in both.
 */
#include "routes/common/database/box_value.h"

#include <cstring>

namespace {

// These numbers go into the written bytes, so renumbering one would make existing records decode
// as another kind.
enum Tag : uint8_t { tagEmpty = 0, tagFlag = 1, tagInteger = 2, tagReal = 3, tagText = 4, tagList = 5 };

// Lists inside lists are not a record field's shape; the bound only keeps a
// damaged record from exhausting the stack.
constexpr int maximumDepth = 64;

}  // namespace

QString BoxValue::kindName(Kind kind)
{
    switch (kind) {
    case Kind::empty: return QStringLiteral("empty");
    case Kind::flag: return QStringLiteral("a flag");
    case Kind::integer: return QStringLiteral("an integer");
    case Kind::real: return QStringLiteral("a real");
    case Kind::text: return QStringLiteral("a text");
    case Kind::list: return QStringLiteral("a list");
    }
    return {};
}

void BoxWriter::writeByte(int value)
{
    m_bytes.append(static_cast<char>(static_cast<uint8_t>(value)));
}

// Shifting takes the lowest byte first whatever the byte order of the machine: 258 in 4 bytes
// becomes 02 01 00 00.
void BoxWriter::writeNumber(uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) writeByte(static_cast<int>((value >> (8 * i)) & 0xFF));
}

void BoxWriter::write(const BoxValue& value)
{
    switch (value.kind()) {
    case BoxValue::Kind::empty: writeByte(tagEmpty); break;
    case BoxValue::Kind::flag:
        writeByte(tagFlag);
        writeByte(value.flag() ? 1 : 0);
        break;
    case BoxValue::Kind::integer:
        writeByte(tagInteger);
        writeNumber(static_cast<uint64_t>(value.integer()), 8);
        break;
    case BoxValue::Kind::real: {
        writeByte(tagReal);
        uint64_t raw = 0;
        const double real = value.real();
        // Copies the bit pattern; a cast would convert the number instead and turn 1.5 into 1.
        std::memcpy(&raw, &real, sizeof(raw));
        writeNumber(raw, 8);
        break;
    }
    case BoxValue::Kind::text: {
        writeByte(tagText);
        // The length counts UTF-8 bytes, not QString characters: a single "é" is written with
        // length 2.
        const QByteArray utf8 = value.text().toUtf8();
        writeNumber(static_cast<uint64_t>(utf8.size()), 4);
        m_bytes.append(utf8);
        break;
    }
    case BoxValue::Kind::list:
        writeByte(tagList);
        writeNumber(static_cast<uint64_t>(value.list().size()), 4);
        for (const BoxValue& item : value.list()) write(item);
        break;
    }
}

int BoxReader::readByte()
{
    if (remaining() < 1) throw BoxRangeError();
    // Going through uint8_t keeps high bytes positive, so 0xFF gives 255 even where char is
    // signed.
    return static_cast<uint8_t>(m_bytes.at(m_position++));
}

uint64_t BoxReader::readNumber(int byteCount)
{
    // Checked before any byte is taken, so a number cut short leaves m_position where it was.
    if (remaining() < byteCount) throw BoxRangeError();
    uint64_t value = 0;
    for (int i = 0; i < byteCount; ++i)
        value |= static_cast<uint64_t>(static_cast<uint8_t>(m_bytes.at(m_position + i))) << (8 * i);
    m_position += byteCount;
    return value;
}

BoxValue BoxReader::read()
{
    return readAt(0);
}

BoxValue BoxReader::readAt(int depth)
{
    // The outermost value has depth 0, so depth 64 is still read and 65 throws.
    if (depth > maximumDepth) throw BoxTypeError("record value nested too deeply");
    const int tag = readByte();
    switch (tag) {
    case tagEmpty: return {};
    case tagFlag: {
        const int flag = readByte();
        if (flag > 1) throw BoxTypeError("record flag value " + std::to_string(flag) + " is neither 0 nor 1");
        return BoxValue(flag == 1);
    }
    case tagInteger: return BoxValue(static_cast<int64_t>(readNumber(8)));
    case tagReal: {
        const uint64_t raw = readNumber(8);
        double real = 0;
        std::memcpy(&real, &raw, sizeof(real));
        return BoxValue(real);
    }
    case tagText: {
        const uint64_t length = readNumber(4);
        if (static_cast<uint64_t>(remaining()) < length) throw BoxRangeError();
        const QString text = QString::fromUtf8(m_bytes.constData() + m_position, static_cast<qsizetype>(length));
        m_position += static_cast<qsizetype>(length);
        return BoxValue(text);
    }
    case tagList: {
        const uint64_t count = readNumber(4);
        // Every element takes at least one byte.
        if (static_cast<uint64_t>(remaining()) < count) throw BoxRangeError();
        QList<BoxValue> items;
        // The count was held against the bytes left, so a damaged one in the billions throws
        // before memory is reserved for it.
        items.reserve(static_cast<qsizetype>(count));
        for (uint64_t i = 0; i < count; ++i) items.append(readAt(depth + 1));
        return BoxValue(std::move(items));
    }
    default: throw BoxTypeError("unknown record value tag " + std::to_string(tag));
    }
}
