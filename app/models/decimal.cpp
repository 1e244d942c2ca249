#include "models/decimal.h"

#include "models/json_mapping.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace decimal {
namespace {

mpz_class pow10(unsigned long exponent)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, exponent);
    return p;
}

// Numbers of factors 2 and 5 in n; n keeps what is left.
void stripTwosAndFives(mpz_class& n, unsigned long& twos, unsigned long& fives)
{
    // mpz_remove divides out every such factor and returns how many there were; 40 gives three
    // twos and one five and leaves 1.
    twos = mpz_remove(n.get_mpz_t(), n.get_mpz_t(), mpz_class(2).get_mpz_t());
    fives = mpz_remove(n.get_mpz_t(), n.get_mpz_t(), mpz_class(5).get_mpz_t());
}

// value = integer / 10^places, for a terminating value.
void toScaledInteger(const mpq_class& value, mpz_class& integer, unsigned long& places)
{
    mpz_class rest = value.get_den();
    unsigned long twos = 0, fives = 0;
    stripTwosAndFives(rest, twos, fives);
    if (rest != 1) throw std::invalid_argument("decimal does not terminate");
    // The larger count is the smallest power of ten that the denominator divides, so the division
    // below is exact: 3/40 has 2^3 and 5^1, giving 3 places and 3 * 1000 / 40 = 75, that is 0.075.
    places = std::max(twos, fives);
    integer = value.get_num() * pow10(places) / value.get_den();
}

}  // namespace

// Collects the digits without the point and counts the decimals in scale, from which the exponent
// is subtracted: -12.50e1 gives digits 1250 and scale 2 - 1 = 1, so 125, negated at the end.
mpq_class parse(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;
    long scale = 0;
    bool anyDigit = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, anyDigit = true)
        digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, anyDigit = true) {
            digits += text[i];
            ++scale;
        }
    }
    if (!anyDigit) throw std::invalid_argument("not a decimal number: " + std::string(text));
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        long exponent = 0;
        const char* begin = text.data() + i;
        const char* end = text.data() + text.size();
        // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here.
        if (begin < end && *begin == '+') ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, exponent);
        // The limit bounds the power of ten built below; without it a text as short as 1e999999999
        // would ask for a number of a billion digits.
        if (ec != std::errc() || ptr == begin || ptr != end || std::labs(exponent) > 100000)
            throw std::invalid_argument("not a decimal number: " + std::string(text));
        scale -= exponent;
        i = text.size();
    }
    if (i != text.size()) throw std::invalid_argument("not a decimal number: " + std::string(text));

    // Base 10 is stated because GMP's default base detection would read leading zeros as octal,
    // making 010 an 8.
    mpq_class value(mpz_class(digits, 10));
    if (scale > 0)
        value /= pow10(static_cast<unsigned long>(scale));
    else if (scale < 0)
        value *= pow10(static_cast<unsigned long>(-scale));
    value.canonicalize();
    return negative ? mpq_class(-value) : value;
}

mpq_class fromDouble(double value)
{
    if (!std::isfinite(value)) throw std::invalid_argument("a real that is not finite has no decimal text");
    // Taking the real's value directly would keep its binary error; through the text, 0.1 and 0.2
    // add up to exactly 3/10.
    return parse(JsonText::formatReal(value));
}

bool terminates(const mpq_class& value)
{
    mpz_class rest = value.get_den();
    unsigned long twos = 0, fives = 0;
    stripTwosAndFives(rest, twos, fives);
    return rest == 1;
}

double toDouble(const mpq_class& value)
{
    // A value such as 1/3 has no exact text to read back, so GMP converts it, cutting toward zero
    // instead of rounding to the nearest real.
    if (!terminates(value)) return value.get_d();
    mpz_class integer;
    unsigned long places = 0;
    toScaledInteger(value, integer, places);
    // The correctly rounded reading of the exact decimal text.
    const std::string text = integer.get_str() + "e-" + std::to_string(places);
    double result = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a real: the nearest one is an infinity, or zero
        // for a magnitude below the smallest real.
        const bool large = abs(value) > 1;
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        return sgn(value) < 0 ? -magnitude : magnitude;
    }
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("decimal cannot be read back as a real: " + text);
    return result;
}

mpq_class roundHalfAwayFromZero(const mpq_class& value, int scale)
{
    const mpz_class p = pow10(static_cast<unsigned long>(scale));
    // Working on the magnitude makes a half go away from zero on both sides: -2.345 at scale 2
    // becomes 234.5, floor 234, the rest of one half lifts it to 235, and the sign returns as
    // -2.35.
    const mpq_class shifted = abs(value) * p;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    if (shifted - whole >= mpq_class(1, 2)) whole += 1;
    mpq_class result(sgn(value) < 0 ? mpz_class(-whole) : whole, p);
    // 235/100 must become 47/20, since GMP comparisons and the denominator test expect lowest
    // terms.
    result.canonicalize();
    return result;
}

namespace {

// Cuts to `scale` decimals: toward zero, or toward minus infinity.
mpq_class cut(const mpq_class& value, int scale, bool towardMinusInfinity)
{
    const mpz_class p = pow10(static_cast<unsigned long>(scale));
    const mpq_class shifted = value * p;
    mpz_class whole;
    // The two divisions differ for negative values only: -1.25 at scale 1 is shifted to -12.5,
    // which gives -13 (-1.3) by floor and -12 (-1.2) toward zero.
    if (towardMinusInfinity)
        mpz_fdiv_q(whole.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    else
        mpz_tdiv_q(whole.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    mpq_class result(whole, p);
    result.canonicalize();
    return result;
}

}  // namespace

mpq_class truncate(const mpq_class& value, int scale)
{
    return cut(value, scale, false);
}

mpq_class floor(const mpq_class& value, int scale)
{
    return cut(value, scale, true);
}

std::string toFixed(const mpq_class& value, int scale)
{
    const mpq_class shifted = abs(value) * pow10(static_cast<unsigned long>(scale));
    mpz_class whole;
    // Surplus decimals are cut, not rounded, so a caller that wants rounding does it first.
    mpz_tdiv_q(whole.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    std::string digits = whole.get_str();
    const size_t places = static_cast<size_t>(scale);
    // Pads so that a digit remains before the point: 6 at scale 2 becomes 006, then 0.06.
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0) digits.insert(digits.size() - places, ".");
    // The sign depends on the cut number too, so -0.004 at scale 2 gives 0.00 without a minus.
    return (sgn(value) < 0 && whole != 0 ? "-" : "") + digits;
}

std::string toShortest(const mpq_class& value)
{
    mpz_class integer;
    unsigned long places = 0;
    // Throws for a value that does not terminate; otherwise places is minimal, so no trailing
    // zeros appear.
    toScaledInteger(value, integer, places);
    return toFixed(value, static_cast<int>(places));
}

}  // namespace decimal
