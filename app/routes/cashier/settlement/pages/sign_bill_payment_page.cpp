/*
 * Shows the amount to sign for, lets the cashier pick a signer and sends the order to be signed.
 * The state finds the settlement controller first, and the signers are queried once the page has
 * been built. The chosen signer lives in the controller, not in the page, so the selector label
 * and the order read the same value. Whether the list is open is page state, and each change of
 * either one is followed by onRefreshState, since the content is built from their current values.
 * Failures of the query and refusals of the order end in a message and leave the page open.
 */
#include "routes/cashier/settlement/pages/sign_bill_payment_page.h"

#include "enums/pay_way_codes.h"
#include "framework/dependency_container.h"
#include "framework/request_step.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "framework/ui/rebuild_host.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/settlement/handler/direct_payment_handlers.h"
#include "routes/cashier/settlement/service/settle_pay_service.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_text_button_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <qcoro/qcorotask.h>

namespace {

// A small chevron, up or down.
class SignBillArrow : public QWidget
{
public:
    // The direction is fixed for the widget's life; the page builds a new arrow on each build from
    // showSignBillPersonList.
    explicit SignBillArrow(bool up) : m_up(up) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pen and points scale with the widget: at 24 by 24 the stroke is 2.88 wide and the down
        // chevron runs from (4.8, 9.12) through (12, 15.84) to (19.2, 9.12).
        painter.setPen(QPen(QColor::fromRgba(0xFF8B95AA), width() * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double w = width();
        const double h = height();
        const QPointF down[] = {{w * 0.2, h * 0.38}, {w * 0.5, h * 0.66}, {w * 0.8, h * 0.38}};
        const QPointF up[] = {{w * 0.2, h * 0.62}, {w * 0.5, h * 0.34}, {w * 0.8, h * 0.62}};
        painter.drawPolyline(m_up ? up : down, 3);
    }

private:
    bool m_up;
};

// Closes the signer list on a tap that no control of the page takes.
class SignBillSurface : public QWidget
{
public:
    explicit SignBillSurface(std::function<void()> onTap) : m_onTap(std::move(onTap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (m_onTap) m_onTap();
    }
    // The press has to be accepted too: QWidget ignores it by default, and Qt would then offer it
    // to the parent, so the release would not arrive here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void()> m_onTap;
};

// The signers; none when the query failed (its message shown).
QCoro::Task<std::optional<std::vector<SignBillPersonBean>>> loadSignBillPersons()
{
    try {
        co_return co_await SettlePayService::signBillPersons();
    } catch (...) {
        RequestStep::reportFailure(QStringLiteral("查询签单人"));
    }
    co_return std::nullopt;
}

// The frame of the signer selector.
class SignBillSelectorFrame : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(0xFFD9DCE6), 1));
        painter.setBrush(Qt::white);
        // A pen one pixel wide is centred on its path, so the rectangle is pulled in by half a
        // pixel on each side; otherwise the outer half of the border would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), SizeAdapter::width(6),
                                SizeAdapter::width(6));
    }
};

// Owns the handler for the whole payment: as a coroutine parameter it lives in this frame until
// the awaited task has ended. Were it left in createOrder, it would be destroyed there while the
// payment was still running.
QCoro::Task<void> paySignBill(std::unique_ptr<SignBillPaymentHandler> handler, SettleMakeOrderParam request)
{
    auto payment = handler->createOrderRequest(std::move(request));
    co_await std::move(payment);
}

}  // namespace

BaseWidgetState* SignBillPaymentPage::getState()
{
    return new _SignBillPaymentPageState();
}

void _SignBillPaymentPageState::initState()
{
    BaseNoTitlePageState::initState();
    settlementController = Di::find<SettlementController>();
    // Without a controller the page stays usable but bare: there is no watch, buildContentWidget
    // returns an empty surface, and choose and createOrder leave the order alone.
    if (!settlementController) return;
    // Removes the page's own route, found through its widget, instead of popping whatever is on
    // top. The mounted check comes first because the route is looked up through the widget.
    m_modeWatch = settlementController->paymentMode.listen(whileAlive(this, [](_SignBillPaymentPageState* self) {
        if (!self->mounted()) return;
        Route* route = Route::of(self->widget());
        if (route && route->navigator()) route->navigator()->removeRoute(route);
    }));
}

void _SignBillPaymentPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    doQuery();
}

void _SignBillPaymentPageState::dispose()
{
    // Cancelled before the base class tears the state down, so a change of the pay mode during
    // disposal finds no listener.
    m_modeWatch.cancel();
    m_dataWatch.cancel();
    BaseNoTitlePageState::dispose();
}

