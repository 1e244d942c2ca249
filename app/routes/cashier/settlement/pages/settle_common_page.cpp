/*
 * Draws the settlement's common page and carries what the cashier types into the settlement. Each
 * field keeps its text in a controller; listeners turn that text into amounts on the
 * SettlementController, ask it to recalculate, and its dataVersion redraws the boxes, the badge
 * and the wipe-off keys. The keypad has no field of its own: it works on the field that has the
 * focus, so focus changes and text changes both refresh it. Reduction and discount share one
 * amount and exclude each other, which two editing flags keep from turning into a loop. OK checks
 * the settlement, then runs the refund or the payment as a coroutine that may outlive the page.
 */
#include "routes/cashier/settlement/pages/settle_common_page.h"

#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/rebuild_host.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "widgets/number_key_board_widget.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/settlement/widget/settle_amount_text_field.h"
#include "routes/cashier/settlement/widget/settle_key_boards_widget.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "utils/log_util.h"
#include "widgets/text_fit.h"

#include <QFontMetrics>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include <qcoro/qcorotask.h>

namespace {

// A field's text as an amount; none when empty or unreadable. A trailing
// point ("12.") is what the cashier is typing, read as the whole number.
std::optional<Amount> settleFieldAmount(QString text)
{
    // "12." is parsed as "12"; a lone "." becomes empty here and is caught by the next check, so
    // it counts as no amount.
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (text.isEmpty()) return std::nullopt;
    return Amount::parse(text);
}

// At most two decimals, trailing zeros cut: 27.50 -> "27.5", 27.00 -> "27".
QString settleFieldText(const std::optional<Amount>& amount)
{
    // A missing amount is written like a zero amount, so callers need not tell the two apart.
    return amount.value_or(Amount()).roundedMoney().toShortestText();
}

// A framed card with a light background.
void paintSettleCard(QWidget* card)
{
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(0xFFE0E0E0), 1));
    painter.setBrush(Qt::white);
    // The 1-pixel pen is centred on the path, so the half-pixel inset keeps the whole stroke
    // inside the widget; without it the outer half would be clipped.
    painter.drawRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), SizeAdapter::width(8),
                            SizeAdapter::width(8));
}

class SettleCard : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { paintSettleCard(this); }
};

// A box of a caption and an amount (change, balance), framed as a card.
class SettleAmountBox : public SettleCaptionedAmount
{
public:
    SettleAmountBox(QLabel* caption, QWidget* value)
        : SettleCaptionedAmount(caption, value, qRound(SizeAdapter::width(20)), qRound(SizeAdapter::width(12)))
    {
        setMinimumHeight(qRound(SizeAdapter::width(80)));
    }

protected:
    void paintEvent(QPaintEvent*) override { paintSettleCard(this); }
};

// `label` with the page's text size and colour.
QLabel* settlePageLabel(QLabel* label, double size, QRgb color)
{
    QFont font = label->font();
    // Qt accepts only pixel sizes above zero, and a small screen scale could round the size down
    // to 0.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(size))));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

// The new label has no parent yet; the layout the caller adds it to gives it one.
QLabel* settlePageLabel(const QString& text, double size, QRgb color)
{
    return settlePageLabel(new QLabel(text), size, color);
}

}  // namespace

// The login field belongs to the caller and may be null; each use here checks for that.
SettleCommonPage::SettleCommonPage(SettleTextFieldController* loginField, SettleOrderStarters orderStarters,
                                   QWidget* parent)
    : BaseNoTitlePage(parent), memberLoginField(loginField), starters(std::move(orderStarters))
{
}

BaseWidgetState* SettleCommonPage::getState()
{
    return new _SettleCommonPageState();
}

SettleCommonPage* _SettleCommonPageState::page() const
{
    return widgetAs<SettleCommonPage>();
}

