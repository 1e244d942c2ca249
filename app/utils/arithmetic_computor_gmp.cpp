/*
 * Computes the arithmetic computor's operations directly on GMP rationals: operands are read from
 * reals or text, the exact result is formed, and any rounding comes before the conversion back.
 * The three divisions differ only in how the dividend is read and how many decimals survive a cut,
 * so they share cutQuotient.
 */
#include "utils/arithmetic_computor_gmp.h"

#include "models/decimal.h"

#include <stdexcept>
#include <string>

namespace arithmeticgmp {
namespace {

double cutQuotient(const mpq_class& dividend, double divisor, int cutScale)
{
    const mpq_class d = decimal::fromDouble(divisor);
    if (d == 0) throw std::domain_error("division by zero");
    mpq_class q = dividend / d;
    q.canonicalize();
    // Only an endless quotient is cut: with a scale of 2, 1 / 8 stays 0.125 but 10 / 3 becomes
    // 3.33.
    if (!decimal::terminates(q)) q = decimal::truncate(q, cutScale);
    return decimal::toDouble(q);
}

}  // namespace

double add(double a, double b)
{
    return decimal::toDouble(decimal::fromDouble(a) + decimal::fromDouble(b));
}

double subtract(double a, double b)
{
    return decimal::toDouble(decimal::fromDouble(a) - decimal::fromDouble(b));
}

double multiply(double a, double b, std::optional<int> scale)
{
    mpq_class product = decimal::fromDouble(a) * decimal::fromDouble(b);
    if (scale) product = decimal::roundHalfAwayFromZero(product, *scale);
    return decimal::toDouble(product);
}

double divide(double a, double b)
{
    return cutQuotient(decimal::fromDouble(a), b, 5);
}

double divideInteger(long long a, double b)
{
    // Goes through text because mpz_class has no constructor from long long, and a double would
    // lose digits of large values.
    return cutQuotient(mpq_class(mpz_class(std::to_string(a), 10)), b, 5);
}

double divideDecimal(double a, double b)
{
    return cutQuotient(decimal::fromDouble(a), b, 2);
}

QString divideRound(const std::optional<QString>& text)
{
    if (!text) return QString();
    mpq_class half = decimal::parse(text->toStdString()) / 2;
    half.canonicalize();
    QString result = QString::fromStdString(decimal::toShortest(decimal::roundHalfAwayFromZero(half, 2)));
    // The shortest text drops trailing zeros, so they are put back: "4" halves to "2" and gets
    // ".00", "3" to "1.5" and gets one "0".
    const qsizetype point = result.indexOf(u'.');
    if (point < 0)
        result += QStringLiteral(".00");
    else if (result.size() - point - 1 != 2)
        result += u'0';
    return result;
}

double roundDown(double x)
{
    if (x <= 0) return x;
    return decimal::toDouble(decimal::floor(decimal::fromDouble(x), 2));
}

}  // namespace arithmeticgmp
