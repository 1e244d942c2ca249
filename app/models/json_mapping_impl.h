/*
 * Converts records to and from JSON in three layers: a Codec handles one non-null value, a Slot
 * decides what absent and null mean, and a Field ties a key to a member pointer. readWith and
 * writeWith walk a tuple of Fields in table order, and the macros generate the fromJson and toJson
 * that call them. Nested records and lists recurse through their Codec. A mismatch is thrown where
 * it is found, and each enclosing list, map or field prepends its index or key on the way out, so
 * the final path leads to the bad value.
 */
#pragma once

// The mapping templates behind the record readers and writers: value codecs,
// field tables and the macros that define a record's mapping. Included by the
// .cpp files that define records, never by headers (see json_mapping.h).

#include <tuple>

#include "enums/enum_util.h"
#include "models/json_mapping.h"
#include "models/record_fields.h"

namespace jsonmap {

// Conversion of one non-null JSON value to a field value and back.
template <class T, class Enable = void>
struct Codec;

// Serves each integral type except bool, which has its own Codec, so a JSON true is never read as
// 1.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static T read(const Json& v)
    {
        // Each accepted number form is first brought to int64_t, so the range check against T is
        // needed only once, at the end.
        int64_t wide = 0;
        // In nlohmann::json is_number_integer() is also true for unsigned values, hence the second
        // test. Parsed text gives -5 the signed form and 5 the unsigned one.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            wide = v.get<int64_t>();
        } else if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            // Checked before the cast, which would turn 9223372036854775808 into a negative
            // number.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throwTypeError("integer", v);
            wide = static_cast<int64_t>(u);
        } else if (v.is_number_float()) {
            // A real with a whole value (5.0) is taken as that integer; anything else is refused,
            // also a real beyond 2^53, which no longer tells one integer from its neighbours
            // (an integer text too large for 64 bits arrives as such a real).
            const double d = v.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
                throwTypeError("integer", v);
            // The 2^53 bound above also keeps this cast defined; converting a double outside the
            // int64_t range is undefined behaviour.
            wide = static_cast<int64_t>(d);
        } else {
            throwTypeError("integer", v);
        }
        // The lower bound is compared as signed and the upper one as unsigned, because the maximum
        // of uint64_t does not fit int64_t. The wide > 0 test keeps a negative value from being
        // cast to a huge unsigned one. For uint8_t, -1 fails the first test and 300 the second
        // (300 > 255).
        if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (wide > 0 && static_cast<uint64_t>(wide) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            throwTypeError("integer in range", v);
        return static_cast<T>(wide);
    }
    static Json write(T value) { return Json(static_cast<int64_t>(value)); }
};

// Accepts integers too: 2 is read as 2.0 and from then on written as a real. Number is the type
// that keeps the sender's form.
template <>
struct Codec<double>
{
    static double read(const Json& v)
    {
        if (!v.is_number()) throwTypeError("real", v);
        return v.get<double>();
    }
    static Json write(double value) { return Json(value); }
};

template <>
struct Codec<Number>
{
    static Number read(const Json& v)
    {
        if (v.is_number_float()) return Number(v.get<double>());
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            // Too large for int64_t, so it is kept as a double and may lose its last digits, where
            // the integer Codec would refuse it.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Number(static_cast<double>(u));
            return Number(static_cast<int64_t>(u));
        }
        // Only signed integers get this far, since the unsigned ones have returned above.
        if (v.is_number_integer()) return Number(v.get<int64_t>());
        throwTypeError("number", v);
    }
    static Json write(const Number& n)
    {
        return n.isInteger() ? Json(std::get<int64_t>(n.variant())) : Json(std::get<double>(n.variant()));
    }
};

template <>
struct Codec<std::string>
{
    static std::string read(const Json& v)
    {
        if (!v.is_string()) throwTypeError("text", v);
        return v.get<std::string>();
    }
    static Json write(const std::string& value) { return Json(value); }
};

template <>
struct Codec<bool>
{
    static bool read(const Json& v)
    {
        if (!v.is_boolean()) throwTypeError("boolean", v);
        return v.get<bool>();
    }
    static Json write(bool value) { return Json(value); }
};