void _SignBillPaymentPageState::doQuery()
{
    showLoading();
    // Passing this as the context ties the callback to the state: if the state is gone when the
    // answer comes, QCoro does not run it.
    QCoro::connect(loadSignBillPersons(), this, [this](std::optional<std::vector<SignBillPersonBean>> persons) {
        hideLoading();
        // After a failed query the list keeps what it held before, which is nothing on the first
        // load; an empty answer does replace it.
        if (persons) signBillPersonList = std::move(*persons);
        onRefreshState();
    });
}

void _SignBillPaymentPageState::choose(const SignBillPersonBean& person)
{
    // The signer is copied into the controller before the refresh, because person may refer to the
    // copy held by the tapped row, and that row belongs to the content being rebuilt.
    if (settlementController) settlementController->signBillPerson = person;
    showSignBillPersonList = false;
    onRefreshState();
}

void _SignBillPaymentPageState::toggleList()
{
    showSignBillPersonList = !showSignBillPersonList;
    onRefreshState();
}

// Checks first, then builds the request, then pays. Each early return comes before paying is set,
// so after a refusal the cashier can correct the matter and press confirm again.
void _SignBillPaymentPageState::createOrder()
{
    // While a payment is under way a second tap on confirm does nothing, so one order is not sent
    // twice.
    if (!settlementController || paying) return;
    if (!settlementController->signBillPerson) {
        ToastMan::show(trKey(QStringLiteral("str_qxzqdr")));
        return;
    }
    // An engaged result is the translation key of the reason; an empty one lets the order go on.
    if (const std::optional<QString> refusal = settlementController->settleRefusal()) {
        ToastMan::show(trKey(*refusal));
        return;
    }
    SettleMakeOrderParam request;
    // createOrderParams can throw when the parameters cannot be made; its text is shown as it
    // stands, without translation, and nothing is sent.
    try {
        request = settlementController->createOrderParams();
    } catch (const std::exception& error) {
        ToastMan::show(QString::fromUtf8(error.what()));
        return;
    }
    // Set after createOrderParams, whose result replaces the whole request. The signer's presence
    // was checked above, so the access is valid.
    request.creditId = settlementController->signBillPerson->id;
    // The member is added only when the controller exists, a login is active and the record is
    // there; otherwise the request keeps what createOrderParams put in.
    if (auto* member = Di::find<MemberController>(); member && member->isMemberLogin() && member->memberInfo) {
        request.memberId = member->memberInfo->id;
        request.customerPhone = std::string();
    }
    // The back end takes a sign-bill order with pay way 0.
    request.payWay = PayWay::none;
    auto handler = std::make_unique<SignBillPaymentHandler>();
    handler->loadingProxy = loadingProxy();
    handler->init();
    // Set before the task is started, because a QCoro task runs at once up to its first
    // suspension. If it ended there and the flag were set afterwards, the page would stay blocked.
    paying = true;
    QCoro::connect(paySignBill(std::move(handler), std::move(request)), this, [this] { paying = false; });
}

QWidget* _SignBillPaymentPageState::buildPersonList()
{
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("signBillPersonList"));
    // The list lies over the confirm button, so it paints an opaque white ground; without it the
    // button could show through.
    list->setAutoFillBackground(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, Qt::white);
    list->setPalette(palette);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const SignBillPersonBean& person : signBillPersonList) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        const int pad = roundPx(SizeAdapter::width(20));
        layout->setContentsMargins(pad, 0, pad, 0);
        layout->addWidget(CommonText::of(QString::fromStdString(person.name.value_or("")), 22,
                                         QColor::fromRgba(0xFF222222), {.maxLines = 1}));
        layout->addStretch(1);
        layout->addWidget(CommonText::of(QString::fromStdString(person.phone.value_or("")), 22,
                                         QColor::fromRgba(0xFF8B95AA), {.maxLines = 1}));
        auto* tap = new CustomClickWidget(
            row, {.height = 64, .onTapCallback = whileAlive(this, [person](_SignBillPaymentPageState* self) {
                                    self->choose(person);
                                })});
        tap->setObjectName(QStringLiteral("signBillPerson"));
        rows->addWidget(tap);
        auto* line = new QWidget;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background:#EEF0F5;"));
        rows->addWidget(line);
    }
    // Takes up the spare height, so a short list keeps its rows together at the top.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::StyledPanel);
    // Lets the list grow to the width and height of the scroll area; otherwise it would stay at
    // its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    return scroll;
}

