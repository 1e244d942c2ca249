/*
 * Puts the settlement card on a route over the selling page and runs it until that route is
 * removed. The state first creates the SettlementController and registers it in Di, then builds
 * the menu, the nested payment pane and the member column, and once they stand it opens the
 * sign-bill page if the mode asks for it and starts the back-end queries. A choice in the menu is
 * checked by the controller, applied, and followed by a rebuild that shows it. A tap beside the
 * card, Escape, a finished payment and a changed cart end in the same close(), which takes effect
 * once.
 */
#include "routes/cashier/settlement/pages/settlement_main_page.h"

#include "framework/before_input.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/navigator.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/rebuild_host.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/settlement/card_pay/pages/card_pay_personal_channel_page.h"
#include "routes/cashier/settlement/dialog/pay_success_dialogs.h"
#include "routes/cashier/settlement/handler/payment_handler_factory.h"
#include "routes/cashier/settlement/mobile_pay/pages/mobile_pay_scan_code_page.h"
#include "routes/cashier/settlement/pages/sign_bill_payment_page.h"
#include "routes/cashier/settlement/pages/settle_common_page.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/settlement/widget/settle_member_widgets.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"
#include "utils/log_util.h"
#include "widgets/common_text.h"
#include "widgets/custom_switch.h"
#include "widgets/tab_bar_item.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <array>
#include <functional>

#include <qcoro/qcorotask.h>

namespace {

// buildSettleInfo creates the pane's navigator under this id and openSignBillPage pushes to it.
// Both must use the same value, or the page would not land inside the card.
constexpr int kPaymentPaneId = 5001;

// The dimmed layer over the window; a tap on it (beside the card) runs onTap.
class SettleDimLayer : public QWidget
{
public:
    explicit SettleDimLayer(std::function<void()> onTap) : m_onTap(std::move(onTap)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Alpha 128 of 255 darkens by about half. The route is not opaque, so the selling page
        // still shows through.
        painter.fillRect(rect(), QColor(0, 0, 0, 128));
    }
    // Accepting the press keeps it from going on to the parent widget and makes Qt deliver the
    // matching release here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // The tap counts on release and only inside the layer, so a press dragged out of it is
        // dropped. A press that began on the card is released to the card and never gets here.
        if (m_onTap && rect().contains(event->position().toPoint())) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Escape closes the screen as a tap beside the card does, wherever the focus
// lies in the window (an amount field or the member's field, which take every
// other key, or nothing at all), and only when such a tap would reach the
// screen: nothing lies over it (a dialog, the loading overlay).
class SettleEscapeKey : public QObject
{
public:
    // The page is the parent and therefore the owner: the filter is deleted with it, so the caller
    // keeps no pointer.
    SettleEscapeKey(QWidget* page, std::function<void()> onEscape)
        : QObject(page), m_page(page), m_onEscape(std::move(onEscape))
    {
        // A filter on the application sees a key before the widget it is meant for, so a focused
        // field cannot swallow Escape first.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape together with a modifier such as Shift is left to its normal handling.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        // Qt also sends key events to window objects that are not widgets; the cast lets those
        // pass, so one key press is acted on only at the widget.
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || !m_page || target->window() != m_page->window() || !reachesScreen()) return false;
        // A held key closes nothing by its repeats, so an Escape still down from an earlier step
        // does not run on into this screen. The repeats are consumed all the same.
        if (!key->isAutoRepeat() && m_onEscape) m_onEscape();
        return true;
    }

private:
    bool reachesScreen() const
    {
        const Route* route = Route::of(m_page);
        // The page must be on the topmost route and not already on its way out; a dialog pushed
        // above it makes its route no longer current.
        if (!route || !route->isCurrent() || Route::isLeaving(m_page)) return false;
        // Walks up the parents to the nearest AppFrame, whose overlay slot alone decides: only the
        // loading kind blocks the key.
        for (QWidget* up = m_page->parentWidget(); up; up = up->parentWidget())
            if (auto* frame = qobject_cast<AppFrame*>(up))
                return frame->overlay()->kind() != OverlaySlot::Kind::loading;
        // With no AppFrame above the page, the route checks are all that count.
        return true;
    }