// The field controllers are created even without a settlement, but the listeners are attached only
// with one. That is why onReduceChanged and onDiscountChanged can use settlementController
// unchecked.
void _SettleCommonPageState::initState()
{
    BaseNoTitlePageState::initState();
    memberController = Di::find<MemberController>();
    settlementController = Di::find<SettlementController>();
    isRefund = settlementController && settlementController->isRefund;
    loadingProxy = BaseWidgetState::loadingProxy();

    collectionTextFieldController = new SettleTextFieldController(7, 2, std::nullopt, this);
    storedValueTextFieldController = new SettleTextFieldController(7, 2, std::nullopt, this);
    reduceTextFieldController = new SettleTextFieldController(7, 2, QStringLiteral("reduce"), this);
    discountTextFieldController = new SettleTextFieldController(5, 0, QStringLiteral("discount"), this);
    // 100 percent means full price, the neutral value. It is set before the discount listener
    // exists, so opening the page does not write a reduction into the settlement.
    discountTextFieldController->text.set(QStringLiteral("100"));
    if (!settlementController) return;

    for (SettleTextFieldController* field : {collectionTextFieldController, storedValueTextFieldController,
                                             reduceTextFieldController, discountTextFieldController}) {
        const bool discount = field == discountTextFieldController;
        // Losing the focus is handled as well as gaining it: the keypad must let go of a field
        // when no other one takes over. The discount field also switches the quick keys through
        // discountFocused.
        field->onFocusChanged = whileAlive(this, [field, discount](_SettleCommonPageState* self, bool focused) {
            if (focused) self->keepFocusOnKeys(field);
            self->followFocusedField();
            if (discount) self->discountFocused.set(focused);
        });
        // Text typed on a real keyboard or set by code reaches the keypad this way, so the next
        // key continues from what the field shows.
        field->onTextChanged = whileAlive(this, [field](_SettleCommonPageState* self) { self->followField(field); });
        field->initFocus();
    }
    // The login field lies outside this page but is typed into with the same keypad, so it gets
    // the same two callbacks.
    if (SettleTextFieldController* login = page()->memberLoginField) {
        login->onFocusChanged = whileAlive(this, [login](_SettleCommonPageState* self, bool focused) {
            if (focused) self->keepFocusOnKeys(login);
            self->followFocusedField();
        });
        login->onTextChanged = whileAlive(this, [login](_SettleCommonPageState* self) { self->followField(login); });
    }

    // The settlement outlives this page: the page's watches end in dispose,
    // and every callback it leaves with the settlement is bound to the page.
    SettlementController* s = settlementController;
    // Set before the collection listener below is attached, so the starting text is not written
    // back as an amount the cashier typed.
    collectionTextFieldController->text.set(settleFieldText(isRefund ? s->collectionAmount : s->paidAmount));

    m_watches.push_back(
        s->paymentMode.listenValue(whileAlive(this, [](_SettleCommonPageState* self, const PaymentMode& mode) {
            // In a mode without change the collection field is built disabled, so it must not keep
            // the focus and go on receiving keypad input.
            if (!paymentModeRow(mode).givesChange && self->collectionTextFieldController->hasFocus.peek())
                self->collectionTextFieldController->focusNode->unfocus();
        })));
    // Brings the recalculated amounts back into the fields. In a mode with change the amounts are
    // compared, not the texts: while "12." is being typed both sides are 12 and the text stays, so
    // the point is not lost before the decimals follow. The comparison also ends the circle of
    // text, amount, recalculation and text.
    m_watches.push_back(s->dataVersion.listen(whileAlive(this, [s](_SettleCommonPageState* self) {
        SettleTextFieldController* collection = self->collectionTextFieldController;
        if (paymentModeRow(s->paymentModeValue()).givesChange) {
            const Amount typed = settleFieldAmount(collection->text.peek()).value_or(Amount());
            if (typed != s->collectionAmount.value_or(Amount()))
                collection->text.set(settleFieldText(s->collectionAmount));
        } else {
            // This may overwrite the text freely: the collection listener ignores it in modes
            // without change, so nothing is written back.
            collection->text.set(settleFieldText(s->paidAmount));
        }
        self->storedValueTextFieldController->text.set(settleFieldText(s->paidAmount));
    })));
    m_watches.push_back(collectionTextFieldController->text.listenValue(
        whileAlive(this, [s](_SettleCommonPageState* self, const QString& text) {
            // In a refund, or in a mode without change, the text only displays an amount and must
            // not become the collected one.
            if (self->isRefund || !paymentModeRow(s->paymentModeValue()).givesChange) return;
            s->collectionAmount = settleFieldAmount(text).value_or(Amount());
            s->updateSettlementInfo();
        })));
    m_watches.push_back(
        reduceTextFieldController->text.listen(whileAlive(this, &_SettleCommonPageState::onReduceChanged)));
    m_watches.push_back(
        discountTextFieldController->text.listen(whileAlive(this, &_SettleCommonPageState::onDiscountChanged)));

    // Clears the marked key and the amount together but, unlike resetMoLing(), starts no
    // recalculation of its own.
    s->resetMoLingCallback = whileAlive(this, [s](_SettleCommonPageState* self) {
        self->selectedMoLingIndex.reset();
        s->wipeZeroAmount = Amount();
    });
    // Texts that are already neutral are left alone, as setting them would run the listeners for
    // nothing. A discount of "80" goes to "100", and onDiscountChanged then brings the reduction
    // to zero.
    s->resetDiscountCallback = whileAlive(this, [](_SettleCommonPageState* self) {
        if (self->discountTextFieldController->text.peek() != QLatin1String("100"))
            self->discountTextFieldController->text.set(QStringLiteral("100"));
        if (!self->reduceTextFieldController->text.peek().isEmpty())
            self->reduceTextFieldController->text.set(QString());
    });
}

