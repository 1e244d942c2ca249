#pragma once
// One number typed on the physical keyboard or on the on-screen keypad, as the
// cashier dialogs take weights, quantities and amounts: the field and the
// keypad share the same limits; the keypad works on its own copy of the text,
// taken over from the field at each typed change and at each focus change,
// and writes each accepted key back into the field.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "framework/rx.h"
#include "common/number_key_board_controller.h"
#include "widgets/common_raw_keyboard_text_field.h"

class NumberKeyBoardWidget;
class RawKeyboardTextFieldController;

class NumberEntry : public QObject
{
    Q_OBJECT
public:
    NumberEntry(int maxDecimals, int maxIntegerDigits, QString tag, QObject* owner);

    RawKeyboardTextFieldController* const _textFieldController;
    NumberKeyBoardController numberKeyBoardController;
    // Raised at each typed change and focus change of the field.
    Rx<int> keyBoardVersion{0};

    // The field; `objectName` names it for tests. Without an Enter action of
    // its own, Enter confirms as the keypad's confirm key does, so a dialog
    // works by keyboard alone.
    CommonRawKeyboardTextField* buildField(CommonRawKeyboardTextFieldOptions options, const QString& objectName);
    // The keypad with the same limits and its confirm key.
    NumberKeyBoardWidget* buildKeyBoard(std::function<void()> onConfirm, const QString& objectName);

    QString text() const;
    // The text read as a number; none for an empty text or one that is no number.
    std::optional<double> value() const;

private:
    void followField();

    std::function<void()> m_confirm;
};