QWidget* _SignBillPaymentPageState::buildContentWidget(QWidget*)
{
    // The surface reports each tap that reaches it, so the check for an open list is needed:
    // toggleList alone would open a closed list on a tap on empty space.
    auto* surface = new SignBillSurface(whileAlive(this, [](_SignBillPaymentPageState* self) {
        if (self->showSignBillPersonList) self->toggleList();
    }));
    auto* column = new QVBoxLayout(surface);
    const int margin = roundPx(SizeAdapter::width(60));
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(roundPx(SizeAdapter::width(16)));
    if (!settlementController) return surface;
    SettlementController* s = settlementController;

    column->addWidget(new Obx([s]() -> QWidget* {
        // The value itself is not used; reading it inside the builder ties the amount to
        // dataVersion, so the Obx builds the text again when the version changes. A missing
        // paidAmount is shown as a default Amount.
        s->dataVersion.value();
        auto* amount = CommonText::of(QStringLiteral("¥") + s->paidAmount.value_or(Amount()).toMoneyText(), 56,
                                      QColor::fromRgba(0xFF222222), {.maxLines = 1, .textAlign = Qt::AlignHCenter});
        amount->setObjectName(QStringLiteral("signBillAmount"));
        return amount;
    }));
    column->addWidget(CommonText::of(trKey(QStringLiteral("str_shishoujine")), 22, QColor::fromRgba(0xFF8B95AA),
                                     {.maxLines = 1, .textAlign = Qt::AlignHCenter}));
    column->addSpacing(roundPx(SizeAdapter::width(24)));

    auto* selector = new SignBillSelectorFrame;
    auto* selectorLayout = new QHBoxLayout(selector);
    selectorLayout->setContentsMargins(roundPx(SizeAdapter::width(20)), 0, roundPx(SizeAdapter::width(20)), 0);
    // Read once per build, so label text and colour agree: the signer's name in dark, or the
    // prompt in grey. A signer chosen earlier shows up again when the page is reopened with the
    // same controller.
    const bool chosen = s->signBillPerson.has_value();
    auto* label = CommonText::of(
        chosen ? QString::fromStdString(s->signBillPerson->name.value_or("")) : trKey(QStringLiteral("str_xzqdr")), 24,
        chosen ? QColor::fromRgba(0xFF222222) : QColor::fromRgba(0xFFA8B1C8), {.maxLines = 1});
    label->setObjectName(QStringLiteral("signBillSelectorText"));
    selectorLayout->addWidget(label, 1);
    auto* arrow = new SignBillArrow(showSignBillPersonList);
    // The arrow gives no size hint of its own and draws from its width and height, so it needs a
    // fixed size to be visible in the layout.
    arrow->setFixedSize(roundPx(SizeAdapter::width(24)), roundPx(SizeAdapter::width(24)));
    selectorLayout->addWidget(arrow);
    auto* selectorTap = new CustomClickWidget(
        selector, {.height = 72, .onTapCallback = whileAlive(this, &_SignBillPaymentPageState::toggleList)});
    selectorTap->setObjectName(QStringLiteral("signBillSelector"));
    column->addWidget(selectorTap);

    // Confirm button and list share one grid cell, so opening the list covers the button and does
    // not push it down.
    auto* below = new QWidget;
    auto* stack = new QGridLayout(below);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* confirmColumn = new QWidget;
    auto* confirmLayout = new QVBoxLayout(confirmColumn);
    confirmLayout->setContentsMargins(0, roundPx(SizeAdapter::width(40)), 0, 0);
    CustomTextButtonWidget confirm;
    confirm.height = 72;
    confirm.radius = 8;
    confirm.text = trKey(QStringLiteral("str_quedingqiandan"));
    confirm.textSize = 26;
    confirm.onPressed = whileAlive(this, &_SignBillPaymentPageState::createOrder);
    QWidget* confirmButton = confirm.build();
    confirmButton->setObjectName(QStringLiteral("signBillConfirm"));
    confirmLayout->addWidget(confirmButton);
    confirmLayout->addStretch(1);
    stack->addWidget(confirmColumn, 0, 0);
    // Added after the button: among sibling widgets Qt draws the later one on top, and it also
    // gets the taps first.
    if (showSignBillPersonList) stack->addWidget(buildPersonList(), 0, 0);
    // The only item with a stretch factor, so it takes the height that is left and the list
    // scrolls within it.
    column->addWidget(below, 1);
    return surface;
}