    QPointer<QWidget> m_page;
    std::function<void()> m_onEscape;
};

// The white card; taps that no control inside takes stop here.
class SettleMainCard : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect(), SizeAdapter::width(8), SizeAdapter::width(8));
    }
    // Mouse events that are not accepted go on to the parent, here the dim layer, whose release
    // handler would close the screen.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

QWidget* settleSwitchRow(const char* labelKey, bool value, std::function<void(bool)> onChanged, const char* name)
{
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(roundPx(SizeAdapter::width(6)));
    column->addWidget(
        CommonText::of(trKey(QLatin1String(labelKey)), 16, Qt::white, {.maxLines = 2, .textAlign = Qt::AlignHCenter}));
    auto* toggle = new CustomSwitch(value, std::move(onChanged));
    toggle->setObjectName(QLatin1String(name));
    column->addWidget(toggle, 0, Qt::AlignHCenter);
    return row;
}

// The number plate drawn by the back end replaces the cart's; none keeps no plate.
QCoro::Task<void> queryNumberPlate(SettlementController* settlement)
{
    // Each early return leaves the plate as the controller has it; only an answer from the back
    // end changes it.
    if (!settlement) co_return;
    // A settlement without an order type is treated as a cashier sale and so still gets a plate.
    const OrderType type = settlement->settleInfoParam.orderType.value_or(OrderType::cashier);
    if (type != OrderType::cashier && type != OrderType::consumeTimesCard) co_return;
    NumberPlateService* plates = SettlementServices::findNumberPlates();
    if (!plates || !plates->numberPlateStatusBean) co_return;
    const NumberPlateStatusBean& status = *plates->numberPlateStatusBean;
    // A missing enable flag counts as off, and a missing plate type is unequal to 1, so both end
    // here.
    if (!status.enableNumberPlate.value_or(false) || status.numberPlateType != 1) co_return;
    // The result is written through the callback's self. The plain settlement pointer is not used
    // after the wait, since the controller may have gone by then.
    auto generated = continueWhileAlive(
        settlement, plates->autoGenerateNumberPlate(),
        [](SettlementController* self, std::optional<QString> plate) { self->numberPlate = std::move(plate); });
    co_await std::move(generated);
}

QCoro::Task<void> queryMobilePayConfiguration()
{
    MobilePayConfigurationService* service = SettlementServices::findMobilePayConfiguration();
    // A configuration already held by the service is reused, so opening the screen again does not
    // ask for it again.
    if (!service || service->mobilePayConfigurationBean) co_return;
    co_await service->queryConfiguration();
}

QCoro::Task<void> settleScreenQueries(SettlementController* settlement)
{
    // QCoro tasks start running when called, so both requests are under way before the first wait.
    // With answers after 300 ms and 500 ms this takes about 500 ms, not 800.
    auto plate = queryNumberPlate(settlement);
    auto mobile = queryMobilePayConfiguration();
    co_await std::move(plate);
    co_await std::move(mobile);
}

// Mobile and card payments collect the money on their own page in the payment pane.
QCoro::Task<void> startSettlementPayment(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading)
{
    // The handlers receive their pages as function pointers; the task that comes back is passed on
    // as it is, with no coroutine of its own here.
    PayPages pages;
    pages.showMobile = &MobilePayScanCodePage::open;
    pages.showCard = &CardPayPersonalChannelPage::open;
    pages.chooseBank = &CardPayPersonalChannelPage::chooseBank;
    return PaymentHandlerFactory::pay(mode, std::move(request), std::move(loading), std::move(pages));
}

}  // namespace

