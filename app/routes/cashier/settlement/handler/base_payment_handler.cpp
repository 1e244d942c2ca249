#include "routes/cashier/settlement/handler/base_payment_handler.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/settlement/handler/settle_ticket_params.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/setting/speech/speech_tts_handler.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "utils/amount.h"
#include "utils/log_util.h"
#include "utils/numer_util.h"

#include <QStringList>

#include <cmath>
#include <exception>
#include <memory>

namespace {

BasePaymentHandler::SuccessDialogPresenter& successDialogPresenter()
{
    static BasePaymentHandler::SuccessDialogPresenter presenter;
    return presenter;
}

// Runs one step after payment; a failure is only logged.
template <class Step>
void runPaidStep(const char* name, Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("支付后步骤失败 %1: %2").arg(QLatin1String(name), QString::fromUtf8(error.what())));
    } catch (...) {
        MLog::d(QStringLiteral("支付后步骤失败 %1").arg(QLatin1String(name)));
    }
}

// Runs the ticket job and names the printers that did not print: the sale
// stands, but the cashier has to know that the customer got no receipt.
QCoro::Task<> printAndReport(std::shared_ptr<const BaseTicketPrinterService> service)
{
    auto job = service->printJob();
    const PrintJobResult result = co_await std::move(job);
    QStringList failed;
    for (const PrinterPrintOutcome& printer : result.printers)
        if (printer.served() && !printer.complete()) failed << printer.name;
    if (!failed.isEmpty()) ToastMan::show(trArgs(QStringLiteral("str_xpwndy"), {failed.join(QStringLiteral(", "))}));
}

void startTicketJob(std::shared_ptr<const BaseTicketPrinterService> service)
{
    // Not awaited: the steps after payment go on while the printers work.
    [[maybe_unused]] auto job = printAndReport(std::move(service));
}

} // namespace

void BasePaymentHandler::init()
{
    settlementController = Di::find<SettlementController>();
    memberController = Di::find<MemberController>();
}

QCoro::Task<void> BasePaymentHandler::createOrderRequest(SettleMakeOrderParam)
{
    co_return;
}

void BasePaymentHandler::setSuccessDialogPresenter(SuccessDialogPresenter presenter)
{
    successDialogPresenter() = std::move(presenter);
}

RouteFuture BasePaymentHandler::presentSuccessDialog(const PaySuccessRecord& record)
{
    const SuccessDialogPresenter& presenter = successDialogPresenter();
    return presenter ? presenter(record) : RouteFuture();
}

QString BasePaymentHandler::sentenceAmount(const std::optional<Amount>& amount)
{
    return NumberUtil::doubleToString(amount.value_or(Amount()).toReal());
}

bool BasePaymentHandler::updatesMemberPoints() const
{
    return false;
}

std::optional<QString> BasePaymentHandler::saleSentence(const QString& plainKey) const
{
    if (!settlementController) return std::nullopt;
    const QString paid = sentenceAmount(settlementController->paidAmount);
    if (discounted()) {
        const QString key = memberLoggedIn() ? QStringLiteral("str_cgzfbdywnjsl") : QStringLiteral("str_cgzfhyyhgdbdywnjsl");
        return trArgs(key, {paid, sentenceAmount(settlementController->totalDiscountAmount)});
    }
    return trArgs(plainKey, {paid});
}

bool BasePaymentHandler::discounted() const
{
    return settlementController && settlementController->totalDiscountAmount.value_or(Amount()).sign() > 0;
}

bool BasePaymentHandler::memberLoggedIn() const
{
    return memberController && memberController->isMemberLogin();
}

double BasePaymentHandler::paidReal() const
{
    return settlementController ? settlementController->paidAmount.value_or(Amount()).toReal() : 0.0;
}

double BasePaymentHandler::totalReal() const
{
    return settlementController ? settlementController->totalAmount.value_or(Amount()).toReal() : 0.0;
}

double BasePaymentHandler::discountReal() const
{
    return settlementController ? settlementController->totalDiscountAmount.value_or(Amount()).toReal() : 0.0;
}

void BasePaymentHandler::onRequestFailed(const std::exception_ptr& failure) const
{
    hideLoading();
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        MLog::d(QStringLiteral("支付请求失败 = ") + error.toString());
        ToastMan::show(error.message.value_or(trKey(QStringLiteral("str_jiesanshibai"))));
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("支付请求失败 = ") + QString::fromUtf8(error.what()));
        ToastMan::show(trKey(QStringLiteral("str_jiesanshibai")));
    }
}

QCoro::Task<void> BasePaymentHandler::sendAndFinish(QCoro::Task<jsonmap::Json> request)
{
    jsonmap::Json data;
    std::exception_ptr failure;
    try {
        data = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        onRequestFailed(failure);
        co_return;
    }
    auto steps = onPaySuccess(std::move(data));
    co_await std::move(steps);
}

