#pragma once
// An amount of money, a weight or a quantity as an exact decimal. Sums,
// differences and products are exact; a quotient and every rounding say how
// many decimals they keep and which way they round. Reals come in and go out
// only through fromReal / toReal (and fromNumber / toNumber for record
// fields), read the way the arithmetic computor reads them: from the real's
// shortest round-trip text, so the real 0.1 is exactly one tenth.
//
// The value is held as its shortest decimal text ("12.5", "-0.06", "3"): exact
// at any size, cheap to copy for the amounts a till meets (no heap below 16
// characters), readable in a debugger, and it keeps the multi-precision
// arithmetic out of this header.
//
// Failures: a real that is not finite or a text that is not a decimal number
// throws std::invalid_argument; a divisor of zero throws std::domain_error;
// toReal of a value beyond the range of a real throws std::out_of_range.

#include <QString>

#include <compare>
#include <concepts>
#include <iosfwd>
#include <optional>
#include <string>

namespace jsonmap {
class Number;
}

class Amount
{
public:
    enum class Rounding {
        HalfAwayFromZero, // 2.345 -> 2.35, -2.345 -> -2.35
        TowardZero,       // cut: 3.339 -> 3.33, -3.339 -> -3.33
        Down,             // floor: 3.339 -> 3.33, -3.331 -> -3.34
    };

    static constexpr int kMoneyDecimals = 2;
    static constexpr int kWeightDecimals = 3;

    Amount() : m_text("0") {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    explicit Amount(I units) : m_text(std::to_string(units))
    {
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

    // The nearest real.
    double toReal() const;
    jsonmap::Number toNumber() const;

    Amount operator+(const Amount& other) const;
    Amount operator-(const Amount& other) const;
    Amount operator*(const Amount& other) const;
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
    QString toShortestText() const { return QString::fromStdString(m_text); }

    int sign() const { return m_text == "0" ? 0 : (m_text.front() == '-' ? -1 : 1); }
    bool isZero() const { return m_text == "0"; }

    // The text is canonical, so equal values have equal texts.
    bool operator==(const Amount& other) const { return m_text == other.m_text; }
    std::strong_ordering operator<=>(const Amount& other) const;

private:
    struct Canonical {};
    Amount(Canonical, std::string text) : m_text(std::move(text)) {}
    friend struct AmountAccess;

    std::string m_text;
};

std::ostream& operator<<(std::ostream& out, const Amount& amount);
