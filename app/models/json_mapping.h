#pragma once

// JSON mapping of records: the wire format of the back end, the local stores
// and the customer-display messages.
//
// Choices made once for the whole program:
//  - The JSON value type is `jsonmap::Json` = nlohmann::ordered_json, everywhere
//    (decoded answers, request bodies, stored documents). Objects keep their key
//    order, so a writer's table order survives into the text. A plain
//    nlohmann::json converts implicitly when handed to a reader.
//  - A record has a static `X::fromJson(const Json&)` (the reader) and a member
//    `X::toJson()` (the writer); there are no free `_XFromJson` functions.
//    `jsonmap::readRecord<X>` / `jsonmap::writeRecord(x)` are the generic forms.
//  - A record declares its fields once with JSON_RECORD; the list order is the
//    writer's key order.
//
// Field types:
//    integer              std::optional<int64_t>   (a JSON integer; a real with a
//                                                   whole value such as 5.0 reads 5)
//    real                 std::optional<double>    (any JSON number)
//    real, number as sent std::optional<jsonmap::Number> (keeps integer or real)
//    text                 std::optional<std::string> (UTF-8)
//    boolean              std::optional<bool>      (true/false only)
//    record R             std::optional<R>
//    list of R            std::optional<std::vector<R>> (absent is not empty)
//    list of integers     std::optional<std::vector<int64_t>>
//    map of text to V     std::optional<std::map<std::string, V>>
//    any                  jsonmap::Json            (null means absent)
//    enumeration E        std::optional<E>, E declared with ZARVEK_NAMED_ENUM (by value name)
//
// Field options: .orDefault(v) (default when absent or null), .readOnly(),
// .writeOnly(). A value of another kind makes the whole read throw
// jsonmap::JsonTypeError; nothing is defaulted then.
//
// Usage:
//    struct TasteBean {
//        std::optional<int64_t> id;
//        std::optional<std::string> name;
//        std::optional<double> price;
//        std::optional<std::vector<TasteBean>> children;
//        JSON_RECORD(TasteBean, JF(id), JF(name), JF(price).orDefault(0.0), JF(children))
//    };
//    TasteBean t = TasteBean::fromJson(answerData);   // throws JsonTypeError
//    std::string body = JsonText::dump(t.toJson());   // {"id":1,"name":"辣","price":2.0,"children":null}
//    TasteBean copy = jsonmap::copyViaJson<TasteBean>(t);
//
//    Derived records list the base's fields again in their own table order (a base
//    default may differ), or append: JSON_RECORD_EXTENDS(Derived, Base, JF(extra)).
//    A key that is not a valid member name: JFK("new", isNew).

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "enums/enum_util.h"

namespace jsonmap {

using Json = nlohmann::ordered_json;

// A reader met a value of another kind than the field's type.
class JsonTypeError : public std::runtime_error {
public:
    JsonTypeError(std::string path, std::string expected, std::string found);
    const std::string &path() const { return path_; }
    const std::string &expected() const { return expected_; }
    const std::string &found() const { return found_; }
    // The same failure one level further out (key or index prepended).
    JsonTypeError within(const std::string &outer) const;

private:
    std::string path_;
    std::string expected_;
    std::string found_;
};

std::string kindName(const Json &value);
[[noreturn]] void throwTypeError(const char *expected, const Json &found);

// A number kept as the sender wrote it: an integer stays an integer.
class Number {
public:
    Number() : value_(int64_t{0}) {}
    Number(double value) : value_(value) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    Number(I value) : value_(static_cast<int64_t>(value)) {}

