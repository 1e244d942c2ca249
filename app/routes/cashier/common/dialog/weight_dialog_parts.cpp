/*
 * Builds the shared look of the number dialogs' input field and the row around it. Neither
 * function keeps state: the options go back by value, and the row is created without a parent, so
 * the caller has to put it into a layout or own it.
 */
#include "routes/cashier/common/dialog/weight_dialog_parts.h"

#include <QHBoxLayout>

#include "widgets/common_text.h"

namespace WeightDialogParts {

CommonRawKeyboardTextFieldOptions fieldOptions(const QString& hint, Qt::Alignment align)
{
    CommonRawKeyboardTextFieldOptions options;
    options.look.height = 80;
    options.look.backgroundColor = QColor::fromRgba(0xFFF5F6FA);
    options.look.borderColor = QColor::fromRgba(0xFFF5F6FA);
    options.look.textStyle.fontSize = 36;
    options.look.textStyle.weight = 500;
    options.look.contentPadding = QMarginsF(20, 0, 20, 0);
    options.look.textAlign = align;
    options.look.hintText = hint;
    // Enter confirms through NumberEntry, as the keypad's confirm key does.
    return options;
}

QWidget* fieldRow(const QString& label, QWidget* field, const QString& unit)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    const int side = units(24);
    layout->setContentsMargins(side, 0, side, 0);
    layout->setSpacing(units(12));
    // An empty label or unit adds no widget. The field is the one item with a stretch factor, so
    // it takes up that width as well.
    if (!label.isEmpty())
        layout->addWidget(CommonText::of(label, 26, QColor::fromRgba(0xFF222222), {.maxLines = 1}), 0,
                          Qt::AlignVCenter);
    layout->addWidget(field, 1);
    if (!unit.isEmpty())
        layout->addWidget(CommonText::of(unit, 26, QColor::fromRgba(0xFF222222), {.maxLines = 1}), 0, Qt::AlignVCenter);
    return row;
}

}  // namespace WeightDialogParts
