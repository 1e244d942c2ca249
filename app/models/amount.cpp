/*
 * Decimal arithmetic in two representations: 64-bit units with a decimal scale, and a shared
 * decimal text (Big) for values outside that range. Most operations first try the fixed-point path
 * in AmountAccess, whose nullopt means "cannot answer here"; the operands then go as shortest
 * texts to the amountgmp functions. Their result comes back through fromShortest, which returns to
 * fixed-point whenever the value fits. Argument checks run before either path, because the fast
 * helpers rely on them.
 */
#include "models/amount.h"

#include "models/json_mapping.h"
#include "models/amount_gmp.h"

#include <QStringView>

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numeric>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>

// Shared by copies through the count, which starts at 1 for the Amount that creates it. The text
// is filled in once by fromShortest and not changed afterwards, so readers need no lock.
struct Amount::Big
{
    std::atomic<int> references{1};
    std::string text;  // shortest, never "0"
};

namespace {

using Units = std::int64_t;
using Wide = __int128;

// Each of these powers is exactly representable as a double, which toReal relies on.
constexpr double kPow10Real[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
// Up to 2^53 every whole number has an exact double.
constexpr Units kLargestExactInReal = Units{1} << 53;

void checkDecimals(int decimals)
{
    if (decimals < 0) throw std::invalid_argument("a negative number of decimals");
}

// An enum can hold a cast value outside its enumerators. The rounding switches have no default and
// would quietly truncate for it, so it is refused beforehand.
void checkRounding(Amount::Rounding rounding)
{
    switch (rounding) {
    case Amount::Rounding::HalfAwayFromZero:
    case Amount::Rounding::TowardZero:
    case Amount::Rounding::Down: return;
    }
    throw std::invalid_argument("unknown rounding");
}

// Negates in unsigned arithmetic, so the smallest 64-bit value yields 2^63 instead of overflowing.
std::uint64_t absUnits(Units units)
{
    return units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
}

// The decimal digits of `digits`, with `scale` of them after the point and a
// leading zero before it; trailing zeros after the point stay.
void appendDigits(std::string& out, std::uint64_t digits, int scale)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, digits).ptr;
    const int count = static_cast<int>(end - buffer);
    if (scale == 0) {
        out.append(buffer, end);
        return;
    }
    // Too few digits to reach past the point: 5 with scale 3 gives "0." + "00" + "5" = "0.005".
    if (count <= scale) {
        out += "0.";
        out.append(static_cast<size_t>(scale - count), '0');
        out.append(buffer, end);
        return;
    }
    // 1250 with scale 2 splits into "12" and "50".
    out.append(buffer, end - scale);
    out += '.';
    out.append(end - scale, end);
}

// The two overloads let readFixed take both std::string and QStringView. Going through unsigned
// char keeps bytes above 127 from being sign-extended.
char32_t codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

char32_t codeOf(QChar c)
{
    return c.unicode();
}

}  // namespace

// The fixed-point arithmetic, and the way to the multi-precision path.
struct AmountAccess
{
    static constexpr int kMaxScale = Amount::kMaxScale;
    static constexpr const auto& kPow10 = Amount::kPow10;
    static_assert(std::size(kPow10Real) == kMaxScale + 1);

    // The result of a rounding of units / 10^from to `to` decimals (to < from).
    static Units roundUnits(Units units, int from, int to, Amount::Rounding rounding)
    {
        // Needs to < from. 12.345 to two decimals: units 12345, p = 10, q = 1234, r = 5.
        const Units p = kPow10[from - to];
        Units q = units / p;
        const Units r = units % p;
        switch (rounding) {
        case Amount::Rounding::HalfAwayFromZero:
            // The direction comes from units, not q, which may be 0: -0.5 to no decimals has q = 0
            // and must become -1. The remainder stays below 10^18, so doubling it fits.
            if (absUnits(r) * 2 >= static_cast<std::uint64_t>(p)) q += units < 0 ? -1 : 1;
            break;
        case Amount::Rounding::TowardZero: break;
        case Amount::Rounding::Down:
            // Division truncates toward zero, so a negative remainder means q lies above the true
            // value: -12.345 gives -12.34 and is lowered to -12.35.
            if (r < 0) q -= 1;
            break;
        }
        return q;
    }

    // For a Big, m_units holds the pointer itself; call this only when isFixed is false.
    static Amount::Big* bigAt(Units address)
    {
        return reinterpret_cast<Amount::Big*>(static_cast<std::intptr_t>(address));
    }

