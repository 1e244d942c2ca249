#pragma once
// Type adapters: the layout in which one record type is written into and read
// back from the store. The store marks each stored record with its adapter's
// type id.

#include "routes/common/database/box_record.h"
#include "routes/common/database/box_value.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <vector>

class TypeAdapterBase
{
public:
    virtual ~TypeAdapterBase() = default;

    virtual int typeId() const = 0;
    virtual std::shared_ptr<void> readRecord(BoxReader& reader) const = 0;
    virtual void writeRecord(BoxWriter& writer, const void* record) const = 0;
    virtual std::type_index recordType() const = 0;
    // The record's box membership, for record types that keep one.
    virtual BoxRecord* membershipOf(void* record) const = 0;

    // An adapter equals every adapter of its own class, and nothing else.
    bool operator==(const TypeAdapterBase& other) const { return typeid(*this) == typeid(other); }
    std::size_t hashCode() const { return std::hash<int>()(typeId()); }
};

template <typename Record>
class TypeAdapter : public TypeAdapterBase
{
public:
    // Reads a record as a new object; throws BoxRangeError when the bytes end
    // early and BoxTypeError for a value of the wrong kind.
    virtual Record read(BoxReader& reader) const = 0;
    virtual void write(BoxWriter& writer, const Record& record) const = 0;

    std::shared_ptr<void> readRecord(BoxReader& reader) const final { return std::make_shared<Record>(read(reader)); }
    void writeRecord(BoxWriter& writer, const void* record) const final
    {
        write(writer, *static_cast<const Record*>(record));
    }
    std::type_index recordType() const final { return typeid(Record); }
    BoxRecord* membershipOf(void* record) const final
    {
        if constexpr (std::is_base_of_v<BoxRecord, Record>)
            return static_cast<Record*>(record);
        else
            return nullptr;
    }
};

// ------------------------------------------------------------ field tables

// How one kind of field value meets the store's values.
template <typename T>
struct BoxFieldType;

template <>
struct BoxFieldType<QString>
{
    static constexpr BoxValue::Kind kind = BoxValue::Kind::text;
    static BoxValue toValue(const QString& value) { return BoxValue(value); }
    static QString fromValue(const BoxValue& value) { return value.text(); }
    static QString text(const QString& value) { return value; }
};

template <>
struct BoxFieldType<int64_t>
{
    static constexpr BoxValue::Kind kind = BoxValue::Kind::integer;
    static BoxValue toValue(int64_t value) { return BoxValue(value); }
    static int64_t fromValue(const BoxValue& value) { return value.integer(); }
    static QString text(int64_t value) { return QString::number(value); }
};

template <>
struct BoxFieldType<double>
{
    static constexpr BoxValue::Kind kind = BoxValue::Kind::real;
    static BoxValue toValue(double value) { return BoxValue(value); }
    static double fromValue(const BoxValue& value) { return value.real(); }
    static QString text(double value);
};

template <>
struct BoxFieldType<bool>
{
    static constexpr BoxValue::Kind kind = BoxValue::Kind::flag;
    static BoxValue toValue(bool value) { return BoxValue(value); }
    static bool fromValue(const BoxValue& value) { return value.flag(); }
    static QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

// A list field: every element must be of the element's kind.
template <typename Element>
struct BoxFieldType<std::vector<Element>>
{
    static constexpr BoxValue::Kind kind = BoxValue::Kind::list;
    static BoxValue toValue(const std::vector<Element>& values)
    {
        QList<BoxValue> items;
        for (const Element& value : values) items.append(BoxFieldType<Element>::toValue(value));
        return BoxValue(items);
    }
    static std::vector<Element> fromValue(const BoxValue& value)
    {
        std::vector<Element> values;
        for (const BoxValue& item : value.list()) {
            if (item.kind() != BoxFieldType<Element>::kind)
                throw BoxTypeError("a list element is " + BoxValue::kindName(item.kind()).toStdString() + ", not " +
                                   BoxValue::kindName(BoxFieldType<Element>::kind).toStdString());
            values.push_back(BoxFieldType<Element>::fromValue(item));
        }
        return values;
    }
    static QString text(const std::vector<Element>& values)
    {
        QStringList parts;
        for (const Element& value : values) parts.append(BoxFieldType<Element>::text(value));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
};

// One field of a record type: its index in the layout, its name and value.
template <typename Record>
struct BoxField
{
    int index;
    const char* name;
    std::function<BoxValue(const Record&)> get;
    // Throws BoxTypeError when the value is of another kind than the field.
    std::function<void(Record&, const BoxValue&)> set;
    std::function<QString(const Record&)> text;
};

template <typename Record, typename T>
BoxField<Record> boxField(int index, const char* name, std::optional<T> Record::*member)
{
    using Type = BoxFieldType<T>;
    BoxField<Record> field;
    field.index = index;
    field.name = name;
    field.get = [member](const Record& record) {
        const std::optional<T>& value = record.*member;
        return value ? Type::toValue(*value) : BoxValue();
    };
    field.set = [member, name](Record& record, const BoxValue& value) {
        if (value.isEmpty()) {
            record.*member = std::nullopt;
            return;
        }
        if (value.kind() != Type::kind)
            throw BoxTypeError(std::string("field ") + name + " expects " +
                               BoxValue::kindName(Type::kind).toStdString() + ", found " +
                               BoxValue::kindName(value.kind()).toStdString());
        record.*member = Type::fromValue(value);
    };
    field.text = [member](const Record& record) {
        const std::optional<T>& value = record.*member;
        return value ? Type::text(*value) : QStringLiteral("null");
    };
    return field;
}

// The layout shared by every record type: one byte with the number of
// fields, then per field its index byte and its value. Reading takes a count
// and that many pairs; a later pair of the same index wins, an index the type
// does not know is ignored, an index that does not occur leaves its field
// empty.
template <typename Record>
class FieldTableAdapter : public TypeAdapter<Record>
{
public:
    Record read(BoxReader& reader) const override
    {
        const int count = reader.readByte();
        std::map<int, BoxValue> values;
        for (int i = 0; i < count; ++i) {
            const int index = reader.readByte();
            values[index] = reader.read();
        }
        Record record;
        for (const BoxField<Record>& field : Record::boxFields()) {
            auto found = values.find(field.index);
            if (found != values.end()) field.set(record, found->second);
        }
        return record;
    }

    void write(BoxWriter& writer, const Record& record) const override
    {
        const std::vector<BoxField<Record>>& fields = Record::boxFields();
        writer.writeByte(static_cast<int>(fields.size()));
        for (const BoxField<Record>& field : fields) {
            writer.writeByte(field.index);
            writer.write(field.get(record));
        }
    }
};

// The text form of a record: label{name: value, ...}, empty fields as null.
template <typename Record>
QString boxRecordText(const QString& label, const Record& record)
{
    QStringList parts;
    for (const BoxField<Record>& field : Record::boxFields())
        parts.append(QString::fromUtf8(field.name) + QStringLiteral(": ") + field.text(record));
    return label + QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
