/*
 * Turns reals into text, either in shortest form or with a fixed number of decimals. The fixed
 * form rounds in exact rational arithmetic, so no second binary rounding error creeps in, and then
 * optionally trims zeros.
 */
#include "utils/numer_util.h"

#include "models/json_mapping.h"
#include "models/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

QString NumberUtil::doubleToString(double value)
{
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The JSON writer's form of a finite number, which is this one.
    return QString::fromStdString(JsonText::formatReal(value));
}

QString NumberUtil::formatDoubleNumber(double value, int digits, bool keepZeros)
{
    digits = std::clamp(digits, 0, 20);
    QString text;
    // NaN and the infinities have no rational value, so they must leave before mpq_class is built.
    if (!std::isfinite(value) || std::fabs(value) >= 1e21) {
        text = doubleToString(value);
    } else {
        const mpq_class exact(value);  // the binary value, exactly
        text = QString::fromStdString(decimal::toFixed(decimal::roundHalfAwayFromZero(exact, digits), digits));
    }
    if (keepZeros) return text;
    // Without a point the zeros are significant: "100" stays, while "3.00" becomes "3".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        while (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

std::optional<QString> NumberUtil::formatDoubleNumber(std::optional<double> value, int digits, bool keepZeros)
{
    if (!value) return std::nullopt;
    return formatDoubleNumber(*value, digits, keepZeros);
}
