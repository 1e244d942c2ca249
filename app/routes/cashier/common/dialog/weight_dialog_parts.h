#pragma once
// Pieces of the cashier's number dialogs (weight, quantity, refund weight, no-code
// amount): the grey number field and a row of label, field and unit.

#include <QString>
#include <QWidget>

#include "routes/common/dialog/select_dialog_frame.h"
#include "widgets/common_raw_keyboard_text_field.h"

namespace WeightDialogParts {

inline int units(double designLength)
{
    return SelectDialogFrame::units(designLength);
}

// The look of the number field: 80 high, grey, large digits, the hint while empty.
CommonRawKeyboardTextFieldOptions fieldOptions(const QString& hint, Qt::Alignment align);

// The label at the left, the field taking the width, the unit at the right.
QWidget* fieldRow(const QString& label, QWidget* field, const QString& unit);

}  // namespace WeightDialogParts
