#include "utils/arithmetic_computor.h"

#include "models/amount.h"
#include "utils/arithmetic_computor_gmp.h"

#include <limits>
#include <stdexcept>
#include <string>

// Each operation reads its operands as Amount does (the same shortest text),
// computes on its fixed-point integers (GMP only beyond their range) and reads
// the exact result back as the nearest real: the results of the GMP path,
// bit for bit, at a fraction of its cost.

namespace {

// The nearest real, an infinity beyond the range of reals, as the GMP path gives it.
double nearestReal(const Amount& value)
{
    try {
        return value.toReal();
    } catch (const std::out_of_range&) {
        const double infinity = std::numeric_limits<double>::infinity();
        return value.sign() < 0 ? -infinity : infinity;
    }
}

}  // namespace

double ArithmeticComputor::add(double a, double b)
{
    return nearestReal(Amount::fromReal(a) + Amount::fromReal(b));
}

double ArithmeticComputor::subtract(double a, double b)
{
    return nearestReal(Amount::fromReal(a) - Amount::fromReal(b));
}

double ArithmeticComputor::multiply(double a, double b, std::optional<int> scale)
{
    if (scale && (*scale < 0 || *scale > kMaxScale))
        throw std::domain_error("scale " + std::to_string(*scale) + " is outside 0 to " + std::to_string(kMaxScale));
    const Amount x = Amount::fromReal(a);
    const Amount product = x * Amount::fromReal(b);
    return nearestReal(scale ? product.rounded(*scale, Amount::Rounding::HalfAwayFromZero) : product);
}

double ArithmeticComputor::divide(double a, double b)
{
    const Amount x = Amount::fromReal(a);
    return nearestReal(x.divideKeepingTerminating(Amount::fromReal(b), 5));
}

double ArithmeticComputor::divideInteger(long long a, double b)
{
    return nearestReal(Amount(a).divideKeepingTerminating(Amount::fromReal(b), 5));
}

double ArithmeticComputor::divideDecimal(double a, double b)
{
    const Amount x = Amount::fromReal(a);
    return nearestReal(x.divideKeepingTerminating(Amount::fromReal(b), 2));
}

QString ArithmeticComputor::divideRound(const std::optional<QString>& text)
{
    if (!text) return QString();
    // Amount reads a text with spaces around it; this rule refuses it.
    if (text->trimmed().size() != text->size()) return arithmeticgmp::divideRound(text);
    return Amount::fromText(*text).divide(Amount(2), 2, Amount::Rounding::HalfAwayFromZero).toFixed(2);
}

double ArithmeticComputor::roundDown(double x)
{
    if (x <= 0) return x;
    return nearestReal(Amount::fromReal(x).rounded(2, Amount::Rounding::Down));
}
