/*
 * Does decimal arithmetic on amounts held as text: an operation parses its operands into GMP
 * rationals, computes there without loss and writes the result back as shortest text. AmountAccess
 * is the bridge between the private text and the rationals, and the local helpers exact and make
 * go through it. Quotients share one function that refuses a zero divisor, and roundings to a
 * number of decimals share roundTo.
 */
#include "utils/amount.h"

#include "models/json_mapping.h"
#include "utils/decimal.h"

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <variant>

struct AmountAccess {
    static mpq_class exact(const Amount& amount) { return decimal::parse(amount.m_text); }
    // The value must be a terminating decimal. Sums, differences and products of decimals are; a
    // quotient has to be rounded, cut or tested before it comes here.
    static Amount make(const mpq_class& value) { return Amount(Amount::Canonical{}, decimal::toShortest(value)); }
};

namespace {

mpq_class exact(const Amount& amount)
{
    return AmountAccess::exact(amount);
}

Amount make(const mpq_class& value)
{
    return AmountAccess::make(value);
}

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

mpq_class quotient(const Amount& dividend, const Amount& divisor)
{
    // Tested before dividing, because GMP answers a zero divisor by raising a fatal signal, not by
    // throwing an exception a caller could catch.
    if (divisor.isZero()) throw std::domain_error("division by zero");
    mpq_class q = exact(dividend) / exact(divisor);
    q.canonicalize();
    return q;
}

} // namespace

Amount Amount::fromReal(double value)
{
    return make(decimal::fromDouble(value));
}

Amount Amount::fromNumber(const jsonmap::Number& value)
{
    // Integers bypass the double, which cannot hold each int64_t: 9007199254740993 would come back
    // as 9007199254740992.
    if (value.isInteger()) return Amount(std::get<int64_t>(value.variant()));
    return fromReal(value.toDouble());
}

Amount Amount::fromText(const QString& text)
{
    // Every text parse accepts is a terminating decimal.
    return make(decimal::parse(text.trimmed().toStdString()));
}

std::optional<Amount> Amount::parse(const QString& text)
{
    try {
        return fromText(text);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

double Amount::toReal() const
{
    const double value = decimal::toDouble(exact(*this));
    // ArithmeticComputor's nearestReal relies on this exception: it catches it and hands back an
    // infinity with the amount's sign.
    if (!std::isfinite(value)) throw std::out_of_range("amount beyond the range of a real: " + m_text);
    return value;
}

jsonmap::Number Amount::toNumber() const
{
    return jsonmap::Number(toReal());
}

Amount Amount::operator+(const Amount& other) const
{
    return make(exact(*this) + exact(other));
}

Amount Amount::operator-(const Amount& other) const
{
    return make(exact(*this) - exact(other));
}

Amount Amount::operator*(const Amount& other) const
{
    return make(exact(*this) * exact(other));
}

Amount Amount::operator-() const
{
    // Zero has to stay "0": a text "-0" would fail isZero and compare unequal to zero, since both
    // look at the text alone.
    if (isZero()) return *this;
    return Amount(Canonical{}, m_text.front() == '-' ? m_text.substr(1) : "-" + m_text);
}

Amount Amount::divide(const Amount& divisor, int decimals, Rounding rounding) const
{
    checkDecimals(decimals);
    return make(roundTo(quotient(*this, divisor), decimals, rounding));
}

Amount Amount::divideKeepingTerminating(const Amount& divisor, int cutDecimals) const
{
    // Checked even though a terminating quotient never uses the count, so a negative one fails for
    // all operands alike.
    checkDecimals(cutDecimals);
    const mpq_class q = quotient(*this, divisor);
    // With cutDecimals 2, 1 / 16 keeps all of 0.0625, while 2 / 3 is cut to 0.66, not rounded to
    // 0.67.
    return make(decimal::terminates(q) ? q : decimal::truncate(q, cutDecimals));
}

Amount Amount::rounded(int decimals, Rounding rounding) const
{
    return make(roundTo(exact(*this), decimals, rounding));
}

Amount Amount::abs() const
{
    return sign() < 0 ? -*this : *this;
}

QString Amount::toFixed(int decimals) const
{
    return QString::fromStdString(decimal::toFixed(roundTo(exact(*this), decimals, Rounding::HalfAwayFromZero), decimals));
}

std::strong_ordering Amount::operator<=>(const Amount& other) const
{
    // Order needs the numbers, unlike equality: as texts, "10" would sort before "9".
    const int c = cmp(exact(*this), exact(other));
    return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

std::ostream& operator<<(std::ostream& out, const Amount& amount)
{
    return out << amount.toShortestText().toStdString();
}