// The settlement has one slot for each callback, so one such page at a time can use it. Both slots
// are emptied before the base class tears the state down.
void _SettleCommonPageState::dispose()
{
    m_watches.clear();
    if (settlementController) {
        settlementController->resetMoLingCallback = nullptr;
        settlementController->resetDiscountCallback = nullptr;
    }
    BaseNoTitlePageState::dispose();
}

// The keypad reads its text from numberKeyBoardController, which is not reactive; raising the
// version is what makes the keypad rebuild and pick the text up.
void _SettleCommonPageState::followField(SettleTextFieldController* field)
{
    numberKeyBoardController.dataSource = field->text.peek();
    keyBoardVersion.set(keyBoardVersion.peek() + 1);
}

void _SettleCommonPageState::followFocusedField()
{
    // The field that lost the focus may hear of it after the one that took
    // it: the keypad always takes the text of the field focused now.
    SettleTextFieldController* focused = findFocusController();
    // Without a focused field the source is unset rather than empty, so the keypad does not hold
    // on to the text of the field left behind.
    numberKeyBoardController.dataSource = focused ? std::optional<QString>(focused->text.peek()) : std::nullopt;
    keyBoardVersion.set(keyBoardVersion.peek() + 1);
}

void _SettleCommonPageState::keepFocusOnKeys(SettleTextFieldController* field)
{
    // A tap on a key would otherwise hand the keyboard focus to a widget
    // around the keys, and the keys would type into no field: the key area
    // takes the tap's focus and passes it to the field that had it.
    m_keysField = field;
    // A field can get the focus before the key area is built; buildKeyArea then repeats this call
    // for it.
    if (!m_keyArea) return;
    // Drops the watch on the previous field's box. Otherwise its later destruction would cut the
    // keys off from the field that is current by then.
    QObject::disconnect(m_keysFieldGone);
    QWidget* widget = field->focusNode->widget();
    if (!widget) {
        m_keyArea->setFocusProxy(nullptr);
        m_keyArea->setFocusPolicy(Qt::NoFocus);
        return;
    }
    // With a click policy and a proxy, Qt passes the focus of a tap on the area straight to the
    // field's box, so the field stays focused while keys are tapped.
    m_keyArea->setFocusPolicy(Qt::ClickFocus);
    m_keyArea->setFocusProxy(widget);
    // A rebuilt page replaces the field's box: the keys follow the new one.
    m_keysFieldGone = connect(widget, &QObject::destroyed, this, [this](QObject* gone) {
        if (!m_keyArea) return;
        m_keyArea->setFocusProxy(nullptr);
        m_keyArea->setFocusPolicy(Qt::NoFocus);
        // While the old box is being destroyed the focus node may still name it. Comparing with
        // `gone` keeps the keys from being tied to a dying widget; they are tied again only if a
        // new box is already there.
        if (m_keysField && m_keysField->focusNode->widget() && m_keysField->focusNode->widget() != gone)
            keepFocusOnKeys(m_keysField);
    });
}

