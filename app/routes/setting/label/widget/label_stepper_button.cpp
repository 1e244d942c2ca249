/*
 * Wraps a short text in a bordered 56 by 56 click widget that runs the given callback.
 */
#include "routes/setting/label/widget/label_stepper_button.h"

#include <QColor>
#include <QWidget>

#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

// No number is kept here, so any change of value is up to the callback. The returned widget has no
// parent until the caller places it.
QWidget* labelStepperButton(const QString& text, std::function<void()> onTap, const QString& name)
{
    CustomClickOptions options;
    options.width = 56;
    options.height = 56;
    options.radius = 6;
    options.borderColor = QColor(0xFFD8DBE2);
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* button = new CustomClickWidget(
        CommonText::of(text, 30, QColor(0xFF333333), {.maxLines = 1, .textAlign = Qt::AlignCenter}), options);
    button->setObjectName(name);
    return button;
}