// Takes a value of whatever kind, copying the whole subtree. As Json is not an optional, it passes
// through the general Slot, where an absent key becomes a null value.
template <>
struct Codec<Json>
{
    static Json read(const Json& v) { return v; }
    static Json write(const Json& v) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<::NamedEnum<E>>>
{
    static E read(const Json& v)
    {
        if (!v.is_string()) throwTypeError("enumeration name", v);
        // The view points into the string held by v, so the name is looked up without a copy; v
        // outlives the call.
        const auto found = EnumUtil<E>::fromName(std::string_view(v.get_ref<const std::string&>()));
        // An unknown name fails just like a value of the wrong kind, so a name added by the sender
        // makes the whole read throw until the enumeration has it.
        if (!found) throwTypeError("enumeration name", v);
        return *found;
    }
    static Json write(E value) { return Json(std::string(EnumUtil<E>::stdName(value))); }
};

// The recursion step for nested records: R::fromJson runs R's own field table and refuses anything
// but an object.
template <class R>
struct Codec<R, std::enable_if_t<Record<R>>>
{
    static R read(const Json& v) { return R::fromJson(v); }
    static Json write(const R& r) { return r.toJson(); }
};

// Elements go straight to their Codec, not through a Slot, so a null element is refused unless V
// is Json: [1,null] read as integers throws at [1].
template <class V>
struct Codec<std::vector<V>>
{
    static std::vector<V> read(const Json& v)
    {
        if (!v.is_array()) throwTypeError("array", v);
        std::vector<V> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                out.push_back(Codec<V>::read(v[i]));
            } catch (const JsonTypeError& e) {
                // Adds the zero-based position to the path: a bad third element contributes [2],
                // and the field holding the list then prepends its key.
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
        return out;
    }
    static Json write(const std::vector<V>& list)
    {
        // Starting from an explicit array makes an empty list come out as [] and not as null.
        Json out = Json::array();
        for (const auto& item : list) out.push_back(Codec<V>::write(item));
        return out;
    }
};

template <class V>
struct Codec<std::map<std::string, V>>
{
    static std::map<std::string, V> read(const Json& v)
    {
        if (!v.is_object()) throwTypeError("object", v);
        std::map<std::string, V> out;
        for (auto it = v.begin(); it != v.end(); ++it) {
            try {
                out.emplace(it.key(), Codec<V>::read(it.value()));
            } catch (const JsonTypeError& e) {
                throw e.within(it.key());
            }
        }
        return out;
    }
    // Keys are written in the sorted order of std::map, so the order in which the sender had them
    // is not kept.
    static Json write(const std::map<std::string, V>& map)
    {
        Json out = Json::object();
        for (const auto& [key, value] : map) out[key] = Codec<V>::write(value);
        return out;
    }
};

// How a member of type M is read from a possibly missing value and written back.
template <class M>
struct Slot
{
    static void read(M& member, const Json* value)
    {
        // A member that is not optional cannot record absence: it is reset to M{}, for instance 0
        // or an empty string, and is later written as that value.
        member = (value == nullptr || value->is_null()) ? M{} : Codec<M>::read(*value);
    }
    static Json write(const M& member) { return Codec<M>::write(member); }
};

// Absent and null both read as empty, and empty is written as an explicit null. The key therefore
// stays in the output, and the difference between a missing key and a null one is lost.
template <class T>
struct Slot<std::optional<T>>
{
    static void read(std::optional<T>& member, const Json* value)
    {
        if (value == nullptr || value->is_null())
            member.reset();
        else
            member = Codec<T>::read(*value);
    }
    static Json write(const std::optional<T>& member) { return member ? Codec<T>::write(*member) : Json(nullptr); }
};

// One entry of a record's field table.
template <class C, class M>
struct Field
{
    // Only the pointer is stored, so the text must live as long as the table; the string literals
    // passed through JF and JFK do.
    const char* key;
    M C::*member;
    // Empty means no default. For an optional member this is an optional inside an optional, which
    // keeps "no default" apart from "default is empty".
    std::optional<M> fallback{};
    bool reads = true;
    bool writes = true;

    // The value taken where the key is absent or null.
    template <class V>
    Field orDefault(V value) const
    {
        // Works on a copy, as do readOnly and writeOnly, so options can be chained on the
        // temporary that JF returns.
        Field f = *this;
        f.fallback = M(value);
        return f;
    }
    Field readOnly() const
    {
        Field f = *this;
        f.writes = false;
        return f;
    }
    Field writeOnly() const
    {
        Field f = *this;
        f.reads = false;
        return f;
    }

    // R may be a class derived from C: a pointer to a base member also works on a derived object,
    // which lets a derived record reuse its base's fields unchanged.
    template <class R>
    void readInto(R& record, const Json& object) const
    {
        // A write-only field leaves the member as the record's own initialisation set it, even if
        // the key is present.
        if (!reads) return;
        const auto it = object.find(key);
        const Json* value = it == object.end() ? nullptr : &*it;
        // The default replaces only a missing or null value. With orDefault(0.0), null gives 0.0
        // while the text "abc" still reaches the Codec and throws.
        if (fallback && (value == nullptr || value->is_null())) {
            record.*member = *fallback;
            return;
        }
        try {
            Slot<M>::read(record.*member, value);
        } catch (const JsonTypeError& e) {
            throw e.within(key);
        }
    }

