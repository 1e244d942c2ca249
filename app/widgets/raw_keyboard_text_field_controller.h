#pragma once
// Controller of one number field (CommonRawKeyboardTextField): its text, its
// limits and its focus. The owner may read and write `text` at any time; the
// field shows every change.
#include "common/raw_key_rules.h"
#include "framework/rx.h"
#include "widgets/focus_node.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class RawKeyboardTextFieldController : public QObject
{
    Q_OBJECT
public:
    RawKeyboardTextFieldController(int maxDecimals, int maxIntegerDigits, std::optional<QString> tag = std::nullopt,
                                   QObject* parent = nullptr);

    // The owner's label of the field; never read here.
    std::optional<QString> tag;
    Rx<QString> text;
    Rx<bool> hasFocus{false};
    // Takes the key events of the field.
    FocusNode* const focusNode;
    // The read-only display box inside the field.
    FocusNode* const textFieldFocusNode;
    // After each change of `text` made by a key.
    std::function<void()> textChangedCallback;
    // With the new hasFocus after each focus change of focusNode.
    std::function<void(bool)> focusChangedCallback;
    int maxIntegerDigits;
    int maxDecimals;

    // Makes hasFocus follow focusNode. Called once by the owner.
    void initFocus();

    // One key-down of the field: the number rules, then the callbacks. A
    // scanned pay code is dropped (PayCodeGuard): the text goes back and the
    // Enter callback does not run.
    void handleKey(const RawKey& key, const std::function<void()>& enterKeyCallback);
    // Puts an earlier text back as a key would (the text-changed action runs):
    // the keys of a scanned code take nothing away from what was typed.
    void restoreText(const QString& before);

private:
    bool m_focusFollowed = false;
    PayCodeGuard m_payCodeGuard;
};
