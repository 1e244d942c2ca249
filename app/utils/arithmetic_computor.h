#pragma once
// Money, weights and quantities are reals, but each sum, difference, product
// and quotient is computed exactly in decimal from each operand's shortest
// round-trip text (0.1 + 0.2 gives 0.3) and handed back as the nearest real.
//
// Failures: an operand that is not finite, or a text that is not a decimal
// number, throws std::invalid_argument; a divisor of zero throws
// std::domain_error. A divisor that can be zero is the caller's to test.
// A result beyond the range of a real comes back as the nearest real: an
// infinity, or zero below the smallest.

#include <QString>

#include <concepts>
#include <optional>

class ArithmeticComputor
{
public:
    static double add(double a, double b);
    static double subtract(double a, double b);

    // Decimals a product may be rounded to.
    static constexpr int kMaxScale = 20;

    // Exact product; rounded half away from zero to `scale` decimals when given.
    // A scale outside 0 to kMaxScale is an argument error, as a divisor of
    // zero: std::domain_error.
    static double multiply(double a, double b, std::optional<int> scale = std::nullopt);

    // Exact quotient; one that does not terminate is cut toward zero to 5
    // decimals (divide) or 2 decimals (divideDecimal). 1 / 8 stays 0.125.
    static double divide(double a, double b);
    template <std::integral I>
    static double divide(I a, double b)
    {
        return divideInteger(static_cast<long long>(a), b);
    }
    static double divideDecimal(double a, double b);

    // Half of a decimal text, rounded half away from zero to 2 decimals and
    // always written with two ("3" gives "1.50"); "" for no text.
    static QString divideRound(const std::optional<QString>& text);

    // A positive value floored to 2 decimals; zero and negative ones unchanged.
    static double roundDown(double x);

private:
    static double divideInteger(long long a, double b);
};
