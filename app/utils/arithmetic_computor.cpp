#include "utils/arithmetic_computor.h"

#include "utils/decimal.h"

#include <stdexcept>
#include <string>

namespace {

double cutQuotient(const mpq_class& dividend, double divisor, int cutScale)
{
    const mpq_class d = decimal::fromDouble(divisor);
    if (d == 0) throw std::domain_error("division by zero");
    mpq_class q = dividend / d;
    q.canonicalize();
    if (!decimal::terminates(q)) q = decimal::truncate(q, cutScale);
    return decimal::toDouble(q);
}

} // namespace

double ArithmeticComputor::add(double a, double b)
{
    return decimal::toDouble(decimal::fromDouble(a) + decimal::fromDouble(b));
}

double ArithmeticComputor::subtract(double a, double b)
{
    return decimal::toDouble(decimal::fromDouble(a) - decimal::fromDouble(b));
}

double ArithmeticComputor::multiply(double a, double b, std::optional<int> scale)
{
    if (scale && (*scale < 0 || *scale > kMaxScale))
        throw std::domain_error("scale " + std::to_string(*scale) + " is outside 0 to " + std::to_string(kMaxScale));
    mpq_class product = decimal::fromDouble(a) * decimal::fromDouble(b);
    if (scale) product = decimal::roundHalfAwayFromZero(product, *scale);
    return decimal::toDouble(product);
}

double ArithmeticComputor::divide(double a, double b)
{
    return cutQuotient(decimal::fromDouble(a), b, 5);
}

double ArithmeticComputor::divideInteger(long long a, double b)
{
    return cutQuotient(mpq_class(mpz_class(std::to_string(a), 10)), b, 5);
}

double ArithmeticComputor::divideDecimal(double a, double b)
{
    return cutQuotient(decimal::fromDouble(a), b, 2);
}

QString ArithmeticComputor::divideRound(const std::optional<QString>& text)
{
    if (!text) return QString();
    mpq_class half = decimal::parse(text->toStdString()) / 2;
    half.canonicalize();
    QString result = QString::fromStdString(decimal::toShortest(decimal::roundHalfAwayFromZero(half, 2)));
    const qsizetype point = result.indexOf(u'.');
    if (point < 0)
        result += QStringLiteral(".00");
    else if (result.size() - point - 1 != 2)
        result += u'0';
    return result;
}

double ArithmeticComputor::roundDown(double x)
{
    if (x <= 0) return x;
    return decimal::toDouble(decimal::floor(decimal::fromDouble(x), 2));
}