// Undoes the last key after a limit was passed. The text must not be empty, since chopped(1) needs
// a character. Example: "1000" percent becomes "100", the listener applies that value, and then
// the toast is shown.
void _SettleCommonPageState::cutLastCharacter(SettleTextFieldController* field, const char* message)
{
    // The shortened text runs the field's listener again.
    field->text.set(field->text.peek().chopped(1));
    followField(field);
    ToastMan::show(trKey(QLatin1String(message)));
}

// Turns the percentage to be paid into a reduction. The flag matters when a reduction was typed
// before: clearing it runs onReduceChanged, which would otherwise put the discount text back to
// 100 while the cashier is typing. That nested run also unsets reduceAmount, so the new value has
// to be written after it.
void _SettleCommonPageState::onDiscountChanged()
{
    isEditingDiscount = true;
    if (!reduceTextFieldController->text.peek().isEmpty() && !isEditingReduce)
        reduceTextFieldController->text.set(QString());
    resetMoLing();
    // An empty field counts as 100, so deleting the text takes the discount away instead of making
    // the order free.
    const Amount percent = settleFieldAmount(discountTextFieldController->text.peek()).value_or(Amount(100));
    if (percent > Amount(100)) {
        cutLastCharacter(discountTextFieldController, "str_zkzbndy100");
    } else {
        // The percentage is what the customer still pays: with a base of 50 and the text "80",
        // kept is 0.8 and the reduction is 50 * 0.2 = 10.
        const Amount kept = percent.divideKeepingTerminating(Amount(100), 5);
        settlementController->reduceAmount =
            settlementController->computeBeforeWholeOrderReduceAndDiscount() * (Amount(1) - kept);
        settlementController->updateSettlementInfo();
    }
    isEditingDiscount = false;
}

// The counterpart of onDiscountChanged. Setting the discount back to 100 runs that listener, which
// writes a zero reduction; the typed one is stored afterwards and wins. isEditingReduce keeps the
// nested run from clearing the text being typed.
void _SettleCommonPageState::onReduceChanged()
{
    isEditingReduce = true;
    if (discountTextFieldController->text.peek() != QLatin1String("100") && !isEditingDiscount)
        discountTextFieldController->text.set(QStringLiteral("100"));
    resetMoLing();
    const std::optional<Amount> reduce = settleFieldAmount(reduceTextFieldController->text.peek());
    // An empty field is compared as zero but stored as no reduction. With a base of 50, typing
    // "60" is cut to "6", and the nested run of this listener stores 6.
    if (reduce.value_or(Amount()) > settlementController->computeBeforeWholeOrderReduceAndDiscount()) {
        cutLastCharacter(reduceTextFieldController, "str_jmjebndyssje");
    } else {
        settlementController->reduceAmount = reduce;
        settlementController->updateSettlementInfo();
    }
    isEditingReduce = false;
}

// Reads the focus with peek, so a builder that calls this does not subscribe to it; the keypad is
// rebuilt through keyBoardVersion instead. The result is null when no field has the focus, and
// callers must handle that.
SettleTextFieldController* _SettleCommonPageState::findFocusController() const
{
    for (SettleTextFieldController* field : {collectionTextFieldController, storedValueTextFieldController,
                                             reduceTextFieldController, discountTextFieldController}) {
        if (field && field->hasFocus.peek()) return field;
    }
    SettleTextFieldController* login = page() ? page()->memberLoginField : nullptr;
    if (login && login->hasFocus.peek()) return login;
    return nullptr;
}

