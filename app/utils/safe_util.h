#pragma once
// Conversions between texts and numbers that never fail: bad input gives the
// documented fallback and an error line on the console. A null QString, an
// empty optional or a null pointer stands for "no text".

#include <QString>

#include <concepts>
#include <optional>
#include <string>

class SafeUtil
{
public:
    // An integer with optional sign, blanks around it ignored, "0x" for
    // hexadecimal; 0 for no text, the empty text or anything else.
    static qint64 stringToInt(const QString& text);
    static qint64 stringToInt(const std::optional<std::string>& text);
    static qint64 stringToInt(const char* text);

    // As stringToInt, with no value in place of 0.
    static std::optional<qint64> stringToIntMaybeNull(const QString& text);
    static std::optional<qint64> stringToIntMaybeNull(const std::optional<std::string>& text);
    static std::optional<qint64> stringToIntMaybeNull(const char* text);

    // A finite real in decimal or exponent form with optional sign, blanks
    // around it ignored; 0 for no text or anything else (the empty text too).
    static double stringToDouble(const QString& text);
    static double stringToDouble(const std::optional<std::string>& text);
    static double stringToDouble(const char* text);

    // As stringToDouble, but no text gives 0.0 and a bad text (the empty one
    // included) gives no value.
    static std::optional<double> stringToDoubleMaybeNull(const QString& text);
    static std::optional<double> stringToDoubleMaybeNull(const std::optional<std::string>& text);
    static std::optional<double> stringToDoubleMaybeNull(const char* text);

    // The finite real of a text, quietly: no value for anything else.
    static std::optional<double> parseDouble(const QString& text);

    // The value's own text; for no value `defaultString` ("" when not given).
    template <typename T>
    static QString intToString(const std::optional<T>& value, const QString& defaultString = QString())
    {
        return value ? intToString(*value) : (defaultString.isNull() ? QStringLiteral("") : defaultString);
    }
    static QString intToString(const QString& value, const QString& defaultString = QString());
    template <std::integral T>
    static QString intToString(T value, const QString& = QString())
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        else
            return QString::number(value);
    }
    static QString intToString(double value, const QString& = QString());
};
