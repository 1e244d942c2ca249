/*
 * Builds an enumeration's names at compile time from the text of its value list, then converts
 * between value and name by position. The macro declares the type together with its name table,
 * EnumUtil reads that table, and the free functions and the JSON serializer go through EnumUtil.
 * Names match exactly, case included, so renaming a value also changes what is written and makes
 * text stored under the old name unreadable.
 */
#pragma once
// Enumerations known by name. Values are written to JSON and to the preference
// store by their names and read back by name; the text form "Type.value"
// appears only in debug log lines.
//
//   ZARVEK_NAMED_ENUM(IndustryMode, retail, restaurant);
//   EnumUtil<IndustryMode>::values()            -> {retail, restaurant}
//   enumName(IndustryMode::retail)               -> "retail"
//   enumFromName<IndustryMode>("restaurant")     -> IndustryMode::restaurant
//   enumText(IndustryMode::restaurant)           -> "IndustryMode.restaurant"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Left undefined on purpose of the concept below: a type declared without the macro has no names
// and fails NamedEnum. The macro specializes this template, so it has to be used at global
// namespace scope.
template <typename E>
struct EnumMeta;  // typeName and names, in declaration order; see ZARVEK_NAMED_ENUM

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    {
        EnumMeta<E>::typeName
        } -> std::convertible_to<std::string_view>;
    EnumMeta<E>::names.size();
};

namespace enum_detail {

constexpr std::size_t countNames(std::string_view list)
{
    // Starts at one because names outnumber commas by one: "retail, restaurant" has one comma and
    // gives 2, "production" has none and gives 1.
    std::size_t n = 1;
    for (const char c : list) n += c == ',';
    return n;
}

// Spaces are enough to strip, since the preprocessor turns white space between the listed names
// into single spaces.
constexpr std::string_view trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> splitNames(std::string_view list)
{
    // The views point into the macro's string literal, which lives as long as the program, so no
    // name is copied.
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) {
        // For "retail, restaurant" the comma is at 6: the first name is "retail" and " restaurant"
        // remains. The next search finds no comma, and substr then takes the whole rest.
        const std::size_t comma = list.find(',');
        names[i] = trim(list.substr(0, comma));
        // The npos case needs its own branch: npos + 1 wraps to 0 and would leave the list as it
        // was.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return names;
}

}  // namespace enum_detail

// Declares `enum class Type { values... }` and its names. Values take no initialisers:
// a value's index is its position.
#define ZARVEK_NAMED_ENUM(Type, ...)                                                                                   \
    enum class Type { __VA_ARGS__ };                                                                                   \
    template <>                                                                                                        \
    struct EnumMeta<Type>                                                                                              \
    {                                                                                                                  \
        static constexpr std::string_view typeName = #Type;                                                            \
        static constexpr auto names = enum_detail::splitNames<enum_detail::countNames(#__VA_ARGS__)>(#__VA_ARGS__);    \
    }

template <NamedEnum E>
struct EnumUtil
{
    static constexpr std::size_t count = EnumMeta<E>::names.size();

    static constexpr std::array<E, count> values()
    {
        std::array<E, count> all{};
        // Casting the index back is valid only because values have no initialisers and so number
        // from 0 without gaps.
        for (std::size_t i = 0; i < count; ++i) all[i] = static_cast<E>(i);
        return all;
    }
    static constexpr int index(E value) { return static_cast<int>(value); }
    static constexpr std::string_view stdName(E value)
    {
        // A value cast from a number outside the list makes at() throw std::out_of_range instead
        // of reading past the table.
        return EnumMeta<E>::names.at(static_cast<std::size_t>(value));
    }
    static QString name(E value)
    {
        const std::string_view n = stdName(value);
        // The length must be passed: a name is a slice of the whole list, so no terminator follows
        // "retail" in the literal, only the comma.
        return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
    }
    static QString text(E value)
    {
        const std::string_view type = EnumMeta<E>::typeName;
        return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + u'.' + name(value);
    }
    static constexpr std::optional<E> fromName(std::string_view text)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (EnumMeta<E>::names[i] == text) return static_cast<E>(i);
        }
        return std::nullopt;
    }
    // Compares each name in place as Latin-1, so the lookup builds no temporary QString.
    static std::optional<E> fromName(QStringView text)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (QLatin1String(EnumMeta<E>::names[i].data(), static_cast<qsizetype>(EnumMeta<E>::names[i].size())) ==
                text)
                return static_cast<E>(i);
        }
        return std::nullopt;
    }
    static std::optional<E> fromName(const QString& text) { return fromName(QStringView(text)); }
    // Takes string literals by an exact match, so they need no conversion to pick an overload. The
    // pointer must not be null, as its length is read.
    static std::optional<E> fromName(const char* text) { return fromName(std::string_view(text)); }
};

template <NamedEnum E>
QString enumName(E value)
{
    return EnumUtil<E>::name(value);
}

template <NamedEnum E>
QString enumText(E value)
{
    return EnumUtil<E>::text(value);
}

// E must be given by the caller, while Text is deduced and selects the fromName overload.
template <NamedEnum E, typename Text>
std::optional<E> enumFromName(const Text& text)
{
    return EnumUtil<E>::fromName(text);
}

// JSON by name; a text that names no value, or a value that is not a text,
// fails the read.
namespace nlohmann {
// Takes the place of the library's default for enumerations, which writes the underlying number;
// types without a name table keep that default.
template <NamedEnum E>
struct adl_serializer<E, void>
{
    template <typename BasicJson>
    static void to_json(BasicJson& json, E value)
    {
        json = std::string(EnumUtil<E>::stdName(value));
    }

    template <typename BasicJson>
    static void from_json(const BasicJson& json, E& value)
    {
        const std::string typeName(EnumMeta<E>::typeName);
        if (!json.is_string()) throw BasicJson::type_error::create(302, typeName + " must be a name", &json);
        // Borrows the string held in the JSON value; the type check above must come first for the
        // error to name the enumeration.
        const std::string& name = json.template get_ref<const std::string&>();
        const auto found = EnumUtil<E>::fromName(std::string_view(name));
        if (!found) throw BasicJson::type_error::create(302, typeName + " has no value " + name, &json);
        // Assigned only after both checks, so a failed read leaves the caller's value as it was.
        value = *found;
    }
};
}  // namespace nlohmann
