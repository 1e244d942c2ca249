#pragma once
// The scanner field: a barcode scanner types like a keyboard, sending a code
// as digit keys followed by Enter. While its controller is enabled the field
// collects the digits (without limit), takes Backspace and runs its Enter
// action; every other character is dropped.
#include "framework/rx.h"
#include "widgets/text_field_controller.h"
#include "widgets/raw_keyboard_box_widget.h"

#include <functional>

struct RawKeyboardTextFieldOptions
{
    // The text is always centred and the border takes the accent colour
    // while the field has the focus, whatever the look says.
    RawKeyboardBoxLook look;
};

class RawKeyboardTextField : public RawKeyboardBoxWidget
{
    Q_OBJECT
public:
    // `onEnter` is required: it reads the controller's text and empties it.
    RawKeyboardTextField(TextFieldController* controller, std::function<void()> onEnter,
                         RawKeyboardTextFieldOptions options = {}, QWidget* parent = nullptr);

protected:
    void onKeyDown(const RawKey& key) override;

private:
    void refresh();

    QPointer<TextFieldController> m_controller;
    std::function<void()> m_onEnter;
    RxSubscription m_focusSubscription;
};
