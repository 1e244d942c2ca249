/*
 * Runs a number field's key-downs through the pay code guard and then the number rules, storing
 * the text before any callback runs so that callbacks read the new value.
 */
#include "widgets/raw_keyboard_text_field_controller.h"

RawKeyboardTextFieldController::RawKeyboardTextFieldController(int maxDecimals, int maxIntegerDigits,
                                                               std::optional<QString> tag, QObject* parent)
    : QObject(parent), tag(std::move(tag)), focusNode(new FocusNode(this)), textFieldFocusNode(new FocusNode(this)),
      maxIntegerDigits(maxIntegerDigits), maxDecimals(maxDecimals)
{
}

void RawKeyboardTextFieldController::initFocus()
{
    // A second call would otherwise follow the node twice and report each focus change twice.
    if (m_focusFollowed) return;
    m_focusFollowed = true;
    followFocus(focusNode, hasFocus, "RawKeyboardTextFieldController", [this](bool focus) {
        if (focusChangedCallback) focusChangedCallback(focus);
    });
}

void RawKeyboardTextFieldController::restoreText(const QString& before)
{
    if (before == text.peek()) return;
    text.set(before);
    if (textChangedCallback) textChangedCallback();
}

void RawKeyboardTextFieldController::handleKey(const RawKey& key, const std::function<void()>& enterKeyCallback)
{
    // The guard is given the text as it was before this key. When it answers with an earlier text,
    // the key ends here, Enter included.
    if (const std::optional<QString> before = m_payCodeGuard.dropped(key, text.peek())) {
        restoreText(*before);
        return;
    }
    const RawKeyResult result = RawKeyRules::numberKey(text.peek(), key, maxIntegerDigits, maxDecimals);
    if (result.textChanged) {
        text.set(result.text);
        if (textChangedCallback) textChangedCallback();
    }
    if (result.enter && enterKeyCallback) enterKeyCallback();
}