// A wipe-off was chosen for the amount before this edit, so it is dropped as soon as a reduction
// or discount changes. Index and amount go together: otherwise a key would stay marked without
// effect, or an amount would stay without a marked key.
void _SettleCommonPageState::resetMoLing()
{
    selectedMoLingIndex.reset();
    settlementController->wipeZeroAmount = Amount();
    settlementController->updateSettlementInfo(false);
}

// A quick key replaces the whole text instead of adding to it, and the keypad then continues from
// the new value.
void _SettleCommonPageState::setQuickText(SettleTextFieldController* field, const QString& text)
{
    field->text.set(text);
    followField(field);
}

// ---- confirm --------------------------------------------------------------------------

void _SettleCommonPageState::onOkButtonClick()
{
    // While an order is running, further presses are ignored here, whatever the state of the OK
    // key on the screen.
    if (!settlementController || confirming.peek()) return;
    // Paying from stored value needs a member to take it from; a refund skips this check.
    if (!isRefund && settlementController->paymentModeValue() == PaymentMode::storedValue &&
        !(memberController && memberController->isMemberLogin())) {
        ToastMan::show(trKey(QStringLiteral("str_qxdlhy")));
        return;
    }
    // The refusal is a translation key, not a finished text. It is asked for before `confirming`
    // is set, so a refused press leaves the OK key usable.
    if (const std::optional<QString> refusal = settlementController->settleRefusal()) {
        ToastMan::show(trKey(*refusal));
        return;
    }
    // Sign bill confirms on its own page, which covers this one.
    if (!isRefund && paymentModeRow(settlementController->paymentModeValue()).flow == PaymentFlow::ownPage) return;
    // A QCoro task starts running at once, so the flag must be set before createOrder is called.
    // The callback is tied to this state and is dropped if the page is gone when the task ends.
    confirming.set(true);
    QCoro::connect(createOrder(), this, [this] { confirming.set(false); });
}

QCoro::Task<void> _SettleCommonPageState::createOrder()
{
    // Read before the first await: the page may close while the payment runs,
    // and nothing after an await touches it.
    const SettleOrderStarters starters = page()->starters;
    // Copied by value into the coroutine's frame; a reference into the page would dangle once the
    // page closes during the wait.
    const CommonLoadingProxy loading = loadingProxy;
    try {
        if (isRefund) {
            // Without a starter the task simply ends, and the caller's callback frees the OK key
            // again.
            if (!starters.refund) co_return;
            auto refund = starters.refund(loading);
            co_await std::move(refund);
            co_return;
        }
        if (!starters.pay) co_return;
        // Mode and order parameters are read in one go before the wait, so both describe the same
        // state of the settlement.
        const PaymentMode mode = settlementController->paymentModeValue();
        auto payment = starters.pay(mode, settlementController->createOrderParams(), loading);
        co_await std::move(payment);
    } catch (const std::exception& error) {
        // A payment's own failures are toasted by it; this is an order that could not be built.
        MLog::d(QStringLiteral("结算下单失败: ") + QString::fromUtf8(error.what()));
        // The exception ends here, so the task finishes normally and `confirming` is reset.
        ToastMan::show(QString::fromUtf8(error.what()));
    }
}

// ---- drawing ----------------------------------------------------------------------------

QWidget* _SettleCommonPageState::buildAmountWidget(const std::optional<Amount>& amount, const QString& label)
{
    QLabel* caption = settlePageLabel(new QLabel(label), 24, 0xFF666666);
    // A missing amount is drawn as zero, so callers can pass an unset balance or change.
    auto* value = new SettleFittingLabel(amount.value_or(Amount()).toMoneyText(), 0.6);
    settlePageLabel(value, 30, 0xFF222222);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setObjectName(QStringLiteral("settleAmountBoxValue"));
    return new SettleAmountBox(caption, value);
}

