/*
 * Turns each operand from decimal text into a GMP rational, works on it exactly, and writes the
 * result back as text, or as a double in toReal. Nothing is kept between calls. Division and
 * rounding meet in roundTo, so an exact value is rounded once, at the end.
 */
#include "models/amount_gmp.h"

#include "models/decimal.h"

#include <cmath>
#include <stdexcept>

namespace amountgmp {
namespace {

void checkDecimals(int decimals)
{
    if (decimals < 0) throw std::invalid_argument("a negative number of decimals");
}

mpq_class roundTo(const mpq_class& value, int decimals, Amount::Rounding rounding)
{
    checkDecimals(decimals);
    switch (rounding) {
    case Amount::Rounding::HalfAwayFromZero: return decimal::roundHalfAwayFromZero(value, decimals);
    case Amount::Rounding::TowardZero: return decimal::truncate(value, decimals);
    case Amount::Rounding::Down: return decimal::floor(value, decimals);
    }
    throw std::invalid_argument("unknown rounding");
}

mpq_class quotient(const std::string& dividend, const std::string& divisor)
{
    const mpq_class d = decimal::parse(divisor);
    // Tested before dividing, because GMP does not throw on a zero divisor but ends the process.
    if (d == 0) throw std::domain_error("division by zero");
    mpq_class q = decimal::parse(dividend) / d;
    q.canonicalize();
    return q;
}

}  // namespace

std::string fromReal(double value)
{
    return decimal::toShortest(decimal::fromDouble(value));
}

std::string fromText(std::string_view text)
{
    // Every text parse accepts is a terminating decimal.
    return decimal::toShortest(decimal::parse(text));
}

double toReal(const std::string& value)
{
    // Beyond the range of reals the conversion gives an infinity of the value's
    // sign, as the arithmetic on reals does.
    return decimal::toDouble(decimal::parse(value));
}

std::string add(const std::string& a, const std::string& b)
{
    return decimal::toShortest(decimal::parse(a) + decimal::parse(b));
}

std::string subtract(const std::string& a, const std::string& b)
{
    return decimal::toShortest(decimal::parse(a) - decimal::parse(b));
}

std::string multiply(const std::string& a, const std::string& b)
{
    return decimal::toShortest(decimal::parse(a) * decimal::parse(b));
}

// Edits the sign on the text without parsing it, so the value must be non-empty and in shortest
// form. Zero is returned as it is, since "-0" is not a shortest text.
std::string negate(const std::string& value)
{
    if (value == "0") return value;
    return value.front() == '-' ? value.substr(1) : "-" + value;
}

std::string divide(const std::string& a, const std::string& b, int decimals, Amount::Rounding rounding)
{
    checkDecimals(decimals);
    return decimal::toShortest(roundTo(quotient(a, b), decimals, rounding));
}

std::string divideKeepingTerminating(const std::string& a, const std::string& b, int cutDecimals)
{
    // A negative count is refused even when the quotient terminates and no cut is needed.
    checkDecimals(cutDecimals);
    const mpq_class q = quotient(a, b);
    // With cutDecimals 2, 1 / 8 stays 0.125 while 2 / 3 becomes 0.66.
    return decimal::toShortest(decimal::terminates(q) ? q : decimal::truncate(q, cutDecimals));
}

std::string rounded(const std::string& value, int decimals, Amount::Rounding rounding)
{
    return decimal::toShortest(roundTo(decimal::parse(value), decimals, rounding));
}

std::string toFixed(const std::string& value, int decimals)
{
    return decimal::toFixed(roundTo(decimal::parse(value), decimals, Amount::Rounding::HalfAwayFromZero), decimals);
}

// Compares as numbers, since as strings "10" would sort before "9".
int compare(const std::string& a, const std::string& b)
{
    return cmp(decimal::parse(a), decimal::parse(b));
}

}  // namespace amountgmp
