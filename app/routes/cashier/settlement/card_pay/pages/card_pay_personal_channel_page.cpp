/*
 * Shows the created order's paid amount beside a drawn card icon and turns the cashier's tap on
 * the confirm button into a receipt confirmation for the back end. open() builds the page from the
 * handler's order and a callback into the handler; the page's state lays it out and, once the back
 * end has accepted the confirmation, calls that callback to finish the sale. Two flags in the
 * state hold back repeated taps while a request is out and after one has succeeded. chooseBank()
 * stands apart from this path: it awaits the bank page in the same pane and hands back its result.
 */
#include "routes/cashier/settlement/card_pay/pages/card_pay_personal_channel_page.h"

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/custom_text_button_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>
#include <optional>
#include <utility>

namespace {

// The settlement screen's payment pane.
constexpr int kCardPayPaneId = 5001;

// Our own drawing of a bank card being swiped.
class CardPaySwipeIcon : public QWidget
{
public:
    CardPaySwipeIcon()
    {
        // No image is loaded under this name; the picture comes from paintEvent.
        setObjectName(QStringLiteral("images/icon_jiesuan_pay_by_card.png"));
        const int side = qRound(SizeAdapter::width(240));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shapes below are given on a canvas of 240 by 240, and s scales them to the real
        // width. With a side of 120, s is 0.5 and the circle's 224 becomes 112 pixels.
        const double s = width() / 240.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFFEEF0FF));
        painter.drawEllipse(QRectF(8 * s, 8 * s, 224 * s, 224 * s));
        // The card, tilted as it goes through the reader.
        painter.save();
        // The origin moves to the card's centre before the rotation, so the card turns about its
        // middle. That is why its shapes use coordinates on both sides of 0, the card itself
        // running from -78 to 78.
        painter.translate(120 * s, 112 * s);
        painter.rotate(-14);
        painter.setBrush(QColor::fromRgba(_CardPayPageState::kAccent));
        painter.drawRoundedRect(QRectF(-78 * s, -50 * s, 156 * s, 100 * s), 12 * s, 12 * s);
        painter.setBrush(QColor::fromRgba(0xFF3B4AC8));
        painter.drawRect(QRectF(-78 * s, -30 * s, 156 * s, 18 * s));
        painter.setBrush(QColor::fromRgba(0xFFFFD25A));
        painter.drawRoundedRect(QRectF(-62 * s, 2 * s, 30 * s, 22 * s), 4 * s, 4 * s);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(-20 * s, 10 * s, 70 * s, 8 * s), 4 * s, 4 * s);
        // Drops the shift and the tilt, so the slot lies level and is measured from the top left
        // corner again. It is painted after the card to hide the card's lower left corner, which
        // reaches down to about 177 while the slot starts at 170.
        painter.restore();
        // The reader's slot.
        painter.setBrush(QColor::fromRgba(0xFF333333));
        painter.drawRoundedRect(QRectF(36 * s, 170 * s, 168 * s, 26 * s), 8 * s, 8 * s);
        painter.setBrush(QColor::fromRgba(0xFF666666));
        painter.drawRect(QRectF(52 * s, 180 * s, 136 * s, 6 * s));
    }
};

}  // namespace
// ---- confirmation page --------------------------------------------------------------------

CardPayPersonalChannelPage::CardPayPersonalChannelPage(std::function<void()> onPaid, SettleOrderInfoBean createdOrder,
                                                       QWidget* parent)
    : BaseNoTitlePage(parent), paymentSuccess(std::move(onPaid)), order(std::move(createdOrder))
{
}

BaseWidgetState* CardPayPersonalChannelPage::getState()
{
    return new _CardPayPersonalChannelPageState();
}

QCoro::Task<std::optional<QString>> CardPayPersonalChannelPage::chooseBank(std::vector<CardPayBankModel> banks)
{
    const QVariant chosen = co_await Nav::to(new CardPayBanksPage(std::move(banks)), kCardPayPaneId);
    // An invalid QVariant means the page closed without a result. A text result goes through
    // unchanged, so the caller has to tell "unSelect" from a bank's name.
    if (!chosen.isValid()) co_return std::nullopt;
    co_return chosen.toString();
}

void CardPayPersonalChannelPage::open(MobilePaymentHandler* paying)
{
    // The order must have been created first: without a handler or its orderInfo no page opens.
    if (!paying || !paying->orderInfo) return;
    auto* page = new CardPayPersonalChannelPage(
        whileAlive(paying, [](MobilePaymentHandler* handler) { handler->paymentSuccess(); }), *paying->orderInfo);
    // The page keeps the handler.
    paying->keepFor(page);
    Nav::to(page, kCardPayPaneId);
}

