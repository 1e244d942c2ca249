#include "routes/cashier/settlement/handler/direct_payment_handlers.h"

#include "framework/translations.h"
#include "routes/cashier/common/controller/member_controller.h"
#include "routes/cashier/settlement/service/settle_pay_service.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "utils/amount.h"

namespace {

bool isRechargeSettlement(const SettlementController* settlement)
{
    return settlement && settlement->settleInfoParam.orderType == OrderType::memberRecharge;
}

} // namespace

QCoro::Task<void> DirectPaymentHandler::createOrderRequest(SettleMakeOrderParam request)
{
    showLoading();
    // Tasks made before the co_await: GCC 12 mishandles by-value arguments of
    // a coroutine called inside a co_await expression.
    auto finish = sendAndFinish(sendRequest(std::move(request)));
    co_await std::move(finish);
}

// ---- cash -----------------------------------------------------------------------

QCoro::Task<jsonmap::Json> CashPaymentHandler::sendRequest(SettleMakeOrderParam request)
{
    return SettlePayService::cashPaid(std::move(request));
}

bool CashPaymentHandler::updatesMemberPoints() const
{
    return !isRechargeSettlement(settlementController) && memberLoggedIn();
}

std::optional<QString> CashPaymentHandler::successSentence() const
{
    return saleSentence(QStringLiteral("str_xjzfgxgl"));
}

PaySuccessRecord CashPaymentHandler::successRecord() const
{
    CashPaySuccessDialogParam record;
    record.totalAmount = totalReal();
    record.discountAmount = discountReal();
    record.paidAmount = paidReal();
    if (settlementController) {
        record.collectionAmount = settlementController->collectionAmount.value_or(Amount()).toReal();
        record.changeAmount = settlementController->changeAmount.value_or(Amount()).toReal();
    }
    return record;
}

// ---- stored value -----------------------------------------------------------------

QCoro::Task<jsonmap::Json> MemberPaymentHandler::sendRequest(SettleMakeOrderParam request)
{
    return SettlePayService::balancePaid(std::move(request));
}

void MemberPaymentHandler::afterMemberPoints()
{
    if (!memberController || !memberController->memberInfo || !settlementController) return;
    MemberInfoBean& member = *memberController->memberInfo;
    const Amount balance = member.balance ? Amount::fromReal(*member.balance) : Amount();
    member.balance = (balance - settlementController->paidAmount.value_or(Amount())).toReal();
}

std::optional<QString> MemberPaymentHandler::successSentence() const
{
    if (!settlementController) return std::nullopt;
    const QString paid = sentenceAmount(settlementController->paidAmount);
    if (discounted())
        return trArgs(QStringLiteral("str_cgzfbdywnjsl"), {paid, sentenceAmount(settlementController->totalDiscountAmount)});
    return trArgs(QStringLiteral("str_czzfgxgl"), {paid});
}

PaySuccessRecord MemberPaymentHandler::successRecord() const
{
    StoredValuePaySuccessDialogParam record;
    record.totalAmount = totalReal();
    record.discountAmount = discountReal();
    record.paidAmount = paidReal();
    if (memberController && memberController->memberInfo) record.balance = memberController->memberInfo->balance;
    return record;
}

// ---- sign bill ----------------------------------------------------------------------

QCoro::Task<jsonmap::Json> SignBillPaymentHandler::sendRequest(SettleMakeOrderParam request)
{
    return SettlePayService::creditCashPaid(std::move(request));
}

bool SignBillPaymentHandler::updatesMemberPoints() const
{
    return !isRechargeSettlement(settlementController) && memberLoggedIn();
}

std::optional<QString> SignBillPaymentHandler::successSentence() const
{
    if (!settlementController) return std::nullopt;
    return trArgs(QStringLiteral("str_qdzfgxgl"), {sentenceAmount(settlementController->paidAmount)});
}

PaySuccessRecord SignBillPaymentHandler::successRecord() const
{
    SignBillPaySuccessDialogParam record;
    record.paidAmount = paidReal();
    return record;
}