    bool isInteger() const { return std::holds_alternative<int64_t>(value_); }
    double toDouble() const {
        return isInteger() ? static_cast<double>(std::get<int64_t>(value_)) : std::get<double>(value_);
    }
    const std::variant<int64_t, double> &variant() const { return value_; }
    bool operator==(const Number &other) const = default;

private:
    std::variant<int64_t, double> value_;
};

template <class T>
concept Record = requires { T::jsonFields(); };

// Conversion of one non-null JSON value to a field value and back.
template <class T, class Enable = void>
struct Codec;

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T read(const Json &v) {
        int64_t wide = 0;
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            wide = v.get<int64_t>();
        } else if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throwTypeError("integer", v);
            wide = static_cast<int64_t>(u);
        } else if (v.is_number_float()) {
            // A real with a whole value (5.0) is taken as that integer; anything else is refused.
            const double d = v.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
                throwTypeError("integer", v);
            wide = static_cast<int64_t>(d);
        } else {
            throwTypeError("integer", v);
        }
        if (wide < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (wide > 0 && static_cast<uint64_t>(wide) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            throwTypeError("integer in range", v);
        return static_cast<T>(wide);
    }
    static Json write(T value) { return Json(static_cast<int64_t>(value)); }
};

template <>
struct Codec<double> {
    static double read(const Json &v) {
        if (!v.is_number()) throwTypeError("real", v);
        return v.get<double>();
    }
    static Json write(double value) { return Json(value); }
};

template <>
struct Codec<Number> {
    static Number read(const Json &v) {
        if (v.is_number_float()) return Number(v.get<double>());
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Number(static_cast<double>(u));
            return Number(static_cast<int64_t>(u));
        }
        if (v.is_number_integer()) return Number(v.get<int64_t>());
        throwTypeError("number", v);
    }
    static Json write(const Number &n) {
        return n.isInteger() ? Json(std::get<int64_t>(n.variant())) : Json(std::get<double>(n.variant()));
    }
};

template <>
struct Codec<std::string> {
    static std::string read(const Json &v) {
        if (!v.is_string()) throwTypeError("text", v);
        return v.get<std::string>();
    }
    static Json write(const std::string &value) { return Json(value); }
};

template <>
struct Codec<bool> {
    static bool read(const Json &v) {
        if (!v.is_boolean()) throwTypeError("boolean", v);
        return v.get<bool>();
    }
    static Json write(bool value) { return Json(value); }
};

template <>
struct Codec<Json> {
    static Json read(const Json &v) { return v; }
    static Json write(const Json &v) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<::NamedEnum<E>>> {
    static E read(const Json &v) {
        if (!v.is_string()) throwTypeError("enumeration name", v);
        const auto found = EnumUtil<E>::fromName(std::string_view(v.get_ref<const std::string &>()));
        if (!found) throwTypeError("enumeration name", v);
        return *found;
    }
    static Json write(E value) { return Json(std::string(EnumUtil<E>::stdName(value))); }
};

template <class T>
T readRecord(const Json &json);
template <class T>
Json writeRecord(const T &record);

template <class R>
struct Codec<R, std::enable_if_t<Record<R>>> {
    static R read(const Json &v) { return readRecord<R>(v); }
    static Json write(const R &r) { return writeRecord(r); }
};

template <class V>
struct Codec<std::vector<V>> {
    static std::vector<V> read(const Json &v) {
        if (!v.is_array()) throwTypeError("array", v);
        std::vector<V> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                out.push_back(Codec<V>::read(v[i]));
            } catch (const JsonTypeError &e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
        return out;
    }
    static Json write(const std::vector<V> &list) {
        Json out = Json::array();
        for (const auto &item : list) out.push_back(Codec<V>::write(item));
        return out;
    }
};

template <class V>
struct Codec<std::map<std::string, V>> {
    static std::map<std::string, V> read(const Json &v) {
        if (!v.is_object()) throwTypeError("object", v);
        std::map<std::string, V> out;
        for (auto it = v.begin(); it != v.end(); ++it) {
            try {
                out.emplace(it.key(), Codec<V>::read(it.value()));
            } catch (const JsonTypeError &e) {
                throw e.within(it.key());
            }
        }
        return out;
    }
    static Json write(const std::map<std::string, V> &map) {
        Json out = Json::object();
        for (const auto &[key, value] : map) out[key] = Codec<V>::write(value);
        return out;
    }
};

// How a member of type M is read from a possibly missing value and written back.
template <class M>
struct Slot {
    static void read(M &member, const Json *value) {
        member = (value == nullptr || value->is_null()) ? M{} : Codec<M>::read(*value);
    }
    static Json write(const M &member) { return Codec<M>::write(member); }
};

template <class T>
struct Slot<std::optional<T>> {
    static void read(std::optional<T> &member, const Json *value) {
        if (value == nullptr || value->is_null())
            member.reset();
        else
            member = Codec<T>::read(*value);
    }
    static Json write(const std::optional<T> &member) { return member ? Codec<T>::write(*member) : Json(nullptr); }
};

// One entry of a record's field table.
template <class C, class M>
struct Field {
    const char *key;
    M C::*member;
    std::optional<M> fallback{};
    bool reads = true;
    bool writes = true;