    static Amount fixed(Units units, int scale) { return Amount(Amount::Raw{units, scale}); }

    static bool isFixed(const Amount& a) { return a.m_scale >= 0; }

    // Leaves the source as a fixed zero, so the Big's reference passes to the Raw and is not
    // counted down twice.
    static Amount::Raw handOver(Amount&& value)
    {
        return Amount::Raw{std::exchange(value.m_units, 0), std::exchange(value.m_scale, 0)};
    }

    // The value of a shortest text: fixed-point when it fits, a Big otherwise.
    static Amount fromShortest(std::string&& text)
    {
        // The text must not be empty, as front() is read below. Trying fixed-point first keeps Big
        // for values that need it.
        if (const auto value = readFixed(text)) return *value;
        // The sign goes into the scale field, where a negative number marks a Big. It has to be
        // read before the text is moved away.
        const int sign = text.front() == '-' ? Amount::kBigNegative : Amount::kBigPositive;
        auto* big = new Amount::Big;
        big->text = std::move(text);
        return Amount(Amount::Raw{static_cast<Units>(reinterpret_cast<std::intptr_t>(big)), sign});
    }

    // A plain decimal ("-12.50", ".5", "3."; no exponent) that fits the
    // fixed-point range; nullopt for anything else.
    template <class Text>
    static std::optional<Amount> readFixed(const Text& text)
    {
        size_t i = 0;
        const size_t n = static_cast<size_t>(text.size());
        bool negative = false;
        if (i < n && (codeOf(text[i]) == '-' || codeOf(text[i]) == '+')) negative = codeOf(text[i++]) == '-';
        std::uint64_t digits = 0;
        int scale = 0;
        bool anyDigit = false, point = false;
        for (; i < n; ++i) {
            const char32_t c = codeOf(text[i]);
            if (c == '.' && !point) {
                point = true;
                continue;
            }
            if (c < '0' || c > '9') return std::nullopt;
            anyDigit = true;
            // Counts written decimals, zeros included, so a 19th decimal is refused even when it
            // is 0.
            if (point && ++scale > kMaxScale) return std::nullopt;
            if (__builtin_mul_overflow(digits, 10u, &digits) ||
                __builtin_add_overflow(digits, static_cast<unsigned>(c - '0'), &digits))
                return std::nullopt;
        }
        // Refuses "", "-" and "." for lack of a digit. The limit is the largest positive value, so
        // the negation below cannot overflow; "-12.50" ends as units -1250, scale 2.
        if (!anyDigit || digits > static_cast<std::uint64_t>(std::numeric_limits<Units>::max())) return std::nullopt;
        const Units units = static_cast<Units>(digits);
        return fixed(negative ? -units : units, scale);
    }

    static std::string shortest(const Amount& a)
    {
        if (!isFixed(a)) return bigAt(a.m_units)->text;
        Units units = a.m_units;
        int scale = a.m_scale;
        if (units == 0) return "0";
        // 12.50 goes from 1250 at scale 2 to 125 at scale 1, giving "12.5". Zeros before the point
        // stay because the loop ends at scale 0.
        while (scale > 0 && units % 10 == 0) {
            units /= 10;
            --scale;
        }
        std::string out = units < 0 ? "-" : "";
        appendDigits(out, absUnits(units), scale);
        return out;
    }

    static std::optional<std::strong_ordering> compare(const Amount& a, const Amount& b)
    {
        if (!isFixed(a) || !isFixed(b)) return std::nullopt;
        Units x = 0, y = 0;
        int scale = 0;
        // The operand that overflows on the way up is beyond the other's size.
        if (!Amount::aligned(a, b, x, y, scale)) return a.m_scale < b.m_scale ? a.m_units <=> 0 : 0 <=> b.m_units;
        return x <=> y;
    }

    static std::optional<Amount> rounded(const Amount& a, int decimals, Amount::Rounding rounding)
    {
        if (!isFixed(a)) return std::nullopt;
        // Rounding only cuts: a value with no more decimals than asked keeps its scale, and
        // roundUnits gets the to < from it needs.
        if (a.m_scale <= decimals) return a;
        return fixed(roundUnits(a.m_units, a.m_scale, decimals, rounding), decimals);
    }

