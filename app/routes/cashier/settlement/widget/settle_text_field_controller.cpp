/*
 * Turns key-downs into edits of one field's text. handleKey offers a key to the pay code guard
 * through dropsPayCode, then lets applyKey work out the next text, stores it and runs
 * onTextChanged. The owner's action runs after the new text is in place, so it can read it.
 * initFocus works apart from this and makes hasFocus mirror the focus node.
 */
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"

SettleTextFieldController::SettleTextFieldController(std::optional<int> maxInteger, std::optional<int> maxDecimal,
                                                     std::optional<QString> fieldTag, QObject* parent)
    : QObject(parent), tag(std::move(fieldTag)), focusNode(new FocusNode(this)), maxIntegerPoint(maxInteger),
      maxDecimalPoint(maxDecimal)
{
}

void SettleTextFieldController::initFocus()
{
    // A second call ends here, so onFocusChanged does not run twice for one change.
    if (m_focusFollowed) return;
    m_focusFollowed = true;
    followFocus(focusNode, hasFocus, "SettleTextFieldController", [this](bool focused) {
        if (onFocusChanged) onFocusChanged(focused);
    });
}

std::optional<QString> SettleTextFieldController::applyKey(const QString& text, const RawKey& key,
                                                           std::optional<int> maxIntegerPoint,
                                                           std::optional<int> maxDecimalPoint)
{
    const QString& label = key.label;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves 0 to 9.
    if (label.size() == 1 && label.at(0).isDigit() && label.at(0).unicode() < 128) {
        if (text.isEmpty() || text == QLatin1String("0")) return label;
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point < 0) {
            if (!maxIntegerPoint || text.size() < *maxIntegerPoint) return text + label;
            return std::nullopt;
        }
        // With a limit of 2, "1.5" has 3 - 1 - 1 = 1 decimal and takes another; "1.55" has 2 and
        // refuses it.
        if (text.size() - point - 1 < maxDecimalPoint.value_or(0)) return text + label;
        return std::nullopt;
    }
    if (label == QLatin1String(".")) {
        if (maxDecimalPoint.value_or(0) > 0 && !text.isEmpty() && !text.contains(QLatin1Char('.'))) return text + label;
        return std::nullopt;
    }
    if (key.isBackspace() && !text.isEmpty()) return text.chopped(1);
    return std::nullopt;
}

bool SettleTextFieldController::dropsPayCode(const RawKey& key)
{
    const std::optional<QString> before = m_payCodeGuard.dropped(key, text.peek());
    if (!before) return false;
    restoreText(*before);
    return true;
}

void SettleTextFieldController::restoreText(const QString& before)
{
    if (before == text.peek()) return;
    text.set(before);
    if (onTextChanged) onTextChanged();
}

void SettleTextFieldController::handleKey(const RawKey& key)
{
    // The guard comes first so that it sees each key, also those applyKey refuses.
    if (dropsPayCode(key)) {
        RawKey::log(QStringLiteral("SettleAmountTextField"), key, text.peek().size());
        return;
    }
    const std::optional<QString> next = applyKey(text.peek(), key, maxIntegerPoint, maxDecimalPoint);
    RawKey::log(QStringLiteral("SettleAmountTextField"), key, next ? next->size() : text.peek().size());
    if (!next) return;
    text.set(*next);
    if (onTextChanged) onTextChanged();
}
