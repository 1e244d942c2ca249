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
//  - A record declares its reader and writer with JSON_RECORD_DECLARE in its
//    header and its fields once, with JSON_RECORD_DEFINE, in its .cpp file
//    (which includes models/json_mapping_impl.h); the list order is the
//    writer's key order. A record private to one .cpp may use JSON_RECORD,
//    which declares and defines in place.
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
// Usage (a record private to one .cpp; a shared record splits the two lines
// between its header and its .cpp):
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
#include <concepts>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace jsonmap {

using Json = nlohmann::ordered_json;

// A reader met a value of another kind than the field's type.
class JsonTypeError : public std::runtime_error
{
public:
    JsonTypeError(std::string path, std::string expected, std::string found);
    const std::string& path() const { return path_; }
    const std::string& expected() const { return expected_; }
    const std::string& found() const { return found_; }
    // The same failure one level further out (key or index prepended).
    JsonTypeError within(const std::string& outer) const;

private:
    std::string path_;
    std::string expected_;
    std::string found_;
};

std::string kindName(const Json& value);
[[noreturn]] void throwTypeError(const char* expected, const Json& found);

// A number kept as the sender wrote it: an integer stays an integer.
class Number
{
public:
    Number() : value_(int64_t{0}) {}
    Number(double value) : value_(value) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Number(I value) : value_(static_cast<int64_t>(value)) {}

    bool isInteger() const { return std::holds_alternative<int64_t>(value_); }
    double toDouble() const
    {
        return isInteger() ? static_cast<double>(std::get<int64_t>(value_)) : std::get<double>(value_);
    }
    const std::variant<int64_t, double>& variant() const { return value_; }
    bool operator==(const Number& other) const = default;

private:
    std::variant<int64_t, double> value_;
};

template <class T>
concept Record = requires(const T& record, const Json& json)
{
    {
        T::fromJson(json)
        } -> std::same_as<T>;
    {
        record.toJson()
        } -> std::same_as<Json>;
};

// The generic forms of a record's reader and writer.
template <class T>
T readRecord(const Json& json)
{
    return T::fromJson(json);
}
template <class T>
Json writeRecord(const T& record)
{
    return record.toJson();
}

// A copy or conversion that shares nothing with its source: written, then read back.
template <class To, class From>
To copyViaJson(const From& from)
{
    return To::fromJson(from.toJson());
}

}  // namespace jsonmap

// Text form of JSON: compact; an integer without a fraction; a real in its
// shortest round-trip form, always with a fraction or an exponent (12.0, 0.5,
// 1e-7, 1.5e+21); non-ASCII text as raw UTF-8 (invalid bytes become U+FFFD).
namespace JsonText {
std::string formatReal(double value);
std::string dump(const jsonmap::Json& json);
std::string dump(const nlohmann::json& json);
// Values nested deeper than this are refused when read: whatever walks a
// value recursively (copies, writers, readers, log masking) stays in bounds.
inline constexpr int kMaxNesting = 128;
// Throws nlohmann::json::exception on malformed text, a number out of range or
// nesting deeper than kMaxNesting.
jsonmap::Json parse(std::string_view text);
// As parse, but a discarded value (is_discarded()) instead of throwing.
jsonmap::Json parseOrDiscard(std::string_view text);
}  // namespace JsonText

// A record declares its reader and writer here; the field table and the
// mapping bodies live in the record's .cpp (JSON_RECORD_DEFINE, in
// json_mapping_impl.h), so the mapping templates are compiled once per record
// and not in every file that includes the record.
#define JSON_RECORD_DECLARE(Type)                                                                                      \
    static Type fromJson(const ::jsonmap::Json& json);                                                                 \
    ::jsonmap::Json toJson() const;
