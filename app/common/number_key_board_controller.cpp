/*
 * A key press is checked against the current text and the caller's limits, and the text is
 * replaced only when the outcome is changed. Between keys nothing is kept but dataSource, so the
 * limits may differ from one call to the next.
 */
#include "common/number_key_board_controller.h"

NumberKeyBoardController::Outcome NumberKeyBoardController::onButtonClicked(const QString& key, const Limits& limits)
{
    const QString text = dataSource.value_or(QString());
    if (key == QLatin1String("DEL")) {
        if (text.isEmpty()) return Outcome::ignored;
        dataSource = text.left(text.size() - 1);
        return Outcome::changed;
    }
    if (key == QLatin1String("OK")) return Outcome::confirm;
    if (key.isEmpty() || limits.maxIntegerDigits == 0) return Outcome::ignored;

    const bool isPoint = key == QLatin1String(".");
    if (text.isEmpty()) {
        if (isPoint) return Outcome::ignored;
        dataSource = key;
        return Outcome::changed;
    }
    const bool hasPoint = text.contains(QLatin1Char('.'));
    // The point is let past the digit limit: with maxIntegerDigits 5 and maxDecimals 2, "12345"
    // refuses a sixth digit but still takes ".".
    if (!hasPoint && limits.maxIntegerDigits && text.size() >= *limits.maxIntegerDigits && !isPoint)
        return Outcome::ignored;
    if (limits.maxDecimals > 0 && hasPoint) {
        if (isPoint) return Outcome::ignored;
        QString next = text + key;
        const int point = int(next.indexOf(QLatin1Char('.')));
        // With maxDecimals 2, "1.23" and "4" make "1.234"; the point is at 1, so left(4) gives
        // "1.23" again.
        if (next.size() - point - 1 > limits.maxDecimals) next = next.left(point + 1 + limits.maxDecimals);
        dataSource = next;
        return Outcome::changed;
    }
    if (limits.maxDecimals > 0) {
        dataSource = text + key;
        return Outcome::changed;
    }
    if (isPoint) return Outcome::ignored;
    dataSource = text + key;
    return Outcome::changed;
}
