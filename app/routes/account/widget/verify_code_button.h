#pragma once
// The get-code button of the verification-code pages: its caption follows the
// count-down, and a tap asks for a code only while no count-down runs.

#include <functional>

#include "widgets/custom_click_widget.h"

class VerifyCodeCountDown;

class VerifyCodeButton : public CustomClickWidget
{
    Q_OBJECT
public:
    enum class Style {
        Bordered,  // 200 x 72 bordered box beside a full-size input
        Row,       // 80-high tap area at the end of a card row
    };

    VerifyCodeButton(VerifyCodeCountDown* countDown, std::function<void()> onTap, Style style,
                     QWidget* parent = nullptr);

    // The width in design units: the style's own, or wider where the caption
    // (or the count-down's, at its longest) needs it.
    static double designWidth(Style style);
};
