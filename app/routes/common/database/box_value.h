#pragma once
// The record store's encoding of single values, and the reader and writer
// through which a type adapter lays out one record.
//
// A value is one tag byte and its data: 0 empty; 1 flag (one byte, 0 or 1);
// 2 integer (8 bytes); 3 real (8 bytes, IEEE 754); 4 text (4-byte length,
// UTF-8); 5 list (4-byte count, values). Numbers are little-endian.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <variant>

class BoxValue
{
public:
    enum class Kind { empty, flag, integer, real, text, list };

    BoxValue() = default;
    BoxValue(bool value) : m_value(value) {}
    BoxValue(int64_t value) : m_value(value) {}
    BoxValue(int value) : m_value(int64_t{value}) {}
    BoxValue(double value) : m_value(value) {}
    BoxValue(QString value) : m_value(std::move(value)) {}
    BoxValue(QList<BoxValue> value) : m_value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isEmpty() const { return kind() == Kind::empty; }

    bool flag() const { return std::get<bool>(m_value); }
    int64_t integer() const { return std::get<int64_t>(m_value); }
    double real() const { return std::get<double>(m_value); }
    const QString& text() const { return std::get<QString>(m_value); }
    const QList<BoxValue>& list() const { return std::get<QList<BoxValue>>(m_value); }

    static QString kindName(Kind kind);

private:
    std::variant<std::monostate, bool, int64_t, double, QString, QList<BoxValue>> m_value;
};

// The record's bytes end before a count, an index or a value.
class BoxRangeError : public std::out_of_range
{
public:
    BoxRangeError() : std::out_of_range("Not enough bytes available.") {}
};

// A value of another kind than its field, or bytes that are no value at all.
class BoxTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class BoxWriter
{
public:
    void writeByte(int value);
    void write(const BoxValue& value);
    const QByteArray& bytes() const { return m_bytes; }

private:
    void writeNumber(uint64_t value, int byteCount);
    QByteArray m_bytes;
};

class BoxReader
{
public:
    explicit BoxReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Both throw BoxRangeError at the end of the bytes.
    int readByte();
    BoxValue read();

    qsizetype remaining() const { return m_bytes.size() - m_position; }

private:
    BoxValue readAt(int depth);
    uint64_t readNumber(int byteCount);
    QByteArray m_bytes;
    qsizetype m_position = 0;
};
