/*
 * Asks for one number on a drawn keypad and closes with it as a double. A single NumberEntry, made
 * in initState, supplies both the field and the keypad and is read again in confirm, so it must
 * exist before the widgets are built. The goods type changes only the wording; the limits and the
 * check of the number are the same for weights and quantities.
 */
#include "routes/cashier/common/dialog/refund_weight_dialog.h"

#include <QVBoxLayout>

#include "enums/goods_codes.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/common_text.h"

BaseCenterDialogState* RefundWeightDialog::buildState()
{
    return new _RefundWeightDialogState;
}

void _RefundWeightDialogState::initState()
{
    // The limits are borrowed from StockGoodsWeightDialog, 5 integer digits and 3 decimals, so the
    // largest entry is 99999.999. Changing them there changes this dialog too.
    entry = new NumberEntry(StockGoodsWeightDialog::kMaxDecimals, StockGoodsWeightDialog::kMaxIntegerDigits,
                            QStringLiteral("price"), this);
}

QWidget* _RefundWeightDialogState::buildChildWidget()
{
    const auto* dialog = widgetAs<RefundWeightDialog>();
    const bool weight = GoodsTypes::weighed(dialog->goodsType);
    auto* content = new QWidget;
    content->setFixedSize(WeightDialogParts::units(576), WeightDialogParts::units(752));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, WeightDialogParts::units(16));
    column->setSpacing(WeightDialogParts::units(16));
    column->addWidget(
        SelectDialogFrame::titleBar(trKey(weight ? QStringLiteral("str_srspzl") : QStringLiteral("str_srspsltwo")),
                                    whileAlive(this, [](_RefundWeightDialogState* self) { self->closeDialog(); })));
    column->addWidget(WeightDialogParts::fieldRow(
        trKey(weight ? QStringLiteral("str_shangpingzhongliang") : QStringLiteral("str_shangpingshuliang")),
        entry->buildField(WeightDialogParts::fieldOptions(QStringLiteral("0.00"), Qt::AlignRight),
                          QStringLiteral("refundWeightField")),
        QString()));
    auto* name = CommonText::of(dialog->goodsName, 24, QColor::fromRgba(0xFF666666), {.maxLines = 1});
    name->setObjectName(QStringLiteral("goodsName"));
    auto* nameRow = WeightDialogParts::fieldRow(QString(), name, QString());
    column->addWidget(nameRow);
    // The stretch of 1 gives the keypad the height the rows above leave free.
    column->addWidget(entry->buildKeyBoard(whileAlive(this, [](_RefundWeightDialogState* self) { self->confirm(); }),
                                           QStringLiteral("refundWeightKeyBoard")),
                      1);
    return content;
}

void _RefundWeightDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    entry->_textFieldController->focusNode->requestFocus();
}

void _RefundWeightDialogState::confirm()
{
    const std::optional<double> number = entry->value();
    // No readable number and a plain 0 are treated alike: the title's text appears again as a
    // toast and the dialog stays open for another try.
    if (!number || *number == 0.0) {
        const bool weight = GoodsTypes::weighed(widgetAs<RefundWeightDialog>()->goodsType);
        ToastMan::show(trKey(weight ? QStringLiteral("str_srspzl") : QStringLiteral("str_srspsltwo")));
        return;
    }
    closeDialog(*number);
}