// The title is a translation key and also part of the object name, for example
// "settleField_str_shoukuan", so changing the key changes the name too. The text lives in the
// controller and survives a rebuild of this widget.
QWidget* _SettleCommonPageState::buildField(SettleTextFieldController* field, const char* title, bool enable,
                                            const QString& suffix, const QString& hint)
{
    SettleAmountTextFieldOptions options;
    options.title = trKey(QLatin1String(title));
    options.enable = enable;
    options.suffix = suffix;
    options.hintText = hint;
    auto* widget = new SettleAmountTextField(field, options);
    widget->setObjectName(QStringLiteral("settleField_") + QLatin1String(title));
    return widget;
}

QWidget* _SettleCommonPageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    const int margin = qRound(SizeAdapter::width(24));
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(margin);
    // Without a settlement the page stays an empty pane, since everything below reads from it.
    if (!settlementController) return content;

    column->addWidget(buildAmountArea());
    auto* divider = new QWidget();
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFE7E8ED));
    divider->setPalette(palette);
    column->addWidget(divider);
    column->addWidget(buildKeyArea(), 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The detail layer lies over the content, which lives as long as the page.
    SettlementController* s = settlementController;
    // Storing the new watch replaces the one from an earlier build. The layer is a child of the
    // content and goes with it.
    m_detailWatch = showDiscountDetail.listenValue(whileAlive(content, [this, s](QWidget* host, const bool& shown) {
        // Deleted later, not at once: the tap that closes the layer comes from inside it, so its
        // handler is still running at this point.
        if (m_detail) m_detail->deleteLater();
        if (!shown) return;
        auto* detail = new Obx(
            [this, s]() -> QWidget* {
                s->dataVersion.value();
                return SettleCommonWidget::discountAmountDetailInfo(
                    whileAlive(this, [](_SettleCommonPageState* self) { self->showDiscountDetail.set(false); }), s);
            },
            host);
        // The layer is in no layout, so it is given the content's size by hand when it opens.
        detail->setGeometry(host->rect());
        detail->show();
        detail->raise();
        m_detail = detail;
    }));
    return content;
}

