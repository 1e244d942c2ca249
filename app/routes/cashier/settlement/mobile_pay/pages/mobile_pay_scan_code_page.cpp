/*
 * Shows the payment page in the settlement's pay pane and connects it to the flow that does the
 * requests. open() wraps the handler in callbacks bound to its lifetime and keeps it for the page;
 * initState builds the flow from those callbacks, keeps the handler for the flow too, and opens it
 * with the shop's configuration. Scanned text and the cashier's confirm button are passed on to
 * the flow. dispose() closes the flow without deleting it, as its last check may outlast the page.
 */
#include "routes/cashier/settlement/mobile_pay/pages/mobile_pay_scan_code_page.h"

#include "framework/common_loading.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"
#include "routes/cashier/settlement/mobile_pay/pages/pay_pane_page_watch.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "widgets/raw_keyboard_text_field.h"
#include "widgets/text_field_controller.h"
#include "widgets/focus_node.h"
#include "models/amount.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_text_button_widget.h"
#include "widgets/show_alert_dialog.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The settlement screen's payment pane.
constexpr int kSettlePayPaneId = 5001;

// Our own drawing of "scan the customer's code": a code in a scanning frame
// with the scan line across it.
class MobilePayScanIcon : public QWidget
{
public:
    MobilePayScanIcon()
    {
        setObjectName(QStringLiteral("images/icon_scan_qr_code.png"));
        const int side = qRound(SizeAdapter::width(290));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Coordinates below are on a 290-unit square: at a width of 145 pixels s is 0.5, and a
        // 58-unit bracket arm becomes 29 pixels.
        const double s = width() / 290.0;
        const QColor accent = QColor::fromRgba(0xFF6C7DFF);
        const QColor ink = QColor::fromRgba(0xFF333333);

        // Corner brackets of the scanning frame.
        QPen frame(accent, 10 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(frame);
        // The frame is symmetrical, 18 units from each edge: 290 - 18 = 272.
        const double a = 18 * s, b = 272 * s, arm = 58 * s;
        painter.drawPolyline(QPolygonF({{a, a + arm}, {a, a}, {a + arm, a}}));
        painter.drawPolyline(QPolygonF({{b - arm, a}, {b, a}, {b, a + arm}}));
        painter.drawPolyline(QPolygonF({{a, b - arm}, {a, b}, {a + arm, b}}));
        painter.drawPolyline(QPolygonF({{b - arm, b}, {b, b}, {b, b - arm}}));

        // The code: three finder squares and a scatter of modules.
        painter.setPen(Qt::NoPen);
        // Each finder is three nested squares sharing a centre. The white one is inset by 9, as
        // (56 - 38) / 2, and the inner one by 17, as (56 - 22) / 2, which leaves a dark ring 9
        // units wide and a white one 8 wide.
        const auto finder = [&](double x, double y) {
            painter.setBrush(ink);
            painter.drawRect(QRectF(x * s, y * s, 56 * s, 56 * s));
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF((x + 9) * s, (y + 9) * s, 38 * s, 38 * s));
            painter.setBrush(ink);
            painter.drawRect(QRectF((x + 17) * s, (y + 17) * s, 22 * s, 22 * s));
        };
        finder(60, 60);
        finder(174, 60);
        finder(60, 174);
        painter.setBrush(ink);
        // Top-left corners in the same units. With a side of 14 they keep clear of the finders,
        // which cover 60 to 116 and 174 to 230; the lower right corner has no finder and takes
        // modules instead.
        static const int modules[][2] = {{130, 62},  {146, 78},  {130, 94},  {146, 126}, {62, 130},
                                         {94, 130},  {126, 146}, {158, 130}, {190, 130}, {214, 146},
                                         {174, 174}, {206, 174}, {190, 190}, {222, 206}, {174, 214},
                                         {206, 222}, {130, 174}, {146, 206}, {130, 222}};
        for (const auto& m : modules) painter.drawRect(QRectF(m[0] * s, m[1] * s, 14 * s, 14 * s));

        // The scan line.
        QLinearGradient line(QPointF(40 * s, 0), QPointF(250 * s, 0));
        // The ends use the accent's own red, green and blue with zero alpha, so the line fades out
        // without shifting in colour.
        line.setColorAt(0, QColor(108, 125, 255, 0));
        line.setColorAt(0.5, accent);
        line.setColorAt(1, QColor(108, 125, 255, 0));
        painter.setBrush(line);
        // Painted last to lie over the modules. Its middle is at 141 + 4 = 145, half of 290, and
        // its 210 units match the gradient's run from 40 to 250.
        painter.drawRoundedRect(QRectF(40 * s, 141 * s, 210 * s, 8 * s), 4 * s, 4 * s);
    }
};

