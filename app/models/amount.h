#pragma once
// An amount of money, a weight or a quantity as an exact decimal. Sums,
// differences and products are exact; a quotient and every rounding say how
// many decimals they keep and which way they round. Reals come in and go out
// only through fromReal / toReal (and fromNumber / toNumber for record
// fields), read the way the arithmetic computor reads them: from the real's
// shortest round-trip text, so the real 0.1 is exactly one tenth.
//
// The value is held as a scaled integer, units / 10^scale with 64-bit units
// and up to 18 decimals: sums, products and comparisons of the amounts a till
// meets are a few integer instructions. A value beyond that range (a 20-digit
// total, a 25-decimal quotient) is held as its shortest decimal text and
// computed on multi-precision rationals (amount_gmp.h); results are the same
// either way, and an operation that would overflow takes that path.
//
// Failures: a real that is not finite or a text that is not a decimal number
// throws std::invalid_argument; a divisor of zero throws std::domain_error.
// toReal of a value beyond the range of a real is an infinity of its sign (a
// record writes it as null: what sends a request checks its amounts first).

#include <QString>

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <utility>

namespace jsonmap {
class Number;
}

class Amount
{
public:
    enum class Rounding {
        HalfAwayFromZero,  // 2.345 -> 2.35, -2.345 -> -2.35
        TowardZero,        // cut: 3.339 -> 3.33, -3.339 -> -3.33
        Down,              // floor: 3.339 -> 3.33, -3.331 -> -3.34
    };

    static constexpr int kMoneyDecimals = 2;
    static constexpr int kWeightDecimals = 3;

    Amount() = default;
    // A whole number converts exactly, so it stands wherever an amount is
    // expected (`line.number = 1`, `price.value_or(0)`).
    template <std::integral I>
    requires(!std::same_as<I, bool>) Amount(I units) : m_units(static_cast<std::int64_t>(units))
    {
        if constexpr (std::cmp_greater(std::numeric_limits<I>::max(), std::numeric_limits<std::int64_t>::max())) {
            if (std::cmp_greater(units, std::numeric_limits<std::int64_t>::max())) {
                m_units = 0;
                *this = largeWhole(static_cast<unsigned long long>(units));
            }
        }
    }
    Amount(const Amount& other) noexcept : m_units(other.m_units), m_scale(other.m_scale)
    {
        if (m_scale < 0) retain(m_units);
    }
    Amount(Amount&& other) noexcept : m_units(std::exchange(other.m_units, 0)), m_scale(std::exchange(other.m_scale, 0))
    {
    }
    Amount& operator=(const Amount& other) noexcept
    {
        if (other.m_scale < 0) retain(other.m_units);
        if (m_scale < 0) release(m_units);
        m_units = other.m_units;
        m_scale = other.m_scale;
        return *this;
    }
    // A swap: the moved-from value releases what this one held.
    Amount& operator=(Amount&& other) noexcept
    {
        std::swap(m_units, other.m_units);
        std::swap(m_scale, other.m_scale);
        return *this;
    }
    ~Amount()
    {
        if (m_scale < 0) release(m_units);
    }
    // No way in from a real but fromReal: the reading of a real is a decision.
    template <std::floating_point F>
    Amount(F) = delete;

    static Amount fromReal(double value);
    static Amount fromNumber(const jsonmap::Number& value);
    // A decimal text ("12.50", "-3", ".5", "1e-3"); throws for anything else.
    static Amount fromText(const QString& text);
    // The same, but nullopt for a text that is not a decimal number.
    static std::optional<Amount> parse(const QString& text);

    // The nearest real; an infinity of its sign beyond the range of reals.
    double toReal() const;
    jsonmap::Number toNumber() const;

    // Inline only the fixed-point case without overflow.
    Amount operator+(const Amount& other) const
    {
        std::int64_t x = 0, y = 0, sum = 0;
        int scale = 0;
        if (aligned(*this, other, x, y, scale) && !__builtin_add_overflow(x, y, &sum)) return Amount(Raw{sum, scale});
        return Amount(add(*this, other));
    }
    Amount operator-(const Amount& other) const
    {
        std::int64_t x = 0, y = 0, difference = 0;
        int scale = 0;
        if (aligned(*this, other, x, y, scale) && !__builtin_sub_overflow(x, y, &difference))
            return Amount(Raw{difference, scale});
        return Amount(subtract(*this, other));
    }
    Amount operator*(const Amount& other) const
    {
        std::int64_t product = 0;
        if ((m_scale | other.m_scale) >= 0 && m_scale + other.m_scale <= kMaxScale &&
            !__builtin_mul_overflow(m_units, other.m_units, &product))
            return Amount(Raw{product, m_scale + other.m_scale});
        return Amount(multiply(*this, other));
    }
    Amount operator-() const;
    Amount& operator+=(const Amount& other) { return *this = *this + other; }
    Amount& operator-=(const Amount& other) { return *this = *this - other; }
    Amount& operator*=(const Amount& other) { return *this = *this * other; }