CardPayPersonalChannelPage* _CardPayPersonalChannelPageState::page() const
{
    return widgetAs<CardPayPersonalChannelPage>();
}

// m_confirming is up from the tap until the answer, m_confirmed from the first success on. A
// failure lowers only m_confirming, so another tap can send again, while after a success the first
// check ends every later call.
QCoro::Task<> _CardPayPersonalChannelPageState::updateOrderPayStatus(int64_t orderId, int64_t point)
{
    // One confirmation per tap: a tap while one is out sends nothing.
    if (m_confirmed || m_confirming) co_return;
    m_confirming = true;
    // A failed confirmation may be tapped again, if the page is still there.
    const auto release = whileAlive(this, [](_CardPayPersonalChannelPageState* self) { self->m_confirming = false; });
    // The callback and the loading proxy are copied before the await, because the page may be
    // destroyed while the request is out and page() must not be used after that.
    const std::function<void()> paid = page()->paymentSuccess;
    const CommonLoadingProxy loading = loadingProxy();
    loading.showLoading();
    // Whether this answer is the first confirmation; none when the page is gone by then.
    std::optional<bool> first;
    try {
        auto confirmation = continueWhileAlive(this, MobileCardPayService::confirmReceipt(orderId, point),
                                               [](_CardPayPersonalChannelPageState* self) {
                                                   self->m_confirming = false;
                                                   // exchange returns the old flag while setting it: on
                                                   // the first success the old value is false, so the
                                                   // result is true; had the flag been up already, the
                                                   // result would be false.
                                                   return std::optional<bool>(!std::exchange(self->m_confirmed, true));
                                               });
        first = co_await std::move(confirmation);
    } catch (const std::exception& error) {
        // Goes through whileAlive because the state itself may be gone by the time the request
        // fails.
        release();
        loading.hideLoading();
        ToastMan::showErrorMessage(error);
        co_return;
    }
    // Of the three outcomes, true completes the sale, false skips it as already done, and none
    // (the page is gone) counts as true.
    loading.hideLoading();
    // The back end has the order as paid now: the sale completes even if the page is gone.
    if (first.value_or(true) && paid) paid();
}

QWidget* _CardPayPersonalChannelPageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height, which centres the content
    // vertically. The row does the same across its width with its own two stretches.
    column->addStretch(1);

    // The row has no parent yet; the widgets put into it become children of content when
    // column->addLayout(row) runs.
    auto* row = new QHBoxLayout();
    row->setSpacing(qRound(SizeAdapter::width(32)));
    row->addStretch(1);
    row->addWidget(new CardPaySwipeIcon());
    auto* amounts = new QVBoxLayout();
    amounts->setSpacing(qRound(SizeAdapter::height(12)));
    amounts->addStretch(1);
    amounts->addWidget(_CardPayPageState::payText(trKey(QStringLiteral("str_shishoujine")), 26, 0xFF999999));
    // What the back end answered for the order, not the settlement's own figure.
    const Amount paid = page()->order.paidAmount ? Amount::fromReal(*page()->order.paidAmount) : Amount();
    // An order without a paid amount shows as zero.
    CommonTextLabel* amount = _CardPayPageState::payText(QStringLiteral("¥") + paid.toMoneyText(), 48, 0xFFFF5A3C, 600);
    amount->setObjectName(QStringLiteral("cardPayAmount"));
    amounts->addWidget(amount);
    amounts->addStretch(1);
    row->addLayout(amounts);
    row->addStretch(1);
    column->addLayout(row);

    column->addSpacing(qRound(SizeAdapter::height(40)));
    column->addWidget(
        _CardPayPageState::payText(trKey(QStringLiteral("str_qskwczf")), 26, 0xFF333333, 500, Qt::AlignHCenter));
    column->addSpacing(qRound(SizeAdapter::height(48)));

    CustomTextButtonWidget confirm;
    confirm.text = trKey(QStringLiteral("str_qrsdkx"));
    confirm.width = 380;
    confirm.height = 60;
    confirm.radius = 8;
    // The order is read from the page at the tap. The returned task is not kept: a QCoro coroutine
    // starts at once and runs on without its Task, so updateOrderPayStatus has to report a failed
    // request itself.
    confirm.onPressed = whileAlive(this, [](_CardPayPersonalChannelPageState* self) {
        const SettleOrderInfoBean& order = self->page()->order;
        self->updateOrderPayStatus(order.id.value_or(0), order.point.value_or(0));
    });
    QWidget* button = confirm.build();
    button->setObjectName(QStringLiteral("cardPayConfirm"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return content;
}
