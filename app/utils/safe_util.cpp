/*
 * Turns texts into numbers by checking the whole form against a pattern first and converting only
 * afterwards, so that "12abc" is refused rather than read as 12. The MaybeNull functions taking a
 * QString do the work and log what they refuse; the plain ones put 0 in place of a missing value,
 * and the overloads for other text types convert to QString and forward. parseDouble logs nothing,
 * and isBelowOne tells it whether a number out of range was too small or too large.
 */
#include "utils/safe_util.h"

#include "utils/numer_util.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace {

QString fromStd(const std::optional<std::string>& text)
{
    return text ? QString::fromStdString(*text) : QString();
}

// Takes off the sign and the base prefix itself and converts only the magnitude, unsigned: "-0x10"
// becomes 16 in base 16 and then -16.
std::optional<qint64> parseInt(const QString& text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    // Only plain digits: QString's own parsing would also take blanks and signs here.
    static const QRegularExpression dec(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]+")));
    if (!(base == 10 ? dec : hex).match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const quint64 magnitude = t.toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    if (negative) {
        // There is one more negative value than positive ones: 9223372036854775808 is accepted
        // after a minus sign and refused without it. Subtracting from 0 in unsigned arithmetic
        // wraps as defined, where negating a qint64 of that size would overflow.
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) + 1) return std::nullopt;
        return static_cast<qint64>(0 - magnitude);
    }
    if (magnitude > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
    return static_cast<qint64>(magnitude);
}

}  // namespace

namespace {

// Whether a number text (as matched below) stands for a magnitude below 1.
bool isBelowOne(const QString& text)
{
    const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    QStringView mantissa = QStringView(text).left(e < 0 ? text.size() : e);
    if (mantissa.startsWith(u'-') || mantissa.startsWith(u'+')) mantissa = mantissa.mid(1);
    // The power of ten of the mantissa's first significant digit.
    const qsizetype point = mantissa.indexOf(u'.') < 0 ? mantissa.size() : mantissa.indexOf(u'.');
    qsizetype first = 0;
    while (first < mantissa.size() && (mantissa[first] == u'0' || mantissa[first] == u'.')) ++first;
    if (first == mantissa.size()) return true;  // zero
    // The power follows from the positions: "250" has its point at 3 and first digit at 0, which
    // gives 2; "0.05" has them at 1 and 3, which gives -2.
    const qint64 power = first < point ? qint64(point - first - 1) : -qint64(first - point);
    if (e < 0) return power < 0;
    QStringView exponent = QStringView(text).mid(e + 1);
    bool ok = false;
    const qint64 shift = exponent.toLongLong(&ok);
    if (!ok) return exponent.startsWith(u'-');  // beyond any count: its sign decides
    // Below 1 means that power and shift add up to less than 0: "1e-400" has 0 and -400, while
    // "0.05e2" has -2 and 2 and is not below 1. Comparing avoids a sum that could overflow.
    return shift < -power;
}

}  // namespace

std::optional<double> SafeUtil::parseDouble(const QString& text)
{
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)")));
    QString t = text.trimmed();
    // The pattern also keeps out "inf" and "nan", which std::from_chars would accept.
    if (!number.match(t).hasMatch()) return std::nullopt;
    // std::from_chars reads a leading minus sign but not a plus sign.
    if (t.startsWith(u'+')) t.remove(0, 1);
    const QByteArray bytes = t.toLatin1();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (ec == std::errc::result_out_of_range && ptr == bytes.constData() + bytes.size()) {
        // Below the smallest real the nearest real is zero ("1e-400"); above
        // the largest there is no real number to give.
        if (isBelowOne(t)) return t.startsWith(u'-') ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != bytes.constData() + bytes.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {

void reportBadText(const char* what, const QString& text)
{
    qWarning("SafeUtil: \"%s\" is not %s", qUtf8Printable(text), what);
}

}  // namespace

std::optional<qint64> SafeUtil::stringToIntMaybeNull(const QString& text)
{
    // True for a null text as well, so neither a null nor an empty text is logged.
    if (text.isEmpty()) return std::nullopt;
    const auto value = parseInt(text);
    if (!value) reportBadText("an integer", text);
    return value;
}

qint64 SafeUtil::stringToInt(const QString& text)
{
    return stringToIntMaybeNull(text).value_or(0);
}

std::optional<double> SafeUtil::stringToDoubleMaybeNull(const QString& text)
{
    // Only null counts as no text here. The empty text goes on to parseDouble, fails there and is
    // logged.
    if (text.isNull()) return 0.0;
    const auto value = parseDouble(text);
    if (!value) reportBadText("a number", text);
    return value;
}

double SafeUtil::stringToDouble(const QString& text)
{
    return stringToDoubleMaybeNull(text).value_or(0.0);
}

qint64 SafeUtil::stringToInt(const std::optional<std::string>& text)
{
    return stringToInt(fromStd(text));
}
qint64 SafeUtil::stringToInt(const char* text)
{
    return stringToInt(QString::fromUtf8(text));
}
std::optional<qint64> SafeUtil::stringToIntMaybeNull(const std::optional<std::string>& text)
{
    return stringToIntMaybeNull(fromStd(text));
}
std::optional<qint64> SafeUtil::stringToIntMaybeNull(const char* text)
{
    return stringToIntMaybeNull(QString::fromUtf8(text));
}
double SafeUtil::stringToDouble(const std::optional<std::string>& text)
{
    return stringToDouble(fromStd(text));
}
// fromUtf8 makes a null QString of a null pointer, so that the null test further on still sees "no
// text".
double SafeUtil::stringToDouble(const char* text)
{
    return stringToDouble(QString::fromUtf8(text));
}
std::optional<double> SafeUtil::stringToDoubleMaybeNull(const std::optional<std::string>& text)
{
    return stringToDoubleMaybeNull(fromStd(text));
}
std::optional<double> SafeUtil::stringToDoubleMaybeNull(const char* text)
{
    return stringToDoubleMaybeNull(QString::fromUtf8(text));
}

QString SafeUtil::intToString(const QString& value, const QString& defaultString)
{
    // Tests for null and not for emptiness: an empty text is a value and is returned, not replaced
    // by the default.
    if (!value.isNull()) return value;
    return defaultString.isNull() ? QStringLiteral("") : defaultString;
}

QString SafeUtil::intToString(double value, const QString&)
{
    return NumberUtil::doubleToString(value);
}