    // The quotient rounded to `decimals` decimals; the divisor is not zero.
    static std::optional<Amount> divide(const Amount& a, const Amount& b, int decimals, Amount::Rounding rounding)
    {
        if (!isFixed(a) || !isFixed(b) || decimals > kMaxScale) return std::nullopt;
        // a / b * 10^decimals = a.units * 10^e / b.units.
        const int e = b.m_scale - a.m_scale + decimals;
        if (e > 19) return std::nullopt;  // a.units * 10^19 still fits 127 bits
        // 10 / 4 to two decimals: e = 2, so 1000 / 4 = 250, read as 2.50. The 128-bit type holds
        // the enlarged operands.
        Wide n = a.m_units, d = b.m_units;
        if (e >= 0) {
            // The table ends at 10^18, so 10^19 takes one more factor of ten.
            n *= e > kMaxScale ? Wide{kPow10[kMaxScale]} * 10 : Wide{kPow10[e]};
        } else {
            // A negative e enlarges the divisor instead; it is at least -18, so the index stays
            // within the table.
            d *= kPow10[-e];
        }
        Wide q = n / d;
        const Wide r = n % d;
        // Taken from the operands because q can be 0: -1 / 3 to no decimals has q = 0, yet Down
        // must give -1.
        const bool negative = (n < 0) != (d < 0);
        if (r != 0) {
            switch (rounding) {
            case Amount::Rounding::HalfAwayFromZero:
                if ((r < 0 ? -r : r) * 2 >= (d < 0 ? -d : d)) q += negative ? -1 : 1;
                break;
            case Amount::Rounding::TowardZero: break;
            case Amount::Rounding::Down:
                if (negative) q -= 1;
                break;
            }
        }
        if (q > std::numeric_limits<Units>::max() || q < std::numeric_limits<Units>::min()) return std::nullopt;
        return fixed(static_cast<Units>(q), decimals);
    }

    // The quotient when it terminates; nullopt when it does not, or does not fit.
    static std::optional<Amount> terminatingQuotient(const Amount& a, const Amount& b, bool& terminates)
    {
        // Tells the caller why there is no result: still false for a repeating quotient, true for
        // one that ends but does not fit. It is also false for a Big operand, so the caller has to
        // test for that itself.
        terminates = false;
        if (!isFixed(a) || !isFixed(b)) return std::nullopt;
        const std::uint64_t top = absUnits(a.m_units), bottom = absUnits(b.m_units);
        const std::uint64_t common = std::gcd(top, bottom);
        // a / b in lowest terms is (top / common) / (rest), times 10^(b.scale - a.scale).
        std::uint64_t rest = bottom / common;
        // In lowest terms a fraction ends only if its denominator has no prime factors but 2 and
        // 5. These are divided out and counted; for 3 / 8, twos = 3 and fives = 0.
        const int twos = std::countr_zero(rest);
        rest >>= twos;
        int fives = 0;
        while (rest % 5 == 0) {
            rest /= 5;
            ++fives;
        }
        // Another factor is left, as the 3 in 1 / 3, so the digits repeat.
        if (rest != 1) return std::nullopt;
        terminates = true;
        // top / rest = top * 2^(places - twos) * 5^(places - fives) / 10^places.
        const int places = std::max(twos, fives);
        if (places > kMaxScale) return std::nullopt;
        // Divides evenly, since bottom / common is 2^twos * 5^fives. For 3 / 8: 1000 / 8 = 125,
        // and 3 * 125 = 375 at scale 3 is 0.375.
        const std::uint64_t factor = static_cast<std::uint64_t>(kPow10[places]) / (bottom / common);
        std::uint64_t digits = 0;
        if (__builtin_mul_overflow(top / common, factor, &digits)) return std::nullopt;
        int scale = places + a.m_scale - b.m_scale;
        // A divisor with decimals can push the scale below zero: 1 / 0.01 gives digits 1 at scale
        // -2, which becomes 100 at scale 0.
        if (scale < 0) {
            if (-scale > kMaxScale ||
                __builtin_mul_overflow(digits, static_cast<std::uint64_t>(kPow10[-scale]), &digits))
                return std::nullopt;
            scale = 0;
        }
        if (scale > kMaxScale || digits > static_cast<std::uint64_t>(std::numeric_limits<Units>::max()))
            return std::nullopt;
        const Units units = static_cast<Units>(digits);
        return fixed((a.m_units < 0) != (b.m_units < 0) ? -units : units, scale);
    }

