#pragma once
// The number field: amounts, prices, weights and quantities typed on the
// physical keyboard (or written by an on-screen keypad through the
// controller). It takes digits within the controller's integer-digit and
// decimal limits, one point, Backspace and Enter, and nothing else.
#include "framework/rx.h"
#include "widgets/raw_keyboard_box_widget.h"
#include "widgets/raw_keyboard_text_field_controller.h"

#include <functional>

struct CommonRawKeyboardTextFieldOptions
{
    RawKeyboardBoxLook look;
    // Run on Enter; the text is not changed.
    std::function<void()> enterKeyCallback;
};

class CommonRawKeyboardTextField : public RawKeyboardBoxWidget
{
    Q_OBJECT
public:
    CommonRawKeyboardTextField(RawKeyboardTextFieldController* controller, CommonRawKeyboardTextFieldOptions options,
                               QWidget* parent = nullptr);

protected:
    void onKeyDown(const RawKey& key) override;
    void onTap() override;

private:
    void refresh();

    QPointer<RawKeyboardTextFieldController> m_controller;
    std::function<void()> m_enterKeyCallback;
    RxSubscription m_textSubscription;
    RxSubscription m_focusSubscription;
};
