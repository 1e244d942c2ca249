#pragma once
// Number texts for screens and tickets.

#include <QString>

#include <optional>

class NumberUtil
{
public:
    // The shortest text that reads back as the same real: integral values keep
    // one decimal ("12.0"), magnitudes below 1e-6 or from 1e21 on take the
    // exponent form ("1e-7", "1.5e+21"); "NaN", "Infinity", "-Infinity".
    static QString doubleToString(double value);

    // The value with exactly `digits` decimals (0 to 20), rounding the real's
    // exact binary value half away from zero (1.005 lies below 1.005 and gives
    // "1.00"). Without keepZeros trailing zeros and a bare point are cut.
    // Magnitudes from 1e21 on are written as doubleToString does. A value that
    // rounds to zero is written without a minus sign.
    static QString formatDoubleNumber(double value, int digits, bool keepZeros);
    static std::optional<QString> formatDoubleNumber(std::optional<double> value, int digits, bool keepZeros);
};