QWidget* _SettleCommonPageState::buildAmountArea()
{
    auto* area = new QWidget();
    area->setFixedHeight(qRound(SizeAdapter::width(272)));
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(SizeAdapter::width(24)));
    SettlementController* s = settlementController;

    // The regions below are the page's own widgets: their builders run only
    // while the page is up; the taps they hand on are bound to it.
    // Left: what is paid, the receivable amount and the discounts, rebuilt with the controller.
    row->addWidget(new Obx([this, s]() -> QWidget* {
                       // The amounts are plain members that report no change; reading dataVersion
                       // is what subscribes this card to them.
                       s->dataVersion.value();
                       auto* card = new SettleCard();
                       auto* layout = new QVBoxLayout(card);
                       const int padding = qRound(SizeAdapter::width(24));
                       layout->setContentsMargins(padding, padding, padding, padding);
                       layout->addWidget(settlePageLabel(trKey(QStringLiteral("str_shishoujine")), 24, 0xFF666666));
                       layout->addWidget(SettleCommonWidget::buildPaidAmount(s->paidAmount));
                       layout->addStretch(1);
                       layout->addWidget(SettleCommonWidget::buildOrderTotalAmount(
                           s->totalAmount, trKey(QStringLiteral("str_yinshoujine"))));
                       // The tap only sets the flag; the watch in buildContentWidget opens the
                       // layer.
                       layout->addWidget(SettleCommonWidget::buildDiscountAmount(
                           s->totalDiscountAmount, trKey(QStringLiteral("str_youhuijine")),
                           whileAlive(this, [](_SettleCommonPageState* self) { self->showDiscountDetail.set(true); })));
                       return card;
                   }),
                   376);

    // Right: cash received (or the stored-value amount) with change (or balance), then reduction and discount.
    auto* right = new QWidget();
    auto* rows = new QVBoxLayout(right);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(qRound(SizeAdapter::width(24)));
    rows->addWidget(new Obx([this, s]() -> QWidget* {
        auto* line = new QWidget();
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(qRound(SizeAdapter::width(16)));
        // Only the mode rebuilds the field, so that typing keeps its focus;
        // the box beside it follows the amounts.
        const PaymentMode mode = s->paymentMode.value();
        if (mode == PaymentMode::storedValue) {
            // Disabled, because the amount follows paidAmount and is not typed.
            layout->addWidget(buildField(storedValueTextFieldController, "str_chuzhijine", false), 3);
        } else {
            // Enabled under the same condition under which the collection listener accepts text;
            // the two must stay in step.
            layout->addWidget(buildField(collectionTextFieldController, "str_shoukuan",
                                         paymentModeRow(mode).givesChange && !isRefund),
                              3);
        }
        layout->addWidget(
            new Obx([this, s, mode]() -> QWidget* {
                s->dataVersion.value();
                if (mode == PaymentMode::storedValue) {
                    const MemberInfoBean* member = memberController ? memberController->loggedInMember() : nullptr;
                    std::optional<Amount> balance;
                    // Without a logged-in member, or without a known balance, the value stays
                    // unset and the box shows zero.
                    if (member && member->balance) balance = Amount::fromReal(*member->balance);
                    return buildAmountWidget(balance, trKey(QStringLiteral("str_yuee")));
                }
                return buildAmountWidget(paymentModeRow(mode).givesChange ? s->changeAmount : std::optional<Amount>(),
                                         trKey(QStringLiteral("str_zhaolin")));
            }),
            2);
        return line;
    }));

    auto* second = new QWidget();
    auto* secondLayout = new QHBoxLayout(second);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    secondLayout->setSpacing(qRound(SizeAdapter::width(16)));
    secondLayout->addWidget(buildField(reduceTextFieldController, "str_jianmian", !isRefund), 3);
    auto* discountColumn = new QWidget();
    auto* discountLayout = new QVBoxLayout(discountColumn);
    discountLayout->setContentsMargins(0, 0, 0, 0);
    discountLayout->setSpacing(2);
    // The badge: what the discount text takes off the base.
    discountLayout->addWidget(new Obx([this, s]() -> QWidget* {
        // Two sources are subscribed to: the version for the base amount and the text for the
        // percentage. The peek below reads the text only after that.
        s->dataVersion.value();
        discountTextFieldController->text.value();
        const Amount percent = settleFieldAmount(discountTextFieldController->text.peek()).value_or(Amount(100));
        // The same formula as in onDiscountChanged, so the two must change together. With a base
        // of 80 and the text "75" it gives 80 * 0.25 = 20. A typed reduction leaves the text at
        // 100, and the badge then shows zero.
        const Amount off = s->computeBeforeWholeOrderReduceAndDiscount() *
                           (Amount(1) - percent.divideKeepingTerminating(Amount(100), 5));
        const QString text = QStringLiteral("-") + off.toMoneyText();
        QLabel* badge = settlePageLabel(text, 18, 0xFFFFFFFF);
        badge->setObjectName(QStringLiteral("settleDiscountBadge"));
        badge->setStyleSheet(QStringLiteral("background:#FF4D4F;border-radius:4px;padding:0 6px;"));
        auto* holder = new QWidget();
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        layout->addWidget(badge);
        return holder;
    }));
    discountLayout->addWidget(
        buildField(discountTextFieldController, "str_zhekoum", !isRefund, QStringLiteral("%"), QStringLiteral("0")));
    secondLayout->addWidget(discountColumn, 2);
    rows->addWidget(second);
    // The numbers are stretch factors, not pixels: left and right share the free width as 376 to
    // 546.
    row->addWidget(right, 546);
    return area;
}

