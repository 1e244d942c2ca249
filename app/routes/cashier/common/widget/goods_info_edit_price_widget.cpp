/*
 * Keeps a discount price and its percentage of the list price in step while either is typed, with
 * one keypad serving both fields. A change in one field recomputes the other unless that other
 * field has the focus, which keeps the two from answering each other in turn. Moving the focus
 * points the keypad at the new field's text and queues a fresh keypad. Confirm reads the price
 * field alone, so a typed rate counts only through the price it has set.
 */
#include "routes/cashier/common/widget/goods_info_edit_price_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/common_raw_keyboard_text_field.h"
#include "widgets/common_text.h"
#include "widgets/raw_keyboard_text_field_controller.h"
#include "widgets/rounded_panel.h"

namespace {

constexpr int kPriceIntegerDigits = 5;
constexpr int kPriceDecimals = 2;

// An empty or unreadable text counts as 0, so clearing one field sets the other to 0.00 and leaves
// no stale figure there.
Amount amountOrZero(const QString& text)
{
    return Amount::parse(text).value_or(Amount());
}

}  // namespace

GoodsInfoEditPriceWidget::GoodsInfoEditPriceWidget(double price, double listPrice,
                                                   std::function<void(double)> onConfirm, QWidget* parent)
    : QWidget(parent), m_listPrice(Amount::fromReal(listPrice)), m_onConfirm(std::move(onConfirm)),
      m_price(new RawKeyboardTextFieldController(kPriceDecimals, kPriceIntegerDigits, QStringLiteral("price"), this)),
      m_rate(new RawKeyboardTextFieldController(kPriceDecimals, kPriceIntegerDigits, QStringLiteral("rate"), this))
{
    setObjectName(QStringLiteral("editPriceWidget"));
    setFixedSize(scaledPx(576), scaledPx(456));
    for (RawKeyboardTextFieldController* field : {m_price, m_rate}) {
        field->initFocus();
        field->textChangedCallback = whileAlive(this, [field](auto* self) { self->followField(field); });
        // The keypad takes the limits of the field with the focus (none without one).
        field->focusChangedCallback = whileAlive(this, [](auto* self, bool) {
            if (RawKeyboardTextFieldController* focused = self->findFocusController()) self->followField(focused);
            // Not while Qt moves the focus: the new keypad comes on the next turn.
            // Queued on the widget: it does not run once the widget is gone.
            QMetaObject::invokeMethod(
                self, [self] { self->rebuildKeyBoard(); }, Qt::QueuedConnection);
        });
    }
    const Amount start = Amount::fromReal(price);
    m_price->text.set(start.toMoneyText());
    m_rate->text.set(rateText(start, m_listPrice));
    // Attached after both first texts are set, so opening the editor recomputes nothing. With a
    // list price of 300 and a price of 100 the rate shows 33.33; worked back from that text, the
    // price would become 99.99.
    m_watches.push_back(m_price->text.listen(whileAlive(this, &GoodsInfoEditPriceWidget::updateRateValue)));
    m_watches.push_back(m_rate->text.listen(whileAlive(this, &GoodsInfoEditPriceWidget::updatePriceValue)));

    auto* card = new RoundedPanel(Qt::white, SizeAdapter::width(8), true, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    const int pad = scaledPx(16);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(scaledPx(12));

    const auto field = [this](RawKeyboardTextFieldController* controller, const QString& name) {
        CommonRawKeyboardTextFieldOptions options = WeightDialogParts::fieldOptions(QString(), Qt::AlignHCenter);
        options.look.height = 64;
        options.look.textStyle.fontSize = 30;
        options.look.textStyle.color = QColor(0xFFF5222D);
        options.look.contentPadding = QMarginsF(8, 0, 8, 0);
        options.enterKeyCallback = whileAlive(this, &GoodsInfoEditPriceWidget::confirm);
        auto* widget = new CommonRawKeyboardTextField(controller, options);
        widget->setObjectName(name);
        return widget;
    };
    const auto label = [](const QString& key) {
        return CommonText::of(trKey(key), 22, QColor(0xFF222222), {.maxLines = 2});
    };
    auto* fields = new QHBoxLayout;
    fields->setSpacing(scaledPx(8));
    fields->addWidget(label(QStringLiteral("str_zhekoujia")));
    fields->addWidget(field(m_price, QStringLiteral("priceField")), 1);
    fields->addSpacing(scaledPx(8));
    fields->addWidget(label(QStringLiteral("str_zhekoulv")));
    fields->addWidget(field(m_rate, QStringLiteral("rateField")), 1);
    fields->addWidget(CommonText::of(QStringLiteral("%"), 24, QColor(0xFF222222), {.maxLines = 1}));
    column->addLayout(fields);

    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    m_keyBoardSlot = slot;
    column->addLayout(slot, 1);
    rebuildKeyBoard();
}

QString GoodsInfoEditPriceWidget::rateText(const Amount& price, const Amount& listPrice)
{
    if (listPrice.isZero()) return Amount().toMoneyText();
    // For example 7.50 of a list price of 10.00 is 0.75, shown as 75.00.
    return (price.divideKeepingTerminating(listPrice, 5) * Amount(100)).toMoneyText();
}

QString GoodsInfoEditPriceWidget::priceText(const Amount& rate, const Amount& listPrice)
{
    // Multiplied before dividing, so that only the last step can round: 20.00 at a rate of 85 is
    // 1700, then 17.00.
    return (listPrice * rate).divideKeepingTerminating(Amount(100), 5).toMoneyText();
}

RawKeyboardTextFieldController* GoodsInfoEditPriceWidget::findFocusController() const
{
    if (m_price->hasFocus.peek()) return m_price;
    if (m_rate->hasFocus.peek()) return m_rate;
    return nullptr;
}

void GoodsInfoEditPriceWidget::updateRateValue()
{
    // With the focus in the rate field, the price change seen here came from updatePriceValue.
    // Writing back would replace the digits being typed: an 8 on the way to 85 would turn into
    // 8.00.
    if (m_rate->hasFocus.peek()) return;
    m_rate->text.set(rateText(amountOrZero(m_price->text.peek()), m_listPrice));
}

void GoodsInfoEditPriceWidget::updatePriceValue()
{
    if (m_price->hasFocus.peek()) return;
    // Without a list price a rate says nothing about the price.
    if (m_listPrice.isZero()) return;
    m_price->text.set(priceText(amountOrZero(m_rate->text.peek()), m_listPrice));
}

void GoodsInfoEditPriceWidget::followField(RawKeyboardTextFieldController* field)
{
    // One keypad controller serves both fields, so its text is replaced whenever another field is
    // followed; left alone, it would still hold the text of the field before.
    m_keyBoard.dataSource = field->text.peek();
    m_keyBoardVersion.set(m_keyBoardVersion.peek() + 1);
}

void GoodsInfoEditPriceWidget::rebuildKeyBoard()
{
    if (!m_keyBoardSlot) return;
    RawKeyboardTextFieldController* focused = findFocusController();
    NumberKeyBoardOptions options;
    if (focused) {
        options.limits.maxIntegerDigits = kPriceIntegerDigits;
        options.limits.maxDecimals = kPriceDecimals;
    }
    // The target is looked up at each key, so a key pressed while neither field has the focus
    // changes nothing. A missing text clears the field.
    options.onChange = whileAlive(this, [](auto* self, const std::optional<QString>& text) {
        if (RawKeyboardTextFieldController* target = self->findFocusController())
            target->text.set(text.value_or(QString()));
    });
    options.onConfirm = whileAlive(this, &GoodsInfoEditPriceWidget::confirm);
    // takeAt hands over the layout item but not the widget in it, so each is disposed of
    // separately. The old keypad is hidden at once, because deleteLater leaves it in place until
    // the event loop runs again.
    while (QLayoutItem* item = m_keyBoardSlot->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    auto* keyboard = new NumberKeyBoardWidget(&m_keyBoard, options);
    keyboard->setObjectName(QStringLiteral("priceKeyBoard"));
    m_keyBoardSlot->addWidget(keyboard);
    keyboard->show();
}

void GoodsInfoEditPriceWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts in the price field, whichever field had the focus when the editor was
    // last hidden.
    m_price->focusNode->requestFocus();
}

void GoodsInfoEditPriceWidget::confirm()
{
    // Parsed directly and not through amountOrZero, which would pass an empty field on as a price
    // of 0.
    const std::optional<Amount> price = Amount::parse(m_price->text.peek());
    if (!price) {
        ToastMan::show(QStringLiteral("价格不能为空"));
        return;
    }
    if (m_onConfirm) m_onConfirm(price->toReal());
}