    static std::optional<Amount> negate(const Amount& a)
    {
        // The smallest 64-bit value has no positive counterpart.
        if (!isFixed(a) || a.m_units == std::numeric_limits<Units>::min()) return std::nullopt;
        return fixed(-a.m_units, a.m_scale);
    }

    static std::optional<double> toReal(const Amount& a)
    {
        if (!isFixed(a)) return std::nullopt;
        // Both exact as reals, so the one division rounds correctly.
        if (absUnits(a.m_units) <= static_cast<std::uint64_t>(kLargestExactInReal))
            return static_cast<double>(a.m_units) / kPow10Real[a.m_scale];
        // Beyond 2^53 the conversion and the division could each round; parsing the decimal text
        // rounds once.
        const std::string text = std::to_string(a.m_units) + "e-" + std::to_string(a.m_scale);
        double result = 0;
        std::from_chars(text.data(), text.data() + text.size(), result);
        return result;
    }

    // The shortest text of a real, as NumberUtil::doubleToString reads it.
    static std::optional<Amount> fromReal(double value)
    {
        // Catches negative zero too, which becomes a plain 0.
        if (value == 0) return Amount();
        char buffer[40];
        // Without a precision, to_chars writes the fewest digits that read back as the same real,
        // at most 17, so they fit in Units.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
        // "-d.ddde+XX": the digits, then the power of ten of the first.
        Units digits = 0;
        int count = 0;
        const char* p = buffer;
        const bool negative = *p == '-';
        if (negative) ++p;
        // Runs until the "e", which only a finite value has; the caller checks that first.
        for (; *p != 'e'; ++p) {
            if (*p == '.') continue;
            digits = digits * 10 + (*p - '0');
            ++count;
        }
        int exponent = 0;
        // from_chars does not accept a leading "+", so it is skipped; a "-" is left for it to
        // read.
        std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
        // 0.1 is "1e-01": one digit, exponent -1, scale 1. 1250 is "1.25e+03": digits 125, scale
        // -1, scaled up below to 1250.
        int scale = count - 1 - exponent;
        if (scale < 0) {
            if (-scale > kMaxScale || __builtin_mul_overflow(digits, kPow10[-scale], &digits)) return std::nullopt;
            scale = 0;
        }
        if (scale > kMaxScale) return std::nullopt;
        return fixed(negative ? -digits : digits, scale);
    }

    static std::optional<std::string> fixedText(const Amount& a, int decimals)
    {
        if (!isFixed(a)) return std::nullopt;
        Units units = a.m_units;
        int scale = a.m_scale;
        if (scale > decimals) {
            units = roundUnits(units, scale, decimals, Amount::Rounding::HalfAwayFromZero);
            scale = decimals;
        }
        // The sign is taken after rounding, so -0.004 to two decimals reads "0.00" without a
        // minus.
        std::string out = units < 0 ? "-" : "";
        appendDigits(out, absUnits(units), scale);
        // Pads to the asked length: 5 becomes "5.00", while 1.5 already has its point and only
        // gains a "0".
        if (scale < decimals) {
            if (scale == 0) out += '.';
            out.append(static_cast<size_t>(decimals - scale), '0');
        }
        return out;
    }
};

void Amount::retain(std::int64_t big) noexcept
{
    // Relaxed order is enough, since the caller already holds a reference that keeps the Big
    // alive.
    AmountAccess::bigAt(big)->references.fetch_add(1, std::memory_order_relaxed);
}

