/*
 * A panel of fixed size for typing a quantity. The field and the keyboard below it work on one
 * NumberEntry, which holds the text and turns it into a number. The text starts from the given
 * quantity, and the keyboard's confirm leads to the checks here before the caller's callback gets
 * the value. The panel does not close itself afterwards.
 */
#include "routes/cashier/common/widget/goods_info_edit_number_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/number_key_board_widget.h"
#include "models/amount.h"
#include "widgets/raw_keyboard_text_field_controller.h"
#include "widgets/rounded_panel.h"

GoodsInfoEditNumberWidget::GoodsInfoEditNumberWidget(double number, bool isWeighed,
                                                     std::function<void(double)> onConfirm, QWidget* parent)
    : QWidget(parent), m_entry(new NumberEntry(isWeighed ? 3 : 2, 5, QStringLiteral("price"), this)),
      m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("editNumberWidget"));
    setFixedSize(scaledPx(500), scaledPx(456));
    m_entry->_textFieldController->text.set(initialText(number, isWeighed));

    auto* card = new RoundedPanel(Qt::white, SizeAdapter::width(8), true, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    const int pad = scaledPx(16);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(scaledPx(12));
    CommonRawKeyboardTextFieldOptions field = WeightDialogParts::fieldOptions(QString(), Qt::AlignHCenter);
    field.look.textStyle.color = QColor(0xFFF5222D);
    field.look.textStyle.fontSize = 40;
    auto* row = WeightDialogParts::fieldRow(trKey(QStringLiteral("str_shuliangm")),
                                            m_entry->buildField(field, QStringLiteral("quantityField")), QString());
    row->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
    // The stretch gives the keyboard all the height that the field's row leaves.
    column->addWidget(m_entry->buildKeyBoard(whileAlive(this, &GoodsInfoEditNumberWidget::confirm),
                                             QStringLiteral("quantityKeyBoard")),
                      1);
}

QString GoodsInfoEditNumberWidget::initialText(double number, bool isWeighed)
{
    const Amount quantity = Amount::fromReal(number);
    // A quantity that is not weighed is rounded to 2 decimals first, so 1.256 starts as 1.26.
    return isWeighed ? quantity.toWeightText() : quantity.rounded(2).toShortestText();
}

void GoodsInfoEditNumberWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked for at every showing, not in the constructor, because a hidden widget cannot hold the
    // keyboard focus yet.
    m_entry->_textFieldController->focusNode->requestFocus();
}

void GoodsInfoEditNumberWidget::confirm()
{
    const std::optional<double> value = m_entry->value();
    // Text that gives no number ends here with a message; the text stays for correcting.
    if (!value) {
        ToastMan::show(trKey(QStringLiteral("str_slbnwk")));
        return;
    }
    // Exactly zero is refused, while 0.01 passes.
    if (*value == 0) {
        ToastMan::show(trKey(QStringLiteral("str_slbnwl")));
        return;
    }
    // Reached only with a number other than 0. Calling an empty std::function would throw, hence
    // the test.
    if (m_onConfirm) m_onConfirm(*value);
}