SettlementMainPage::SettlementMainPage(SettleInfoParam param, std::optional<DeskModel> desk, SettledCart settled,
                                       QWidget* parent)
    : BaseNoTitlePage(parent), settleInfoParam(std::move(param)), deskModel(std::move(desk)), cart(std::move(settled))
{
}

BaseWidgetState* SettlementMainPage::getState()
{
    return new _SettlementMainPageState();
}

RouteFuture SettlementMainPage::open(SettleInfoParam settleInfoParam, std::optional<DeskModel> deskModel,
                                     SettledCart cart)
{
    RouteOptions options;
    options.opaque = false;
    options.transition = RouteTransition::fade;
    options.durationMs = 200;
    options.settings = RouteSettings(QStringLiteral("SettlementMainPage"));
    // No pane id is given, unlike in openSignBillPage, so the route goes on the window's navigator
    // and covers the whole window.
    return Nav::to(new SettlementMainPage(std::move(settleInfoParam), std::move(deskModel), std::move(cart)),
                   std::nullopt, options);
}

void _SettlementMainPageState::initState()
{
    BaseNoTitlePageState::initState();
    auto* page = widgetAs<SettlementMainPage>();
    auto* controller =
        new SettlementController(page->deskModel, page->settleInfoParam, page->cart, Di::find<MemberController>());
    // A refusal from init is only shown; the controller is still registered and the screen still
    // opens.
    if (const std::optional<QString> refusal = controller->init()) ToastMan::show(*refusal);
    // Drawn over the whole window: a mobile payment confirmed after the screen
    // closed still shows it.
    controller->successPresenter = &BasePaySuccessDialog::show;
    // Registered only after init and the success presenter are in place, so whoever looks it up
    // finds it ready. The member is a QPointer, hence the null checks before its later uses.
    settlementController = Di::put(controller);

    // Made once here and not during a build, so a refresh keeps the same controller. The member
    // column and the amount page both work with this one.
    memberLoginTextFieldController = new SettleTextFieldController(std::nullopt, std::nullopt, std::nullopt, this);
    memberLoginTextFieldController->initFocus();
    new SettleEscapeKey(page, whileAlive(this, &_SettlementMainPageState::close));

    // Closed from the event loop, not inside the notification that asks for it.
    m_finishedWatch =
        settlementController->settleFinished.listen(whileAlive(this, &_SettlementMainPageState::closeLater));
    // A sale whose goods activities changed on the back end is settled again
    // from the re-priced cart: the selling screen raises the flag. (Only the
    // live cart notifies.)
    if (page->cart.live()) {
        // The callback holds its own copy of the cart and need not reach back into the page.
        const SettledCart cart = page->cart;
        m_activityWatch = cart.activityChanged->listenValue(
            whileAlive(this, [cart](_SettlementMainPageState* self, const bool& changed) {
                // Lowering the flag below is itself a change of the watched value; this test makes
                // the handler ignore it. The cart is checked again because it may have ended since
                // the watch was set.
                if (!changed || !cart.live()) return;
                // Takes the flag down so that raising it for a later settlement is a change again.
                cart.activityChanged->set(false);
                self->closeLater();
            }));
    }
}

void _SettlementMainPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    // Done after the build because the pane's navigator has to exist before a page can be pushed
    // into it. The amount page then lies beneath the sign-bill page.
    if (settlementController && paymentModeRow(settlementController->paymentModeValue()).flow == PaymentFlow::ownPage)
        openSignBillPage();
    doQuery();
}

void _SettlementMainPageState::dispose()
{
    // The watches go first, so nothing the controller announces while it is being torn down can
    // ask for a close.
    m_finishedWatch.cancel();
    m_activityWatch.cancel();
    // The display's settlement panel goes away with the screen.
    if (settlementController) settlementController->hideFromSubScreen();
    BaseNoTitlePageState::dispose();
}

