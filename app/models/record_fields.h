#pragma once

// Shorthands for the field types of the wire records (see json_mapping.h for
// how each kind is read and written), and the one field kind that the mapping
// layer lacks: a value kept on the heap (a record of the record's own class;
// a mostly absent field of a record kept by the hundred).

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

// A record field whose value lives on the heap, as std::optional<T> but a
// pointer in size: for a record that holds a record of its own class (a
// ticket line's add-on summary is itself a ticket line), which std::optional
// cannot hold, and for the fields of a record kept by the hundred (a cart
// line) that are mostly absent: an absent one costs 8 bytes instead of the
// value's whole size (a present one the pointer and a heap block). It reads
// and writes as the std::optional it stands for (has_value, *, ->, value_or,
// emplace, reset, comparisons, and a copy as a std::optional where one is
// asked for). Copies are deep, so a record stays a plain value. On the wire
// it behaves exactly like the optional field: absent or null reads empty,
// empty writes null.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace jsonmap {

template <class T>
class Indirect
{
    template <class U>
    static constexpr bool kValueLike = !std::is_same_v<std::remove_cvref_t<U>, Indirect> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>;

public:
    using value_type = T;

    Indirect() = default;
    Indirect(std::nullopt_t) {}
    template <class U = T>
    requires(kValueLike<U>&& std::is_constructible_v<T, U&&>) explicit(!std::is_convertible_v<U&&, T>)
        Indirect(U&& value)
        : value_(std::make_unique<T>(std::forward<U>(value)))
    {
    }
    Indirect(const std::optional<T>& value) : value_(value ? std::make_unique<T>(*value) : nullptr) {}
    Indirect(std::optional<T>&& value) : value_(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}
    Indirect(const Indirect& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Indirect(Indirect&&) noexcept = default;
    Indirect& operator=(const Indirect& other)
    {
        if (this != &other) assign(other.value_.get());
        return *this;
    }
    Indirect& operator=(Indirect&&) noexcept = default;
    Indirect& operator=(std::nullopt_t)
    {
        value_.reset();
        return *this;
    }
    Indirect& operator=(const std::optional<T>& value)
    {
        assign(value ? &*value : nullptr);
        return *this;
    }
    Indirect& operator=(std::optional<T>&& value)
    {
        if (!value)
            value_.reset();
        else
            *this = std::move(*value);
        return *this;
    }
    // A value taken into the one there, as std::optional does.
    template <class U = T>
    requires(kValueLike<U>&& std::is_constructible_v<T, U&&>&& std::is_assignable_v<T&, U&&>) Indirect& operator=(
        U&& value)
    {
        if (value_)
            *value_ = std::forward<U>(value);
        else
            value_ = std::make_unique<T>(std::forward<U>(value));
        return *this;
    }
    ~Indirect() = default;

    // A copy as the std::optional it stands for, where one is asked for.
    operator std::optional<T>() const& { return value_ ? std::optional<T>(*value_) : std::nullopt; }
    operator std::optional<T>() && { return value_ ? std::optional<T>(std::move(*value_)) : std::nullopt; }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    T& value()
    {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    const T& value() const
    {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    template <class U>
    T value_or(U&& fallback) const
    {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }
    template <class... Args>
    T& emplace(Args&&... args)
    {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() { value_.reset(); }
    void swap(Indirect& other) noexcept { value_.swap(other.value_); }

    friend bool operator==(const Indirect& a, std::nullopt_t) { return !a; }
    friend bool operator==(const Indirect& a, const Indirect& b) requires std::equality_comparable<T>
    {
        return a && b ? *a == *b : a.has_value() == b.has_value();
    }
    friend bool operator==(const Indirect& a, const std::optional<T>& b) requires std::equality_comparable<T>
    {
        return a && b ? *a == *b : a.has_value() == b.has_value();
    }
    template <class U>
    requires(kValueLike<U>&& requires(const T& t, const U& u) { t == u; }) friend bool operator==(const Indirect& a,
                                                                                                  const U& b)
    {
        return a && *a == b;
    }

private:
    void assign(const T* from)
    {
        if (!from)
            value_.reset();
        else if (value_)
            *value_ = *from;
        else
            value_ = std::make_unique<T>(*from);
    }

    std::unique_ptr<T> value_;
};

}  // namespace jsonmap

// The same kinds kept apart, for the fields of a record kept by the hundred
// that are mostly absent.
using JTextApart = jsonmap::Indirect<std::string>;
using JIntApart = jsonmap::Indirect<int64_t>;
using JRealApart = jsonmap::Indirect<double>;
template <class T>
using JListApart = jsonmap::Indirect<std::vector<T>>;
