/*
 * Carries a payment or refund from the back end's answer to the closed settlement screen, with the
 * request itself supplied by the subclass for its pay mode. sendAndFinish awaits that request and
 * goes either to onRequestFailed or to onPaySuccess, which gathers the facts of the sale in a
 * PaidSale and passes it through the installed stages. Subclasses also supply the spoken sentence,
 * the dialog's figures and whether this is a refund. The two controllers found by init() are
 * shared by nearly all the methods; they are held in QPointers that turn null when the objects are
 * destroyed, so check them before use, above all after an await.
 */
#include "routes/cashier/settlement/handler/base_payment_handler.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "models/amount.h"
#include "utils/log_util.h"
#include "utils/numer_util.h"

#include <cmath>
#include <exception>
#include <utility>

void BasePaymentHandler::init()
{
    settlementController = Di::find<SettlementController>();
    memberController = Di::find<MemberController>();
}

QCoro::Task<void> BasePaymentHandler::createOrderRequest(SettleMakeOrderParam)
{
    // The base sends nothing and ends at once; a pay mode has to override this to make a payment.
    co_return;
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
    // The order of the arguments matters to the texts: with 88 paid and 12 saved, the discount
    // sentence gets the paid amount first and the saving second, while the plain one gets only the
    // paid amount.
    if (discounted()) {
        const QString key =
            memberLoggedIn() ? QStringLiteral("str_cgzfbdywnjsl") : QStringLiteral("str_cgzfhyyhgdbdywnjsl");
        return trArgs(key, {paid, sentenceAmount(settlementController->totalDiscountAmount)});
    }
    return trArgs(plainKey, {paid});
}

bool BasePaymentHandler::discounted() const
{
    // A missing, zero or negative discount counts as none.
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
    // The overlay goes first, so the message is not shown under it.
    hideLoading();
    try {
        // Rethrowing the stored exception lets the catch clauses sort it by type: an HttpError may
        // bring its own message, while other errors get the general text and leave their details
        // in the log.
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
    // The try covers the request alone. An exception from the steps after payment must not end up
    // in onRequestFailed, which would tell the cashier that a payment already made has failed.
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
    // Stays empty both for a null answer and for one that fromJson cannot read, so the two cases
    // share the exit below.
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

    // The points come before paidSale(), which reads the member's record: the sale handed to the
    // later steps then has the new total.
    if (updatesMemberPoints())
        runPaidStep(QStringLiteral("points"), [&] {
            updateMemberPoints(*order);
            afterMemberPoints();
        });
    // Before the till's cart is emptied: the display keeps the figures paid.
    if (settlementController) settlementController->settlementPaid();
    // Declared outside the step: if paidSale() throws, the stages below still run, with an empty
    // sale.
    PaidSale sale;
    runPaidStep(QStringLiteral("sale"), [&] { sale = paidSale(*order); });
    // A null steps pointer falls back to the program's own set.
    const SaleSteps& installed = steps ? *steps : SaleSteps::active();
    installed.run(SaleStage::voice, sale);
    installed.run(SaleStage::ticket, sale);
    PaySuccessRecord record = RefundSuccessDialogParam{};
    runPaidStep(QStringLiteral("dialog figures"), [&] { record = successRecord(); });
    // Kept before the screen closes: the controller goes with it.
    std::function<void()> doneAction;
    SuccessDialogPresenter presenter;
    if (settlementController) {
        if (isRefundFlow()) doneAction = settlementController->settleInfoParam.refundSuccessCallback;
        presenter = settlementController->successPresenter;
    }
    runPaidStep(QStringLiteral("after payment"), [&] { afterPayment(sale); });

    // With no presenter set, the flow goes straight on to closing the screen.
    if (presenter) {
        RouteFuture shown;
        runPaidStep(QStringLiteral("success dialog"), [&] { shown = presenter(record); });
        co_await shown;
    }

    // Checked again because the controller may have been destroyed while the dialog was awaited.
    // The screen is told to finish only now, so that it stays open behind the dialog.
    if (settlementController) settlementController->settleFinished.set(true);
    if (doneAction) runPaidStep(QStringLiteral("done action"), doneAction);
    co_return true;
}

// Without a settlement the result holds only the order, the member and perhaps a sentence; the
// other fields keep their defaults.
PaidSale BasePaymentHandler::paidSale(const SettleOrderInfoBean& order) const
{
    PaidSale sale;
    sale.order = order;
    sale.printTicket = settlementController && SettlementController::enablePrintTicketSwitch();
    if (memberController && memberController->memberInfo) sale.member = memberController->memberInfo;
    if (settlementController) {
        const SettlementController& settlement = *settlementController;
        const SettleInfoParam& param = settlement.settleInfoParam;
        // Settings the screen was opened without count as a cashier order in retail. The order
        // type also decides in afterPayment whether the recharge notice is sent.
        sale.orderType = param.orderType.value_or(OrderType::cashier);
        sale.industryMode = param.industryMode.value_or(IndustryMode::retail);
        sale.paymentMode = settlement.paymentModeValue();
        sale.refund = settlement.isRefund;
        sale.signer = settlement.signBillPerson;
        if (param.goodsBeans) sale.lines = *param.goodsBeans;
        // A take-out refund's ticket names the delivery fee it gave back:
        // nothing when only part of the order went back.
        if (isRefundFlow() && param.isTakeOutOrder.value_or(false)) sale.sendAmount = param.sendAmount.value_or(0.0);
    }
    // A step of its own inside the caller's "sale" step: if the sentence fails, only the sentence
    // is lost. Without it the exception would leave this method and the tickets would lose the
    // order and its lines too.
    runPaidStep(QStringLiteral("sentence"), [&] { sale.sentence = successSentence(); });
    return sale;
}

void BasePaymentHandler::afterPayment(const PaidSale& sale)
{
    // Without its settlement a payment has no sale to end.
    if (!settlementController) return;
    if (sale.orderType == OrderType::memberRecharge) EventManager::post(MemberRechargeSuccessEvent{});
    const SaleSteps& installed = steps ? *steps : SaleSteps::active();
    installed.run(SaleStage::cart, sale);
    // Logged out after the cart stage and before the order stage, so the cart steps run before
    // this method ends the member's session.
    if (memberController && memberController->isMemberLogin()) memberController->logout();
    installed.run(SaleStage::orders, sale);
}

void BasePaymentHandler::updateMemberPoints(const SettleOrderInfoBean& order)
{
    if (!memberController || !memberController->memberInfo) return;
    // A reference, so the new total is written into the controller's own member record.
    MemberInfoBean& member = *memberController->memberInfo;
    // The old total loses its fraction before the sums are applied: 120.7 points with 15 earned
    // and 100 used give 120 + 15 - 100 = 35. Missing values count as 0.
    const double current = std::floor(member.point.value_or(0.0));
    const int64_t deducted = memberController->deductionPoints.value_or(0);
    member.point = current + double(order.point.value_or(0)) - double(deducted);
}