QCoro::Task<bool> BasePaymentHandler::onPaySuccess(jsonmap::Json data)
{
    hideLoading();
    std::optional<SettleOrderInfoBean> order;
    if (!data.is_null()) {
        try {
            order = SettleOrderInfoBean::fromJson(data);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("支付结果无法读取 = ") + QString::fromUtf8(error.what()));
        }
    }
    if (!order) {
        if (!isRefundFlow()) ToastMan::show(trKey(QStringLiteral("str_jiesanshibai")));
        co_return false;
    }

    if (updatesMemberPoints()) runPaidStep("points", [&] {
        updateMemberPoints(*order);
        afterMemberPoints();
    });
    runPaidStep("speech", [&] { SpeechTTSHandler::speech(successSentence()); });
    runPaidStep("ticket", [&] {
        std::optional<double> sendAmount;
        if (isRefundFlow() && settlementController) sendAmount = settlementController->settleInfoParam.sendAmount;
        printTicket(*order, sendAmount);
    });
    PaySuccessRecord record = RefundSuccessDialogParam{};
    runPaidStep("dialog figures", [&] { record = successRecord(); });
    // Kept before the screen closes: the controller goes with it.
    std::function<void()> doneAction;
    if (isRefundFlow() && settlementController) doneAction = settlementController->settleInfoParam.refundSuccessCallback;
    runPaidStep("after payment", [&] { doBusinessAfterOnPaySuccess(); });

    co_await presentSuccessDialog(record);

    if (settlementController) settlementController->settleFinished.set(true);
    if (doneAction) runPaidStep("done action", doneAction);
    co_return true;
}

void BasePaymentHandler::updateMemberPoints(const SettleOrderInfoBean& order)
{
    if (!memberController || !memberController->memberInfo) return;
    MemberInfoBean& member = *memberController->memberInfo;
    const double current = std::floor(member.point.value_or(0.0));
    const int64_t deducted = memberController->deductionPoints.value_or(0);
    member.point = current + double(order.point.value_or(0)) - double(deducted);
}

void BasePaymentHandler::printTicket(const SettleOrderInfoBean& order, std::optional<double> sendAmount)
{
    if (!settlementController || !SettlementController::enablePrintTicketSwitch()) return;
    SettlementController& settlement = *settlementController;
    const OrderType type = settlement.settleInfoParam.orderType.value_or(OrderType::cashier);
    const bool cash = settlement.paymentModeValue() == PaymentMode::cash;
    switch (type) {
    case OrderType::memberRecharge:
        startTicketJob(std::make_shared<MemberRechargeOrderTicketPrinterService>(SettleTicketParams::recharge(order, cash)));
        return;
    case OrderType::refundByGoods:
    case OrderType::refundByOrder:
        startTicketJob(std::make_shared<RefundOrderTicketPrinterService>(SettleTicketParams::refund(order, sendAmount)));
        return;
    default: {
        const bool signBill = settlement.paymentModeValue() == PaymentMode::signBill;
        const MemberInfoBean* member = memberController && memberController->memberInfo ? &*memberController->memberInfo
                                                                                           : nullptr;
        const TicketPrintParam sale = SettleTicketParams::sale(
            order, signBill ? settlement.signBillPerson : std::nullopt, member, cash);
        std::vector<GoodsBean> noLines;
        std::vector<GoodsBean>& lines =
            settlement.settleInfoParam.goodsBeans ? *settlement.settleInfoParam.goodsBeans : noLines;
        startTicketJob(std::make_shared<OrderTicketPrinterService>(sale, SettleTicketParams::kitchen(sale, lines)));
        return;
    }
    }
}

void BasePaymentHandler::doBusinessAfterOnPaySuccess()
{
    if (!settlementController) return;
    const SettleInfoParam& param = settlementController->settleInfoParam;
    const OrderType type = param.orderType.value_or(OrderType::cashier);
    if (type == OrderType::memberRecharge) EventManager::post(MemberRechargeSuccessEvent{});
    if (settlementController->isRefund && type == OrderType::refundByGoods) {
        if (auto* cart = Di::find<ShopCartForRetailController>()) cart->clean();
    }
    if (type == OrderType::cashier) {
        // A restaurant sale ends its table's cart, which the table board owns.
        if (param.industryMode.value_or(IndustryMode::retail) == IndustryMode::retail) {
            if (auto* cart = Di::find<ShopCartForRetailController>()) cart->clean();
        }
    }
    if (memberController && memberController->isMemberLogin()) memberController->logout();
    if (auto* orders = Di::find<OfflineOrderController>()) orders->raise();
}
