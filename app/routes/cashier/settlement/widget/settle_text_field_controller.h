#pragma once
// Controller of one amount field of the settlement (SettleAmountTextField):
// its text, its focus, its digit limits and the owner's actions. The owner
// may write `text` at any time; only key presses run onTextChanged.
#include "common/raw_key_rules.h"
#include "framework/rx.h"
#include "widgets/focus_node.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SettleTextFieldController : public QObject
{
    Q_OBJECT
public:
    explicit SettleTextFieldController(std::optional<int> maxIntegerPoint = std::nullopt,
                                       std::optional<int> maxDecimalPoint = std::nullopt,
                                       std::optional<QString> tag = std::nullopt, QObject* parent = nullptr);

    std::optional<QString> tag;
    Rx<QString> text;
    Rx<bool> hasFocus{false};
    FocusNode* const focusNode;
    // After a key changed `text`.
    std::function<void()> onTextChanged;
    // With the new focus state after each focus change.
    std::function<void(bool)> onFocusChanged;
    // Most digits before / after the point; none: no limit before it, no decimals.
    std::optional<int> maxIntegerPoint;
    std::optional<int> maxDecimalPoint;

    // Makes hasFocus follow focusNode. Called once by the owner.
    void initFocus();

    // The text after one key-down: a digit replaces an empty text or a lone
    // "0", else is appended within the limits; "." once, after a digit, when
    // decimals are allowed; Backspace removes the last character. None when
    // the key changes nothing.
    static std::optional<QString> applyKey(const QString& text, const RawKey& key, std::optional<int> maxIntegerPoint,
                                           std::optional<int> maxDecimalPoint);
    // One key-down: the rule above, then onTextChanged when the text changed.
    // A scanned pay code is dropped (dropsPayCode).
    void handleKey(const RawKey& key);
    // Feeds a key-down to the field's PayCodeGuard. True on the Enter that ends
    // a pay code: the text has gone back (onTextChanged when it changed) and
    // the key does nothing more.
    bool dropsPayCode(const RawKey& key);
    // Puts an earlier text back as a key would (onTextChanged runs when it changed).
    void restoreText(const QString& before);

private:
    bool m_focusFollowed = false;
    PayCodeGuard m_payCodeGuard;
};