    template <class R>
    void writeInto(const R& record, Json& object) const
    {
        // A new key is appended, which makes the table order the key order. If a table holds a key
        // twice, the later field overwrites the value but the key keeps its first position.
        if (writes) object[key] = Slot<M>::write(record.*member);
    }
};

template <class C, class M>
Field<C, M> field(const char* key, M C::*member)
{
    return Field<C, M>{key, member};
}

// A record read and written through a field table.
template <class T, class Fields>
T readWith(const Json& json, const Fields& fields)
{
    // Null is refused here too; an optional record handles null in its Slot before coming this
    // far.
    if (!json.is_object()) throwTypeError("object", json);
    T record{};
    // The comma fold runs the fields from left to right. Keys that are in no field are ignored,
    // and if one field throws, the half-filled local record is dropped, so the caller never sees
    // it.
    std::apply([&](const auto&... f) { (f.readInto(record, json), ...); }, fields);
    return record;
}

template <class T, class Fields>
Json writeWith(const T& record, const Fields& fields)
{
    Json out = Json::object();
    std::apply([&](const auto&... f) { (f.writeInto(record, out), ...); }, fields);
    return out;
}

// The field table of a record defined with JSON_RECORD_DEFINE.
template <class T>
struct FieldTable;

// For a list that is not a record's field: null gives nullopt, [] gives an empty vector, and
// another kind throws with no outer key in the path.
template <class T>
std::optional<std::vector<T>> readList(const Json& json)
{
    if (json.is_null()) return std::nullopt;
    return Codec<std::vector<T>>::read(json);
}

// Gives Indirect the same null rules as an optional; the general Slot would look for a Codec of
// Indirect<T> itself.
template <class T>
struct Slot<Indirect<T>>
{
    static void read(Indirect<T>& member, const Json* value)
    {
        if (value == nullptr || value->is_null())
            member.reset();
        else
            member = Indirect<T>(Codec<T>::read(*value));
    }
    static Json write(const Indirect<T>& member) { return member ? Codec<T>::write(*member) : Json(nullptr); }
};

}  // namespace jsonmap

// The mapping of a record declared with JSON_RECORD_DECLARE; at namespace scope
// in the record's .cpp. Type may be qualified (Outer::Inner).
#define JSON_RECORD_DEFINE(Type, ...) JSONMAP_DEFINE_BODY(Type, std::make_tuple(__VA_ARGS__))
// Base needs its own JSON_RECORD_DEFINE earlier in the same .cpp, because the general FieldTable
// template has no body. The base's fields are copied to the front, so its keys are written first.
#define JSON_RECORD_DEFINE_EXTENDS(Type, Base, ...)                                                                    \
    JSONMAP_DEFINE_BODY(Type, std::tuple_cat(::jsonmap::FieldTable<Base>::get(), std::make_tuple(__VA_ARGS__)))
// The specialisation comes first because get() has a deduced return type, which must be known
// before fromJson and toJson use it. The table is a function-local static, built once on first
// use, and JsonRecordSelf is the name through which JF finds the members.
#define JSONMAP_DEFINE_BODY(Type, fieldsExpr)                                                                          \
    template <>                                                                                                        \
    struct jsonmap::FieldTable<Type>                                                                                   \
    {                                                                                                                  \
        using JsonRecordSelf = Type;                                                                                   \
        static const auto& get()                                                                                       \
        {                                                                                                              \
            static const auto fields = fieldsExpr;                                                                     \
            return fields;                                                                                             \
        }                                                                                                              \
    };                                                                                                                 \
    Type Type::fromJson(const ::jsonmap::Json& json)                                                                   \
    {                                                                                                                  \
        return ::jsonmap::readWith<Type>(json, ::jsonmap::FieldTable<Type>::get());                                    \
    }                                                                                                                  \
    ::jsonmap::Json Type::toJson() const                                                                               \
    {                                                                                                                  \
        return ::jsonmap::writeWith(*this, ::jsonmap::FieldTable<Type>::get());                                        \
    }

// A record private to one .cpp, declared and defined in place.
#define JSONMAP_RECORD_BODY(Type, fieldsExpr)                                                                          \
    using JsonRecordSelf = Type;                                                                                       \
    static const auto& jsonFields()                                                                                    \
    {                                                                                                                  \
        static const auto fields = fieldsExpr;                                                                         \
        return fields;                                                                                                 \
    }                                                                                                                  \
    static Type fromJson(const ::jsonmap::Json& json)                                                                  \
    {                                                                                                                  \
        return ::jsonmap::readWith<Type>(json, jsonFields());                                                          \
    }                                                                                                                  \
    ::jsonmap::Json toJson() const                                                                                     \
    {                                                                                                                  \
        return ::jsonmap::writeWith(*this, jsonFields());                                                              \
    }

#define JSON_RECORD(Type, ...) JSONMAP_RECORD_BODY(Type, std::make_tuple(__VA_ARGS__))
// Base must itself be made with JSON_RECORD or JSON_RECORD_EXTENDS, since jsonFields() comes from
// those; a record using JSON_RECORD_DECLARE has none.
#define JSON_RECORD_EXTENDS(Type, Base, ...)                                                                           \
    JSONMAP_RECORD_BODY(Type, std::tuple_cat(Base::jsonFields(), std::make_tuple(__VA_ARGS__)))

// A field whose key is the member's name.
#define JF(member) ::jsonmap::field(#member, &JsonRecordSelf::member)
// A field whose key differs from the member's name.
#define JFK(key, member) ::jsonmap::field(key, &JsonRecordSelf::member)
