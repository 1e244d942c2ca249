// Values that travel on method channels: null, flags, 32- and 64-bit
// integers, reals, UTF-8 texts, byte lists, lists and maps of values.
#ifndef ZARVEK_ENGINE_ENCODABLE_VALUE_H
#define ZARVEK_ENGINE_ENCODABLE_VALUE_H

#include "engine/client_visibility.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;
using EncodableBytes = std::vector<uint8_t>;

using EncodableVariant = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, EncodableBytes,
                                      EncodableList, EncodableMap>;

// A value holds one of the alternatives above. It wraps the variant rather
// than deriving from it: the standard comparisons of a variant that contains
// itself recurse without end, so equality and order are defined here.
class EncodableValue
{
public:
    EncodableValue() = default;
    EncodableValue(bool value) : value_(value) {}
    EncodableValue(int32_t value) : value_(value) {}
    EncodableValue(int64_t value) : value_(value) {}
    EncodableValue(double value) : value_(value) {}
    EncodableValue(std::string value) : value_(std::move(value)) {}
    // A string literal is a text, not a flag.
    EncodableValue(const char* text) : value_(std::string(text)) {}
    EncodableValue(EncodableBytes value) : value_(std::move(value)) {}
    EncodableValue(EncodableList value) : value_(std::move(value)) {}
    EncodableValue(EncodableMap value) : value_(std::move(value)) {}
    EncodableValue(std::monostate) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    template <typename T>
    bool holds() const
    {
        return std::holds_alternative<T>(value_);
    }

    template <typename T>
    const T* getIf() const
    {
        return std::get_if<T>(&value_);
    }

    // The alternative T to change in place (a buffer kept and refilled).
    template <typename T>
    T* getIf()
    {
        return std::get_if<T>(&value_);
    }

    // The alternative T; throws std::bad_variant_access for another one.
    template <typename T>
    const T& get() const
    {
        return std::get<T>(value_);
    }

    // The value as a 64-bit integer when it is an integer of either width.
    std::optional<int64_t> integerValue() const
    {
        if (const auto* small = getIf<int32_t>()) return *small;
        if (const auto* large = getIf<int64_t>()) return *large;
        return std::nullopt;
    }

    const std::string* textValue() const { return getIf<std::string>(); }
    const EncodableMap* mapValue() const { return getIf<EncodableMap>(); }
    const EncodableList* listValue() const { return getIf<EncodableList>(); }

    size_t index() const { return value_.index(); }
    const EncodableVariant& variant() const { return value_; }

    // Order: by alternative first, then by value (lists and maps element by
    // element). Reals compare by value, so a NaN key has no place in a map.
    friend bool operator==(const EncodableValue& left, const EncodableValue& right);
    friend bool operator<(const EncodableValue& left, const EncodableValue& right);
    friend bool operator!=(const EncodableValue& left, const EncodableValue& right) { return !(left == right); }

private:
    EncodableVariant value_;
};

}  // namespace zv

ZV_CLIENT_END

#endif