    // The value taken where the key is absent or null.
    template <class V>
    Field orDefault(V value) const {
        Field f = *this;
        f.fallback = M(value);
        return f;
    }
    Field readOnly() const {
        Field f = *this;
        f.writes = false;
        return f;
    }
    Field writeOnly() const {
        Field f = *this;
        f.reads = false;
        return f;
    }

    template <class R>
    void readInto(R &record, const Json &object) const {
        if (!reads) return;
        const auto it = object.find(key);
        const Json *value = it == object.end() ? nullptr : &*it;
        if (fallback && (value == nullptr || value->is_null())) {
            record.*member = *fallback;
            return;
        }
        try {
            Slot<M>::read(record.*member, value);
        } catch (const JsonTypeError &e) {
            throw e.within(key);
        }
    }

    template <class R>
    void writeInto(const R &record, Json &object) const {
        if (writes) object[key] = Slot<M>::write(record.*member);
    }
};

template <class C, class M>
Field<C, M> field(const char *key, M C::*member) {
    return Field<C, M>{key, member};
}

template <class T>
T readRecord(const Json &json) {
    if (!json.is_object()) throwTypeError("object", json);
    T record{};
    std::apply([&](const auto &...f) { (f.readInto(record, json), ...); }, T::jsonFields());
    return record;
}

template <class T>
Json writeRecord(const T &record) {
    Json out = Json::object();
    std::apply([&](const auto &...f) { (f.writeInto(record, out), ...); }, T::jsonFields());
    return out;
}

// A copy or conversion that shares nothing with its source: written, then read back.
template <class To, class From>
To copyViaJson(const From &from) {
    return readRecord<To>(writeRecord(from));
}

template <class T>
std::optional<std::vector<T>> readList(const Json &json) {
    if (json.is_null()) return std::nullopt;
    return Codec<std::vector<T>>::read(json);
}

} // namespace jsonmap

// Text form of JSON: compact; an integer without a fraction; a real in its
// shortest round-trip form, always with a fraction or an exponent (12.0, 0.5,
// 1e-7, 1.5e+21); non-ASCII text as raw UTF-8 (invalid bytes become U+FFFD).
namespace JsonText {
std::string formatReal(double value);
std::string dump(const jsonmap::Json &json);
std::string dump(const nlohmann::json &json);
// Throws nlohmann::json::parse_error on malformed text.
jsonmap::Json parse(std::string_view text);
} // namespace JsonText

#define JSONMAP_RECORD_BODY(Type, fieldsExpr)                                                              \
    using JsonRecordSelf = Type;                                                                           \
    static const auto &jsonFields() {                                                                      \
        static const auto fields = fieldsExpr;                                                             \
        return fields;                                                                                     \
    }                                                                                                      \
    static Type fromJson(const ::jsonmap::Json &json) { return ::jsonmap::readRecord<Type>(json); }        \
    ::jsonmap::Json toJson() const { return ::jsonmap::writeRecord(*this); }

#define JSON_RECORD(Type, ...) JSONMAP_RECORD_BODY(Type, std::make_tuple(__VA_ARGS__))
#define JSON_RECORD_EXTENDS(Type, Base, ...)                                                               \
    JSONMAP_RECORD_BODY(Type, std::tuple_cat(Base::jsonFields(), std::make_tuple(__VA_ARGS__)))

// A field whose key is the member's name.
#define JF(member) ::jsonmap::field(#member, &JsonRecordSelf::member)
// A field whose key differs from the member's name.
#define JFK(key, member) ::jsonmap::field(key, &JsonRecordSelf::member)
