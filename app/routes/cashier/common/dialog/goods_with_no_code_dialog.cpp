/*
 * Takes one amount from a field or keypad and completes the dialog with it as a double. initState
 * creates the NumberEntry from which buildChildWidget makes both the field and the keypad, so it
 * has to run first. The confirm action goes in with the keypad and leads to confirm, which closes
 * the dialog when the text is a number and otherwise leaves it open.
 */
#include "routes/cashier/common/dialog/goods_with_no_code_dialog.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/number_dialog_band.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/text_fit.h"

BaseCenterDialogState* GoodsWithNoCodeDialog::buildState()
{
    return new _GoodsWithNoCodeDialogState;
}

void _GoodsWithNoCodeDialogState::initState()
{
    // With 5 integer digits and 2 decimals the largest amount is 99999.99. The state is the
    // entry's owner and deletes it.
    entry = new NumberEntry(GoodsWithNoCodeDialog::kMaxDecimals, GoodsWithNoCodeDialog::kMaxIntegerDigits,
                            QStringLiteral("price"), this);
}

QWidget* _GoodsWithNoCodeDialogState::buildChildWidget()
{
    const QString hint = trKey(QStringLiteral("str_qsrwmspje"));
    // The field's hint gets smaller to fit, down to 60 % of its 36 units (a
    // pixel more once rounded); a longer one (English) widens the dialog:
    // sides, padding and the edit's margins.
    const double hintWidth = TextFit::designWidth(hint, 24, 500) + 2 * 24 + 2 * 20 + 12;
    auto* content = new QWidget;
    // The extras add up to 48 + 40 + 12 = 100 design units. A hint of 500 gives a width of 600,
    // while one of 476 or less leaves the usual 576. The comparison is made in design units and
    // scaled afterwards.
    content->setFixedSize(WeightDialogParts::units(std::max(576.0, std::ceil(hintWidth))),
                          WeightDialogParts::units(752));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(WeightDialogParts::units(24));

    auto* band =
        NumberDialogBand::build(trKey(QStringLiteral("str_wumashangping")),
                                whileAlive(this, [](_GoodsWithNoCodeDialogState* self) { self->closeDialog(); }));
    column->addWidget(band);

    auto* field =
        entry->buildField(WeightDialogParts::fieldOptions(hint, Qt::AlignLeft), QStringLiteral("noCodeAmountField"));
    column->addWidget(WeightDialogParts::fieldRow(QString(), field, QString()));
    column->addWidget(entry->buildKeyBoard(whileAlive(this, [](_GoodsWithNoCodeDialogState* self) { self->confirm(); }),
                                           QStringLiteral("noCodeKeyBoard")),
                      1);
    return content;
}

void _GoodsWithNoCodeDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // The field exists only after the build, so the focus cannot be asked for in initState.
    entry->_textFieldController->focusNode->requestFocus();
}

void _GoodsWithNoCodeDialogState::confirm()
{
    const std::optional<double> amount = entry->value();
    // Tests whether there is a number, not its size, so a typed 0 passes. An empty text brings the
    // message and the dialog stays open.
    if (!amount) {
        ToastMan::show(trKey(QStringLiteral("str_jebnwk")));
        return;
    }
    closeDialog(*amount);
}