// One centred line of the page in design units.
CommonTextLabel* mobilePayText(const QString& text, int size, QRgb color, int weight = 400)
{
    CommonTextOptions options;
    options.fontWeight = weight;
    options.maxLines = 1;
    options.textAlign = Qt::AlignHCenter;
    return CommonText::of(text, size, QColor::fromRgba(color), options);
}

}  // namespace

MobilePayScanCodePage::MobilePayScanCodePage(MobilePayScanCodeHandler payHandler, SettleOrderInfoBean createdOrder,
                                             QWidget* parent)
    : BaseNoTitlePage(parent), handler(std::move(payHandler)), order(std::move(createdOrder))
{
}

BaseWidgetState* MobilePayScanCodePage::getState()
{
    return new _MobilePayScanCodePageState();
}

void MobilePayScanCodePage::open(MobilePaymentHandler* handler)
{
    // The order must be stored in the handler before this is called; without one no page opens.
    if (!handler || !handler->orderInfo) return;
    MobilePayScanCodeHandler pageHandler;
    // Runs only while the handler is there; the page and its flow keep it.
    pageHandler.paymentSuccess = whileAlive(handler, [](MobilePaymentHandler* paying) { paying->paymentSuccess(); });
    // This overlay does not belong to the page, so the flow's last check can still show it once
    // the page has gone.
    pageHandler.screenLoading = CommonLoadingProxy([] { CommonLoading::show(); }, [] { CommonLoading::dismiss(); });
    pageHandler.keepFor =
        whileAlive(handler, [](MobilePaymentHandler* paying, QObject* holder) { paying->keepFor(holder); });
    // The page gets its own copy of the order, so a later change to the handler's orderInfo does
    // not reach it.
    auto* page = new MobilePayScanCodePage(std::move(pageHandler), *handler->orderInfo);
    // Has to happen while the request that created the order still counts as the handler's work.
    // When that request ends with no holder registered, the handler deletes itself.
    handler->keepFor(page);
    Nav::to(page, kSettlePayPaneId);
}

MobilePayScanCodePage* _MobilePayScanCodePageState::page() const
{
    return widgetAs<MobilePayScanCodePage>();
}

