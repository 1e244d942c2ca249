#pragma once
// The input filter of numeric text fields: limits the characters before and
// after the decimal point. A text field hands it the value before and after
// each edit and shows the value it returns.

#include <QString>

#include <algorithm>

struct TextSelection
{
    int baseOffset = -1;
    int extentOffset = -1;

    static TextSelection collapsed(int offset) { return {offset, offset}; }
    int start() const { return std::min(baseOffset, extentOffset); }
    int end() const { return std::max(baseOffset, extentOffset); }
    bool isCollapsed() const { return baseOffset == extentOffset; }
    bool operator==(const TextSelection&) const = default;
};

struct TextEditingValue
{
    QString text;
    TextSelection selection;
    bool operator==(const TextEditingValue&) const = default;
};

class XNumberTextInputFormatter
{
public:
    XNumberTextInputFormatter(int maxIntegerLength, int maxDecimalLength, bool isAllowDecimal)
        : maxIntegerLength(maxIntegerLength), maxDecimalLength(maxDecimalLength), isAllowDecimal(isAllowDecimal)
    {
    }

    // The value to show after an edit: the new one (trimmed, a leading point
    // completed to "0.") when it is acceptable, else the old one with its cursor.
    TextEditingValue filterEdit(const TextEditingValue& oldValue, const TextEditingValue& newValue) const;

    // True when the text is not a finite real number ("1.2.3", "12a", "-").
    static bool _isToDoubleError(const QString& text);

    const int maxIntegerLength;
    const int maxDecimalLength;
    const bool isAllowDecimal;

private:
    static TextEditingValue _oldEditingValue(const TextEditingValue& oldValue);
};
