/*
 * Takes a number plate and completes the dialog with it as text. initState creates the NumberEntry
 * and binds Escape, buildChildWidget makes field and keypad from that entry, and onBuildFinish
 * gives the field the focus. No step checks the input on confirm: the limits given to the entry
 * are what bounds it.
 */
#include "routes/cashier/common/dialog/number_plate_dialog.h"

#include <QVBoxLayout>

#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/dialog_keys.h"
#include "routes/cashier/common/dialog/number_dialog_band.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/raw_keyboard_text_field_controller.h"

BaseCenterDialogState* NumberPlateDialog::buildState()
{
    return new _NumberPlateDialogState;
}

void _NumberPlateDialogState::initState()
{
    // Four digits and no decimals: 9999 is the highest plate.
    entry = new NumberEntry(NumberPlateDialog::kMaxDecimals, NumberPlateDialog::kMaxIntegerDigits,
                            QStringLiteral("number"), this);
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
}

QWidget* _NumberPlateDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    content->setFixedSize(WeightDialogParts::units(576), WeightDialogParts::units(752));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(WeightDialogParts::units(24));
    column->addWidget(
        NumberDialogBand::build(trKey(QStringLiteral("str_haomapai")),
                                whileAlive(this, [](_NumberPlateDialogState* self) { self->closeDialog(); })));
    auto* field = entry->buildField(WeightDialogParts::fieldOptions(trKey(QStringLiteral("str_qsrhmp")), Qt::AlignLeft),
                                    QStringLiteral("numberPlateField"));
    column->addWidget(WeightDialogParts::fieldRow(QString(), field, QString()));
    // The stretch of 1 gives the keypad the height left under the band and the field.
    column->addWidget(entry->buildKeyBoard(whileAlive(this, [](_NumberPlateDialogState* self) { self->confirm(); }),
                                           QStringLiteral("numberPlateKeyBoard")),
                      1);
    return content;
}

void _NumberPlateDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    entry->_textFieldController->focusNode->requestFocus();
}

void _NumberPlateDialogState::confirm()
{
    // The text is passed on, not value(), which would read 0012 as 12 and has no result for an
    // empty text. An empty plate thus stays distinct from a dialog closed without a value.
    closeDialog(entry->text());
}
