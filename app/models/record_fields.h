#pragma once

// Shorthands for the field types of the wire records (see json_mapping.h for
// how each kind is read and written), and the one field kind that the mapping
// layer lacks: a record that holds a record of its own class.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/json_mapping.h"

using JInt = std::optional<int64_t>;             // integer
using JReal = std::optional<double>;             // real
using JNumber = std::optional<jsonmap::Number>;  // real, number as sent
using JText = std::optional<std::string>;        // text
using JBool = std::optional<bool>;               // boolean
using JAny = jsonmap::Json;                      // any (null is absent)
template <class T>
using JList = std::optional<std::vector<T>>;  // list (absent is not empty)

// A record field that holds a record of its own class (a ticket line's add-on
// summary is itself a ticket line). std::optional cannot hold an incomplete
// type, so the value lives on the heap; copies are deep, so a record stays a
// plain value. On the wire it behaves exactly like an optional record field:
// absent or null reads empty, empty writes null.

#include <memory>
#include <utility>

namespace jsonmap {

template <class T>
class Indirect
{
public:
    Indirect() = default;
    Indirect(const T& value) : value_(std::make_unique<T>(value)) {}
    Indirect(T&& value) : value_(std::make_unique<T>(std::move(value))) {}
    Indirect(std::nullopt_t) {}
    Indirect(const Indirect& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Indirect(Indirect&&) noexcept = default;
    Indirect& operator=(const Indirect& other)
    {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Indirect& operator=(Indirect&&) noexcept = default;
    ~Indirect() = default;

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    void reset() { value_.reset(); }

private:
    std::unique_ptr<T> value_;
};

}  // namespace jsonmap
