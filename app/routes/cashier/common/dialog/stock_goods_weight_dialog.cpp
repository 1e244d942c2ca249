/*
 * Asks for a weight or a quantity beside a card of the goods and keeps a running total under the
 * field. Scale and keypad both end up in the text of one NumberEntry, and a listener on that text
 * recalculates the total, so neither source has to know about it. initState creates the entry and,
 * for weighed goods only, starts following the scale; the widgets are built on top of that.
 * confirm closes with the number alone, not the total, and ask hands it to the caller as an
 * optional double.
 */
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "common/native_state_controller.h"
#include "widgets/number_key_board_widget.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "models/amount.h"
#include "utils/safe_util.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"
#include "widgets/rounded_panel.h"

namespace {

// The scale's weight as the field shows it: its shortest decimal text, always with a point.
QString scaleWeightText(double weight)
{
    QString text = Amount::fromReal(weight).toShortestText();
    // A text without a point, such as "2", becomes "2.0", while "1.25" is left alone.
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace

BaseCenterDialogState* StockGoodsWeightDialog::buildState()
{
    return new _StockGoodsWeightDialogState;
}

QCoro::Task<std::optional<double>> StockGoodsWeightDialog::ask(GoodsBean goods, bool isStockIn)
{
    const QVariant answer = co_await GetDialog::show(new StockGoodsWeightDialog(std::move(goods), isStockIn));
    if (!answer.isValid()) co_return std::nullopt;
    // Only a valid answer gets this far, so closing the dialog never turns into a 0.
    co_return answer.toDouble();
}

bool _StockGoodsWeightDialogState::weightMode() const
{
    return GoodsTypes::weighed(widgetAs<StockGoodsWeightDialog>()->goods.type);
}

Amount _StockGoodsWeightDialogState::unitPrice() const
{
    const auto* dialog = widgetAs<StockGoodsWeightDialog>();
    // The cost is stored as a real and has to be converted, while the sell price is already an
    // Amount. A missing price counts as 0, which makes the total 0 but does not stop the entry.
    if (dialog->isStockIn) return Amount::fromReal(dialog->goods.commodityCost.value_or(0.0));
    return dialog->goods.sellPrice.value_or(0);
}

void _StockGoodsWeightDialogState::initState()
{
    entry = new NumberEntry(StockGoodsWeightDialog::kMaxDecimals, StockGoodsWeightDialog::kMaxIntegerDigits,
                            QStringLiteral("price"), this);
    // Goods sold by quantity never read or follow the scale, so a load left on it cannot change
    // their number.
    if (!weightMode()) return;
    m_nativeState = Di::find<NativeStateController>();
    // Without a controller the dialog still works, with the weight typed by hand.
    if (!m_nativeState) return;
    const double weight = m_nativeState->weight.peek();
    // A scale at 0 leaves the field empty when the dialog opens, so the field does not start with
    // a number that confirm would refuse.
    if (weight != 0.0) entry->_textFieldController->text.set(scaleWeightText(weight));
    // The keypad keeps its own copy: its next key replaces what the scale wrote.
    m_scaleWatch = m_nativeState->weight.listenValue(whileAlive(
        this, [](_StockGoodsWeightDialogState* self, const double& reported) { self->showScaleWeight(reported); }));
}

void _StockGoodsWeightDialogState::showScaleWeight(double weight)
{
    // Unlike the first reading in initState, a reported 0 is written too, so the field follows the
    // scale back down when it is emptied.
    entry->_textFieldController->text.set(scaleWeightText(weight));
}

Amount _StockGoodsWeightDialogState::getTotalPrise()
{
    // Empty or unreadable text counts as 0 here, so the total can be worked out at every stage of
    // typing. With 1.5 in the field and a unit price of 12 the total is 18.
    const double number = SafeUtil::stringToDoubleMaybeNull(entry->text()).value_or(0.0);
    totalPrice = Amount::fromReal(number) * unitPrice();
    return totalPrice;
}

QWidget* _StockGoodsWeightDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    content->setFixedSize(WeightDialogParts::units(1000), WeightDialogParts::units(680));
    auto* row = new QHBoxLayout(content);
    const int gap = WeightDialogParts::units(24);
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(gap);
    // The margins and the gap take 3 x 24 of the 1000, which leaves 928. Stretches of 4 and 5
    // split that into about 412 and 516, as far as the cards' own minimum sizes allow.
    row->addWidget(buildGoodsCard(), 4);
    row->addWidget(buildEntryCard(), 5);
    return content;
}

QWidget* _StockGoodsWeightDialogState::buildGoodsCard()
{
    const GoodsBean& goods = widgetAs<StockGoodsWeightDialog>()->goods;
    auto* card = new RoundedPanel(QColor::fromRgba(0xFFF5F6FA), SelectDialogFrame::units(12));
    auto* column = new QVBoxLayout(card);
    const int margin = WeightDialogParts::units(20);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(WeightDialogParts::units(12));
    NetworkImageWidget::Options picture;
    picture.width = 320;
    picture.height = 320;
    picture.radius = 8;
    // The address is set only when the goods have one; otherwise the option keeps its default.
    if (goods.resUrl) picture.url = QString::fromStdString(*goods.resUrl);
    column->addWidget(new NetworkImageWidget(picture), 0, Qt::AlignHCenter);
    auto* band = CommonText::of(QString::fromStdString(goods.barcode.value_or("")), 22, QColor::fromRgba(0xFF666666),
                                {.maxLines = 1});
    band->setObjectName(QStringLiteral("goodsBarcode"));
    column->addWidget(band);
    auto* name =
        CommonText::ofMedium(QString::fromStdString(goods.name.value_or("")), 28, QColor::fromRgba(0xFF222222));
    name->setObjectName(QStringLiteral("goodsName"));
    column->addWidget(name);
    // The unit price as its plain number, "/kg" whatever the mode.
    auto* price = CommonText::of(QStringLiteral("¥") + unitPrice().toShortestText() + QStringLiteral("/kg"), 28,
                                 QColor::fromRgba(0xFFFF5B45), {.maxLines = 1});
    price->setObjectName(QStringLiteral("unitPrice"));
    column->addWidget(price);
    column->addStretch(1);
    return card;
}

QWidget* _StockGoodsWeightDialogState::buildEntryCard()
{
    const bool weight = weightMode();
    const bool stockIn = widgetAs<StockGoodsWeightDialog>()->isStockIn;
    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(WeightDialogParts::units(16));
    column->addWidget(SelectDialogFrame::titleBar(
        trKey(weight ? QStringLiteral("str_shangpingchenzhong") : QStringLiteral("str_srspsltwo")),
        whileAlive(this, [](_StockGoodsWeightDialogState* self) { self->closeDialog(); })));
    column->addWidget(WeightDialogParts::fieldRow(
        trKey(weight ? QStringLiteral("str_zhongliangm") : QStringLiteral("str_shuliangm")),
        entry->buildField(WeightDialogParts::fieldOptions(QStringLiteral("0"), Qt::AlignLeft),
                          QStringLiteral("weightField")),
        weight ? QStringLiteral("kg") : QStringLiteral(" ")));

    auto* totalRow = new QWidget;
    auto* totals = new QHBoxLayout(totalRow);
    totals->setContentsMargins(WeightDialogParts::units(24), 0, WeightDialogParts::units(24), 0);
    totals->addWidget(CommonText::of(stockIn ? QStringLiteral("小计：") : QStringLiteral("总价："), 26,
                                     QColor::fromRgba(0xFF222222), {.maxLines = 1}));
    // The label starts empty and must exist before showTotal runs, because the callback writes to
    // it without a null check.
    m_total = CommonText::of(QString(), 30, QColor::fromRgba(0xFFFF5B45), {.maxLines = 1});
    m_total->setObjectName(QStringLiteral("totalPrice"));
    totals->addWidget(m_total, 1);
    totals->addWidget(
        CommonText::of(trKey(QStringLiteral("str_yuan")), 26, QColor::fromRgba(0xFF222222), {.maxLines = 1}));
    column->addWidget(totalRow);
    const auto showTotal = whileAlive(this, [](_StockGoodsWeightDialogState* self) {
        self->m_total->setText(QStringLiteral("¥") + self->getTotalPrise().toMoneyText());
    });
    // initState may already have put the scale's weight in the field, before anything listened for
    // it. This first call shows the total for that text; later changes come through the
    // subscription.
    showTotal();
    m_textWatch = entry->_textFieldController->text.listen(showTotal);

    column->addWidget(
        entry->buildKeyBoard(whileAlive(this, [](_StockGoodsWeightDialogState* self) { self->confirm(); }),
                             QStringLiteral("weightKeyBoard")),
        1);
    return card;
}

void _StockGoodsWeightDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    entry->_textFieldController->focusNode->requestFocus();
}

void _StockGoodsWeightDialogState::confirm()
{
    const std::optional<double> number = entry->value();
    // The number is checked only here, so this is what keeps a 0 from reaching the cart. The toast
    // names a weight or a quantity by mode, and the dialog stays open.
    if (!number || *number == 0.0) {
        ToastMan::show(trKey(weightMode() ? QStringLiteral("str_qsrspzl") : QStringLiteral("str_srspsltwo")));
        return;
    }
    closeDialog(*number);
}
