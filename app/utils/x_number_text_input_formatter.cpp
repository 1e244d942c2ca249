/*
 * Decides whether an edit of a number field stands. filterEdit trims the new text, puts a zero
 * before a leading point and checks form and lengths; a refused edit gives back the old text, with
 * the cursor at the end of the old selection. SafeUtil::parseDouble judges the form, and since it
 * refuses the empty text, that is let through beforehand, or the field could not be cleared.
 */
#include "utils/x_number_text_input_formatter.h"

#include "utils/safe_util.h"

bool XNumberTextInputFormatter::_isToDoubleError(const QString& text)
{
    // Quietly: a keystroke that is refused is no error worth a console line.
    return !SafeUtil::parseDouble(text).has_value();
}

TextEditingValue XNumberTextInputFormatter::_oldEditingValue(const TextEditingValue& oldValue)
{
    return {oldValue.text, TextSelection::collapsed(oldValue.selection.end())};
}

TextEditingValue XNumberTextInputFormatter::filterEdit(const TextEditingValue& oldValue,
                                                       const TextEditingValue& newValue) const
{
    QString text = newValue.text.trimmed();
    int cursor = newValue.selection.end();

    if (isAllowDecimal) {
        if (text == QStringLiteral(".")) {
            text = QStringLiteral("0.");
            ++cursor;
        } else if (!text.isEmpty() && _isToDoubleError(text)) {
            return _oldEditingValue(oldValue);
        }
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0) {
            const QString integerPart = text.left(point);
            const QString decimalPart = text.mid(point + 1);
            if (integerPart.isEmpty()) {
                // The added zero moves the cursor along: ".5" with the cursor at 2 becomes "0.5"
                // with the cursor at 3.
                text = QStringLiteral("0.") + decimalPart;
                ++cursor;
            } else if (integerPart.size() > maxIntegerLength) {
                return _oldEditingValue(oldValue);
            }
            if (decimalPart.size() > maxDecimalLength) return _oldEditingValue(oldValue);
        } else if (text.size() > maxIntegerLength) {
            return _oldEditingValue(oldValue);
        }
    } else {
        // Refused separately, because parseDouble would accept "5." and "5.0".
        if (text.contains(u'.')) return _oldEditingValue(oldValue);
        if (!text.isEmpty() && _isToDoubleError(text)) return _oldEditingValue(oldValue);
        if (text.size() > maxIntegerLength) return _oldEditingValue(oldValue);
    }
    // Trimming can leave the cursor beyond the text.
    cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
    return {text, TextSelection::collapsed(cursor)};
}