    // The quotient rounded to `decimals` decimals.
    Amount divide(const Amount& divisor, int decimals, Rounding rounding) const;
    // The quotient kept whole when it terminates (1 / 8 = 0.125), otherwise cut
    // toward zero to `cutDecimals` (10 / 3 = 3.33333 for 5): the rule of the
    // computor's divide (5) and divideDecimal (2).
    Amount divideKeepingTerminating(const Amount& divisor, int cutDecimals) const;

    Amount rounded(int decimals, Rounding rounding = Rounding::HalfAwayFromZero) const;
    Amount roundedMoney() const { return rounded(kMoneyDecimals); }
    Amount roundedWeight() const { return rounded(kWeightDecimals); }
    Amount abs() const;

    // Exactly `decimals` decimals, halves of the exact value away from zero
    // (1.005 -> "1.01"); no minus sign on a value that rounds to zero.
    QString toFixed(int decimals) const;
    QString toMoneyText() const { return toFixed(kMoneyDecimals); }
    QString toWeightText() const { return toFixed(kWeightDecimals); }
    // Every decimal the value has, none more: "12.5", "3", "-0.06".
    QString toShortestText() const;

    int sign() const
    {
        if (m_scale < 0) return m_scale == kBigNegative ? -1 : 1;
        return (m_units > 0) - (m_units < 0);
    }
    bool isZero() const { return m_scale >= 0 && m_units == 0; }

    bool operator==(const Amount& other) const
    {
        if (m_scale == other.m_scale && m_scale >= 0) return m_units == other.m_units;
        return (*this <=> other) == 0;
    }
    std::strong_ordering operator<=>(const Amount& other) const;

private:
    // A value beyond the fixed-point range: its shortest text, shared by
    // copies. Its address is held in m_units, and m_scale says its sign.
    struct Big;
    static constexpr int kBigPositive = -1;
    static constexpr int kBigNegative = -2;
    static void retain(std::int64_t big) noexcept;
    static void release(std::int64_t big) noexcept;

    static constexpr int kMaxScale = 18;
    static constexpr std::int64_t kPow10[kMaxScale + 1] = {1,
                                                           10,
                                                           100,
                                                           1000,
                                                           10000,
                                                           100000,
                                                           1000000,
                                                           10000000,
                                                           100000000,
                                                           1000000000,
                                                           10000000000,
                                                           100000000000,
                                                           1000000000000,
                                                           10000000000000,
                                                           100000000000000,
                                                           1000000000000000,
                                                           10000000000000000,
                                                           100000000000000000,
                                                           1000000000000000000};

    // The fields of a value handed over with what it holds: returned from
    // out-of-line code in registers, where an Amount would go through memory.
    struct Raw
    {
        std::int64_t units;
        int scale;
    };
    explicit Amount(Raw raw) noexcept : m_units(raw.units), m_scale(raw.scale) {}

    static Amount largeWhole(unsigned long long units);
    // The operators beyond the inline case.
    static Raw add(const Amount& a, const Amount& b);
    static Raw subtract(const Amount& a, const Amount& b);
    static Raw multiply(const Amount& a, const Amount& b);

    // Both fixed-point units at the larger of the two scales; false for a Big
    // or when the one scaled up overflows.
    static bool aligned(const Amount& a, const Amount& b, std::int64_t& x, std::int64_t& y, int& scale) noexcept
    {
        if ((a.m_scale | b.m_scale) < 0) return false;
        x = a.m_units;
        y = b.m_units;
        scale = a.m_scale;
        if (a.m_scale < b.m_scale) {
            scale = b.m_scale;
            return !__builtin_mul_overflow(x, kPow10[b.m_scale - a.m_scale], &x);
        }
        return a.m_scale == b.m_scale || !__builtin_mul_overflow(y, kPow10[a.m_scale - b.m_scale], &y);
    }
    friend struct AmountAccess;

    // The value is m_units / 10^m_scale, 0 <= m_scale <= 18, not necessarily
    // in lowest terms (1.50 may stay 150 / 10^2); a Big has a negative m_scale.
    std::int64_t m_units = 0;
    int m_scale = 0;
};

std::ostream& operator<<(std::ostream& out, const Amount& amount);
