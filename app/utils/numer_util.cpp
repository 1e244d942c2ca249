#include "utils/numer_util.h"

#include "utils/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

QString NumberUtil::doubleToString(double value)
{
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and exponent: "d.ddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    }
    const int k = static_cast<int>(digits.size());
    const int n = std::stoi(text.substr(e + 1)) + 1; // value = 0.digits x 10^n

    std::string out = value < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return QString::fromStdString(out);
}

QString NumberUtil::formatDoubleNumber(double value, int digits, bool keepZeros)
{
    digits = std::clamp(digits, 0, 20);
    QString text;
    if (!std::isfinite(value) || std::fabs(value) >= 1e21) {
        text = doubleToString(value);
    } else {
        const mpq_class exact(value); // the binary value, exactly
        text = QString::fromStdString(decimal::toFixed(decimal::roundHalfAwayFromZero(exact, digits), digits));
    }
    if (keepZeros) return text;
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