QWidget* _SettleCommonPageState::buildKeyArea()
{
    auto* area = new QWidget();
    area->setObjectName(QStringLiteral("settleKeyArea"));
    area->setFixedSize(qRound(SizeAdapter::width(800)), qRound(SizeAdapter::width(400)));
    // Must be set before the next line, because keepFocusOnKeys does nothing to the focus without
    // a key area.
    m_keyArea = area;
    if (SettleTextFieldController* focused = findFocusController()) keepFocusOnKeys(focused);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(SizeAdapter::width(12)));
    SettlementController* s = settlementController;

    auto* moLing = new Obx([this, s]() -> QWidget* {
        s->dataVersion.value();
        // Adds the wipe-off back to get the amount before it: 27.00 paid after wiping 0.50 gives
        // 27.50. Without this, choosing a key would change the base of all the keys.
        const Amount before = s->paidAmount.value_or(Amount()) + s->wipeZeroAmount.value_or(Amount());
        return new SettleMoLingKeyBoard(
            before, selectedMoLingIndex,
            whileAlive(this, [s](_SettleCommonPageState* self, int index, const Amount& wipeOff) {
                if (self->isRefund) return;
                // The index is set before the recalculation, so a redraw it causes already marks
                // the chosen key.
                self->selectedMoLingIndex = index;
                s->wipeZeroAmount = wipeOff;
                s->updateSettlementInfo();
            }));
    });
    moLing->setFixedWidth(qRound(SizeAdapter::width(120)));
    row->addWidget(moLing);

    auto* quick = new Obx([this]() -> QWidget* {
        // Subscribes to the focus of the discount field, so the column swaps between percentages
        // and amounts as that focus changes.
        if (discountFocused.value()) {
            return new SettleDiscountKeyBoard(whileAlive(this, [](_SettleCommonPageState* self, int value) {
                self->setQuickText(self->discountTextFieldController, QString::number(value));
            }));
        }
        return new SettleAmountKeyBoard(whileAlive(this, [](_SettleCommonPageState* self, int value) {
            SettleTextFieldController* field = self->findFocusController();
            // With no field focused the key has no effect. The discount field is left out so that
            // an amount cannot land in it as a percentage.
            if (!field || field == self->discountTextFieldController) return;
            self->setQuickText(field, QString::number(value));
        }));
    });
    quick->setFixedWidth(qRound(SizeAdapter::width(120)));
    row->addWidget(quick);

    row->addWidget(new Obx([this]() -> QWidget* {
                       // The number itself is not used; reading it subscribes the keypad to focus
                       // and text changes.
                       keyBoardVersion.value();
                       const bool busy = confirming.value();
                       NumberKeyBoardOptions options;
                       SettleTextFieldController* field = findFocusController();
                       if (field) {
                           options.limits.maxIntegerDigits = field->maxIntegerPoint;
                           // A field without a decimal limit gets none on the keypad, so it takes
                           // whole numbers only.
                           options.limits.maxDecimals = field->maxDecimalPoint.value_or(0);
                       }
                       // The field is looked up when a key is pressed, not when the keypad was
                       // built, so the text goes to the field focused at that moment. Setting it
                       // runs the field's callbacks, which refresh the keypad.
                       options.onChange =
                           whileAlive(this, [](_SettleCommonPageState* self, const std::optional<QString>& text) {
                               if (self->isRefund) return;
                               if (SettleTextFieldController* focused = self->findFocusController())
                                   focused->text.set(text.value_or(QString()));
                           });
                       options.onConfirm = whileAlive(this, &_SettleCommonPageState::onOkButtonClick);
                       // This widget is replaced on each rebuild, so the text being typed is held
                       // in numberKeyBoardController, which stays with the state.
                       auto* keyboard = new NumberKeyBoardWidget(&numberKeyBoardController, options);
                       keyboard->setObjectName(QStringLiteral("settleKeyBoard"));
                       if (QWidget* ok = keyboard->keyButton(QStringLiteral("OK"))) ok->setEnabled(!busy);
                       return keyboard;
                   }),
                   1);
    return area;
}