void _MobilePayScanCodePageState::initState()
{
    BaseNoTitlePageState::initState();
    settlementController = Di::find<SettlementController>();
    // Member changes stay blocked while the page is up; dispose() allows them again, so the two
    // calls must stay paired.
    if (settlementController) settlementController->memberChangeEnabled.set(false);
    textFieldController = new TextFieldController(this);
    textFieldController->initFocus();

    SettlementController* settlement = settlementController.data();
    MobilePayScanCodeFlow::Actions actions;
    actions.loading = loadingProxy();
    actions.screenLoading = page()->handler.screenLoading;
    actions.paid = page()->handler.paymentSuccess;
    // Bound to this state: a charge that fails after the page has gone raises no dialog from here.
    actions.customerCodeFailed = whileAlive(this, &_MobilePayScanCodePageState::showPaymentFailDialog);
    actions.sendMessage2SubScreen =
        whileAlive(settlement, [](SettlementController* live, const SettlementController::SubScreenArgs& args) {
            live->sendMessage2SubScreen(args);
        });
    // Closed in dispose; it goes by itself once its last requests have answered.
    flow = new MobilePayScanCodeFlow(page()->order, std::move(actions));
    // Its last look at the pay status may confirm the payment after the page went.
    if (page()->handler.keepFor) page()->handler.keepFor(flow);

    // The settlement's own configuration service comes first, then the shared lookup. With
    // neither, the flow opens without a configuration: no code is announced and the confirm button
    // is left out.
    const MobilePayConfigurationService* configurationService =
        settlement ? settlement->mobilePayConfigurationService : nullptr;
    if (!configurationService) configurationService = SettlementServices::findMobilePayConfiguration();
    // Must run before the content is built, because it sets merchantCodeOk, which
    // buildContentWidget reads to decide on the confirm button.
    flow->open(configurationService ? configurationService->mobilePayConfigurationBean : std::nullopt);

    if (settlement) m_payModeWatch = closeOnPayModeChange(this, *settlement);
}

void _MobilePayScanCodePageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    // A scanner types like a keyboard, so its keys reach the field only while that has the focus;
    // this waits until the field has been built.
    textFieldController->focusNode->requestFocus();
}

void _MobilePayScanCodePageState::dispose()
{
    m_payModeWatch.cancel();
    // Closed before the overlay is tidied up, since close() itself hides the overlay of a charge
    // being checked. The flow is not deleted here: it goes once its requests have ended.
    if (flow) flow->close();
    // Covers an overlay still up for another reason, such as a request for the official code that
    // has not been answered.
    if (isShowLoading) hideLoading(true);
    if (settlementController) settlementController->memberChangeEnabled.set(true);
    BaseNoTitlePageState::dispose();
}

// ---- steps ------------------------------------------------------------------------

void _MobilePayScanCodePageState::_queryQrCodeUrl(int64_t orderId)
{
    // The returned task is dropped here and in the calls below that return one. The work runs on
    // by itself, and the flow counts it so as not to be deleted underneath it.
    flow->_queryQrCodeUrl(orderId);
}

void _MobilePayScanCodePageState::startQueryPaymentResultLoopTask()
{
    flow->startQueryPaymentResultLoopTask();
}

void _MobilePayScanCodePageState::executeDelayTask()
{
    flow->executeDelayTask();
}

void _MobilePayScanCodePageState::queryOrderPaymentStatus()
{
    flow->queryOrderPaymentStatus();
}

void _MobilePayScanCodePageState::queryOrderDetail()
{
    flow->queryOrderDetail();
}

void _MobilePayScanCodePageState::updateOrderPayStatus(int64_t orderId, int64_t point)
{
    flow->updateOrderPayStatus(orderId, point);
}

void _MobilePayScanCodePageState::businessScanConsumerQrCodePay(const QString& code)
{
    flow->businessScanConsumerQrCodePay(code);
}

void _MobilePayScanCodePageState::onScannerEnter()
{
    const QString code = textFieldController->text.value_or(QString());
    // Emptied before the charge starts, so that the next scan begins afresh: without this,
    // scanning A and then B would submit AB. It also means that a code the flow turns down, for
    // instance during a running charge, has to be scanned again.
    textFieldController->text = QString();
    if (code.isEmpty()) return;
    businessScanConsumerQrCodePay(code);
}

void _MobilePayScanCodePageState::showPaymentFailDialog()
{
    auto* dialog =
        new ShowAlertDialog(trKey(QStringLiteral("str_ddzfsbqcxjs")), {trKey(QStringLiteral("str_queren"))},
                            whileAlive(settlementController.data(), [](SettlementController* live, int index) {
                                // The dialog has one button, index 0, and pressing it ends the
                                // settlement. The callback hangs on the settlement controller and
                                // not on the page, so it still works if the page goes while the
                                // dialog is open.
                                if (index == 0) live->settleFinished.set(true);
                            }));
    // Falls back to the root when the page is no longer mounted and has no context to offer.
    CommonDialogHandler::showCommonConfirmDialog(mounted() ? context() : Nav::root(), dialog);
}