void Amount::release(std::int64_t big) noexcept
{
    Big* b = AmountAccess::bigAt(big);
    // The thread that drops the last reference must see the others' use of the Big as finished
    // before deleting it, hence acquire and release.
    if (b->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
}

namespace {

using A = AmountAccess;

// Every multi-precision result passes here, so a difference of two Bigs that is small again
// returns to fixed-point.
Amount viaGmp(std::string&& text)
{
    return A::fromShortest(std::move(text));
}

}  // namespace

Amount Amount::largeWhole(unsigned long long units)
{
    return viaGmp(std::to_string(units));
}

Amount Amount::fromReal(double value)
{
    // Has to come before the fast path, whose digit loop would not end on "inf" or "nan".
    if (!std::isfinite(value)) throw std::invalid_argument("a real that is not finite has no decimal text");
    if (auto fast = A::fromReal(value)) return *std::move(fast);
    return viaGmp(amountgmp::fromReal(value));
}

Amount Amount::fromNumber(const jsonmap::Number& value)
{
    // Integers bypass the real, which would lose digits beyond 2^53.
    if (value.isInteger()) return Amount(std::get<int64_t>(value.variant()));
    return fromReal(value.toDouble());
}

Amount Amount::fromText(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (auto fast = A::readFixed(trimmed)) return *std::move(fast);
    // Exponents, long texts and everything that is no number.
    return viaGmp(amountgmp::fromText(trimmed.toString().toStdString()));
}

std::optional<Amount> Amount::parse(const QString& text)
{
    try {
        return fromText(text);
    } catch (const std::invalid_argument&) {
        // Only invalid_argument means "no number"; other exceptions pass through.
        return std::nullopt;
    }
}

double Amount::toReal() const
{
    if (const auto fast = A::toReal(*this)) return *fast;
    return amountgmp::toReal(A::shortest(*this));
}

jsonmap::Number Amount::toNumber() const
{
    return jsonmap::Number(toReal());
}

Amount::Raw Amount::add(const Amount& a, const Amount& b)
{
    // Texts serve fixed, Big and mixed operands alike. The Raw may carry a Big's reference, which
    // its receiver takes over.
    return A::handOver(viaGmp(amountgmp::add(A::shortest(a), A::shortest(b))));
}

Amount::Raw Amount::subtract(const Amount& a, const Amount& b)
{
    return A::handOver(viaGmp(amountgmp::subtract(A::shortest(a), A::shortest(b))));
}

Amount::Raw Amount::multiply(const Amount& a, const Amount& b)
{
    return A::handOver(viaGmp(amountgmp::multiply(A::shortest(a), A::shortest(b))));
}

Amount Amount::operator-() const
{
    if (auto fast = A::negate(*this)) return *std::move(fast);
    return viaGmp(amountgmp::negate(A::shortest(*this)));
}

Amount Amount::divide(const Amount& divisor, int decimals, Rounding rounding) const
{
    checkDecimals(decimals);
    if (divisor.isZero()) throw std::domain_error("division by zero");
    checkRounding(rounding);
    if (auto fast = A::divide(*this, divisor, decimals, rounding)) return *std::move(fast);
    return viaGmp(amountgmp::divide(A::shortest(*this), A::shortest(divisor), decimals, rounding));
}

Amount Amount::divideKeepingTerminating(const Amount& divisor, int cutDecimals) const
{
    checkDecimals(cutDecimals);
    if (divisor.isZero()) throw std::domain_error("division by zero");
    bool terminates = false;
    if (auto fast = A::terminatingQuotient(*this, divisor, terminates)) return *std::move(fast);
    // Only a repeating quotient is cut, so 1 / 3 with two decimals gives 0.33. One that terminates
    // but does not fit must skip this step, or it would lose digits.
    if (A::isFixed(*this) && A::isFixed(divisor) && !terminates) {
        if (auto fast = A::divide(*this, divisor, cutDecimals, Rounding::TowardZero)) return *std::move(fast);
    }
    return viaGmp(amountgmp::divideKeepingTerminating(A::shortest(*this), A::shortest(divisor), cutDecimals));
}

Amount Amount::rounded(int decimals, Rounding rounding) const
{
    checkDecimals(decimals);
    checkRounding(rounding);
    if (auto fast = A::rounded(*this, decimals, rounding)) return *std::move(fast);
    return viaGmp(amountgmp::rounded(A::shortest(*this), decimals, rounding));
}

Amount Amount::abs() const
{
    return sign() < 0 ? -*this : *this;
}

QString Amount::toFixed(int decimals) const
{
    checkDecimals(decimals);
    if (auto fast = A::fixedText(*this, decimals)) return QString::fromStdString(*fast);
    return QString::fromStdString(amountgmp::toFixed(A::shortest(*this), decimals));
}

QString Amount::toShortestText() const
{
    return QString::fromStdString(A::shortest(*this));
}

std::strong_ordering Amount::operator<=>(const Amount& other) const
{
    if (const auto fast = A::compare(*this, other)) return *fast;
    // Only the sign of the result counts, so it is mapped to an ordering here.
    const int c = amountgmp::compare(A::shortest(*this), A::shortest(other));
    return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

std::ostream& operator<<(std::ostream& out, const Amount& amount)
{
    return out << A::shortest(amount);
}