void _SettlementMainPageState::doQuery()
{
    // Shown before the queries start, because they may finish at once and hide it again. With this
    // as the context, the callback does not run after the state is gone.
    showLoading();
    QCoro::connect(settleScreenQueries(settlementController), this, [this] { hideLoading(); });
}

void _SettlementMainPageState::close()
{
    // Several triggers can ask to close, and a second tap may come during the 200 ms fade. The
    // flag is never reset, so the route is removed once.
    if (m_closing || !mounted()) return;
    m_closing = true;
    Route* route = Route::of(widget());
    // Removes this very route instead of popping the top one, so a dialog lying above it stays
    // open.
    if (route && route->navigator()) route->navigator()->removeRoute(route);
}

void _SettlementMainPageState::closeLater()
{
    // On a later turn, or before a tap or key that comes sooner: a confirm
    // tapped right behind the success dialog's button meets the selling page,
    // never this screen of a sale already paid (it would send it again).
    BeforeInput::post(this, [this] { close(); });
}

void _SettlementMainPageState::openSignBillPage()
{
    RouteOptions options;
    options.transition = RouteTransition::none;
    Nav::to(new SignBillPaymentPage(), kPaymentPaneId, options);
}

bool _SettlementMainPageState::setupPayMode(PaymentMode mode)
{
    if (!settlementController) return false;
    // A refused mode changes nothing: the controller keeps its mode, the menu its selection, and
    // the caller must not open a page.
    if (const std::optional<QString> refusal = settlementController->payModeRefusal(mode)) {
        ToastMan::show(*refusal);
        return false;
    }
    settlementController->setupPaymentMode(mode);
    // Rebuilds the content, which moves the menu's highlight to the new mode.
    onRefreshState();
    return true;
}

QWidget* _SettlementMainPageState::buildMenuWidget()
{
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("settleMenu"));
    menu->setFixedWidth(roundPx(SizeAdapter::width(128)));
    // A plain QWidget does not paint its palette's window colour unless this is on.
    menu->setAutoFillBackground(true);
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF2B2C3C));
    menu->setPalette(palette);
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(0, roundPx(SizeAdapter::width(20)), 0, roundPx(SizeAdapter::width(24)));
    column->setSpacing(0);
    // Without a controller the menu stays an empty dark column, so the card keeps its layout.
    if (!settlementController) return menu;

    struct Entry
    {
        PaymentMode mode;
        const char* selected;
        const char* normal;
    };
    // The menu's order; every mode once (checked below), named by its row.
    static constexpr std::array<Entry, EnumUtil<PaymentMode>::count> entries = {{
        {PaymentMode::mobile, "images/icon_phone_selectde.png", "images/icon_phone_normal.png"},
        {PaymentMode::cash, "images/icon_cash_selectde.png", "images/icon_cash_normal.png"},
        {PaymentMode::storedValue, "images/icon_chuzhi_selectde.png", "images/icon_chuzhi_normal.png"},
        {PaymentMode::card, "images/icon_select_card.png", "images/icon_default_card.png"},
        {PaymentMode::signBill, "images/icon_qiandan_selectde.png", "images/icon_qiandan_normal.png"},
    }};
    static_assert(
        [] {
            for (const PaymentMode mode : EnumUtil<PaymentMode>::values()) {
                int found = 0;
                // A missing row would be zero-filled and could pass for a real mode; the image
                // test keeps it from counting. A sixth mode without a row is thus found 0 times,
                // and the build stops.
                for (const Entry& entry : entries) found += entry.mode == mode && entry.selected && entry.normal;
                if (found != 1) return false;
            }
            return true;
        }(),
        "every PaymentMode needs its place in the settlement's mode menu");
    const PaymentMode current = settlementController->paymentModeValue();
    // However many modes there are, each shows whole above the switches.
    auto* modes = new SettleTabBarColumn;
    modes->setObjectName(QStringLiteral("settleModes"));
    for (const Entry& entry : entries) {
        const PaymentMode mode = entry.mode;
        auto* item = new SettleTabBarItem(QLatin1String(entry.selected), QLatin1String(entry.normal),
                                          trKey(QLatin1String(paymentModeRow(mode).textKey)), mode == current,
                                          whileAlive(this, [mode](_SettlementMainPageState* self) {
                                              if (!self->settlementController) return;
                                              // Tapping the current mode does nothing; otherwise a
                                              // mode with its own page would push that page a
                                              // second time.
                                              if (self->settlementController->paymentModeValue() == mode) return;
                                              if (!self->setupPayMode(mode)) return;
                                              if (paymentModeRow(mode).flow == PaymentFlow::ownPage)
                                                  self->openSignBillPage();
                                          }));
        item->setObjectName(QStringLiteral("settleMode_") + enumName(mode));
        modes->addItem(item);
    }
    column->addWidget(modes, 1);
    // The switch state is read and written through static functions, so it is not tied to this
    // settlement. Each change is stored first and then the menu is rebuilt from it.
    column->addWidget(settleSwitchRow("str_biaoqiandayin", SettlementController::enablePrintLabelSwitch(),
                                      whileAlive(this,
                                                 [](_SettlementMainPageState* self, bool on) {
                                                     SettlementController::updatePrintLabelSwitch(on);
                                                     self->onRefreshState();
                                                 }),
                                      "settleLabelSwitch"));
    column->addSpacing(roundPx(SizeAdapter::width(20)));
    column->addWidget(settleSwitchRow("str_xiaopiaodayin", SettlementController::enablePrintTicketSwitch(),
                                      whileAlive(this,
                                                 [](_SettlementMainPageState* self, bool on) {
                                                     SettlementController::updatePrintTicketSwitch(on);
                                                     self->onRefreshState();
                                                 }),
                                      "settleTicketSwitch"));
    return menu;
}

