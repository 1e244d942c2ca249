/*
 * Turns the settings of a text button into a CustomClickWidget around a centred label. Each
 * build() copies the fields as they are then, so later changes do not reach a finished button, and
 * the widget returned has no parent yet.
 */
#include "widgets/custom_text_button_widget.h"

#include "framework/size_adapter.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <cmath>

QWidget* CustomTextButtonWidget::build() const
{
    auto* label = new CommonTextLabel(text, CommonTextStyle::setStyle(textSize, textColor), 1, true, Qt::AlignCenter);
    CustomClickOptions options;
    options.width = width;
    options.height = height;
    options.radius = radius;
    options.backgroundColor = backgroundColor;
    options.highlightColor = pressedColor;
    options.borderColor = borderColor;
    // A border of width 0 is no border here: the raised button draws none.
    options.borderWidth = SizeAdapter::width(borderWidth);
    // Width 0 alone would still draw a hairline, so the colour goes too.
    if (borderWidth <= 0) options.borderColor = QColor(Qt::transparent);
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = onPressed;
    auto* button = new CustomClickWidget(label, options);
    button->setAccessibleName(text);
    if (!width) button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    return button;
}