// ---- screen -----------------------------------------------------------------------

QWidget* _MobilePayScanCodePageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Together with the stretch at the end this centres the content vertically.
    column->addStretch(1);

    // The scanner field: it takes the keys the scanner types, and shows nothing.
    RawKeyboardTextFieldOptions options;
    options.look.hintText = trKey(QStringLiteral("str_qsmgkfkm"));
    // The field is one unit in size and transparent but not hidden, because Qt gives no keyboard
    // focus to a hidden widget and the scanner's keys would be lost.
    options.look.height = 1;
    options.look.width = 1;
    options.look.backgroundColor = Qt::transparent;
    options.look.borderColor = Qt::transparent;
    options.look.focusBorderColor = Qt::transparent;
    // Shares textFieldController with the rest of the state: onBuildFinish focuses it through its
    // focus node, and onScannerEnter reads and clears its text.
    auto* scanner = new RawKeyboardTextField(textFieldController,
                                             whileAlive(this, &_MobilePayScanCodePageState::onScannerEnter), options);
    scanner->setObjectName(QStringLiteral("mobilePayScanner"));
    auto* invisible = new QGraphicsOpacityEffect(scanner);
    // Makes everything the field paints invisible, including anything the transparent colours
    // above do not cover, such as the hint text.
    invisible->setOpacity(0);
    scanner->setGraphicsEffect(invisible);
    column->addWidget(scanner, 0, Qt::AlignHCenter);

    // Taken from the settlement and not from the order, at the time of building; without a
    // controller a zero amount is shown.
    const Amount paid = settlementController ? settlementController->paidAmount.value_or(Amount()) : Amount();
    CommonTextLabel* amount = mobilePayText(QStringLiteral("¥") + paid.toMoneyText(), 48, 0xFFFF5A3C, 600);
    amount->setObjectName(QStringLiteral("mobilePayAmount"));
    column->addWidget(amount);
    column->addSpacing(qRound(SizeAdapter::height(8)));
    column->addWidget(mobilePayText(trKey(QStringLiteral("str_shishoujine")), 24, 0xFF999999));
    column->addSpacing(qRound(SizeAdapter::height(36)));
    column->addWidget(new MobilePayScanIcon(), 0, Qt::AlignHCenter);
    column->addSpacing(qRound(SizeAdapter::height(28)));
    column->addWidget(mobilePayText(trKey(QStringLiteral("str_smgkewmwcsy")), 26, 0xFF333333, 500));

    // Offered only when the shop's own code is in use and at least one code image is configured,
    // as the cashier's word is then what confirms the payment.
    if (flow && flow->merchantCodeOk) {
        column->addSpacing(qRound(SizeAdapter::height(48)));
        CustomTextButtonWidget button;
        button.text = trKey(QStringLiteral("str_ysdgkkx"));
        button.width = 380;
        button.height = 60;
        button.radius = 8;
        button.onPressed = whileAlive(this, [](_MobilePayScanCodePageState* self) {
            // The order is read from the flow at the moment of the tap. Repeated taps need no
            // guard here: updateOrderPayStatus drops them while a confirmation is out or once the
            // payment is confirmed.
            if (!self->flow) return;
            const SettleOrderInfoBean& order = self->flow->order();
            self->updateOrderPayStatus(order.id.value_or(0), order.point.value_or(0));
        });
        QWidget* confirm = button.build();
        confirm->setObjectName(QStringLiteral("mobilePayConfirm"));
        column->addWidget(confirm, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return content;
}