QWidget* _SettlementMainPageState::buildSettleInfo()
{
    // The builder captures a copy of the pointer, not the state itself.
    SettleTextFieldController* login = memberLoginTextFieldController;
    // The builder supplies the pane's first page; the sign-bill page is pushed above it.
    return Nav::nested(kPaymentPaneId, [login]() -> QWidget* {
        SettleOrderStarters starters;
        starters.pay = &startSettlementPayment;
        starters.refund = &PaymentHandlerFactory::refund;
        return new SettleCommonPage(login, starters);
    });
}

QWidget* _SettlementMainPageState::buildMemberInfo()
{
    auto* member = Di::find<MemberController>();
    SettleTextFieldController* login = memberLoginTextFieldController;
    // Reading the login flag inside Obx is what swaps the two widgets when a member logs in or
    // out. The flag alone is not enough: without memberInfo the login widget stays.
    auto* area = new Obx([member, login]() -> QWidget* {
        if (member && member->memberLoginFlag.value() && member->memberInfo) return new MemberInfoWidget();
        return new MemberLoginWidget(login);
    });
    area->setObjectName(QStringLiteral("settleMemberArea"));
    area->setFixedWidth(roundPx(SizeAdapter::width(330)));
    return area;
}

QWidget* _SettlementMainPageState::buildContentWidget(QWidget*)
{
    auto* layer = new SettleDimLayer(whileAlive(this, &_SettlementMainPageState::close));
    layer->setObjectName(QStringLiteral("settleLayer"));
    auto* outer = new QVBoxLayout(layer);
    outer->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below centre the card vertically.
    outer->addStretch(1);
    auto* card = new SettleMainCard;
    card->setObjectName(QStringLiteral("settleCard"));
    // Before scaling, the menu takes 128 and the member column 330 of the 1458, which leaves 1000
    // for the payment pane.
    card->setFixedSize(roundPx(SizeAdapter::width(1458)), roundPx(SizeAdapter::width(752)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildMenuWidget());
    row->addWidget(buildSettleInfo(), 1);
    row->addWidget(buildMemberInfo());
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return layer;
}
