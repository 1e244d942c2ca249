/*
 * Runs an order that one back-end call both creates and settles. createOrderRequest drives it: it
 * asks earlierOrder about a try left in doubt, sends through the sendRequest of the pay mode, then
 * hands the answer to onPaySuccess or the exception to onRequestFailed. The list of tries in doubt
 * is shared by all handlers, because each confirm gets a new handler while the settlement stays
 * the same. A try must be entered there before the next confirm and removed once its outcome is
 * known, or a later confirm would search for an order that is already dealt with.
 */
#include "routes/cashier/settlement/handler/direct_payment_handlers.h"

#include "framework/translations.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "utils/date_util.h"
#include "utils/log_util.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/settlement/service/settle_pay_service.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "models/amount.h"

#include <QDateTime>
#include <QPointer>

#include <exception>
#include <vector>

namespace {

// False without a settlement as well, so the callers then decide on the member login alone.
bool isRechargeSettlement(const SettlementController* settlement)
{
    return settlement && settlement->settleInfoParam.orderType == OrderType::memberRecharge;
}

// The settlements whose last order request may have made an order, with the
// time of the first such try.
struct TryInDoubt
{
    // Becomes null when the controller is destroyed, so an entry cannot match a new controller
    // that happens to get the same address.
    QPointer<SettlementController> settlement;
    QDateTime firstTry;
};

// A function-local static, built at first use and kept until the program ends, so it outlives the
// handler that added an entry.
std::vector<TryInDoubt>& triesInDoubt()
{
    static std::vector<TryInDoubt> tries;
    return tries;
}

// Returns a pointer into the vector. It holds just until the list next changes, so callers copy
// what they need before they await or add entries.
TryInDoubt* tryInDoubtOf(const SettlementController* settlement)
{
    auto& tries = triesInDoubt();
    // Closed screens leave null entries behind.
    std::erase_if(tries, [](const TryInDoubt& entry) { return entry.settlement.isNull(); });
    for (TryInDoubt& entry : tries)
        if (settlement && entry.settlement == settlement) return &entry;
    return nullptr;
}

// Drops the entry of this settlement together with those of closed screens. With a null settlement
// just the latter go.
void forgetTryInDoubt(const SettlementController* settlement)
{
    std::erase_if(triesInDoubt(),
                  [&](const TryInDoubt& entry) { return entry.settlement.isNull() || entry.settlement == settlement; });
}

}  // namespace

QCoro::Task<void> DirectPaymentHandler::createOrderRequest(SettleMakeOrderParam request)
{
    showLoading();
    // The screen may close while a request is awaited. The QPointer then reads null, and no try is
    // recorded for it.
    const QPointer<SettlementController> settlement = settlementController;
    const TryInDoubt* doubt = looksForEarlierTry() ? tryInDoubtOf(settlement) : nullptr;
    // Copied out of the entry, since the pointer may dangle after an await. A first try takes the
    // time before sending, so an order made by it cannot be older than this by the till's clock.
    const QDateTime thisTry = doubt ? doubt->firstTry : DateUtil::now();
    if (doubt) {
        std::optional<jsonmap::Json> earlier;
        try {
            // The lookup takes the request by reference. It lives in this coroutine's frame and is
            // moved from just later, at the send.
            auto lookup = earlierOrder(request);
            earlier = co_await std::move(lookup);
        } catch (...) {
            // Nothing is known of the earlier try: nothing is sent.
            onRequestFailed(std::current_exception());
            co_return;
        }
        // The earlier order stands in for the answer of a new request, so the steps after payment
        // run once and nothing is sent twice.
        if (earlier) {
            forgetTryInDoubt(settlement);
            auto steps = onPaySuccess(std::move(*earlier));
            co_await std::move(steps);
            co_return;
        }
    }

    jsonmap::Json data;
    std::exception_ptr failure;
    try {
        auto send = sendRequest(std::move(request));
        data = co_await std::move(send);
    } catch (const HttpError& error) {
        failure = std::current_exception();
        // An HTTP error that may have left an order behind puts the settlement in doubt. One that
        // surely did not, or a closed screen, clears it, so the next confirm sends directly.
        if (looksForEarlierTry() && settlement && SettlePayService::mayHaveBeenDone(error)) {
            // An existing entry keeps its first time. If tries at 10:00 and 10:05 both go
            // unanswered, the third confirm still searches from 10:00 and can find either order.
            if (!tryInDoubtOf(settlement)) triesInDoubt().push_back({settlement, thisTry});
        } else {
            forgetTryInDoubt(settlement);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        onRequestFailed(failure);
        co_return;
    }
    forgetTryInDoubt(settlement);
    auto steps = onPaySuccess(std::move(data));
    co_await std::move(steps);
}

QCoro::Task<std::optional<jsonmap::Json>> DirectPaymentHandler::earlierOrder(const SettleMakeOrderParam& request)
{
    const TryInDoubt* doubt = tryInDoubtOf(settlementController);
    // Without an entry there is no time to search from, and the caller sends the order.
    if (!doubt) co_return std::nullopt;
    auto lookup = SettlePayService::findOrderOfEarlierTry(request, doubt->firstTry);
    std::optional<jsonmap::Json> order = co_await std::move(lookup);
    if (!order) {
        MLog::d(QStringLiteral("未找到上次提交的订单，重新提交"));
        co_return std::nullopt;
    }
    // A missing or non-integer isPay counts as 0, that is unpaid, so an unclear answer does not
    // complete the sale by itself.
    const int64_t isPay =
        order->contains("isPay") && (*order)["isPay"].is_number_integer() ? (*order)["isPay"].get<int64_t>() : 0;
    const bool numbered = order->contains("orderNo") && (*order)["orderNo"].is_string();
    MLog::d(QStringLiteral("找到上次提交的订单 %1，已支付：%2")
                .arg(numbered ? QString::fromStdString((*order)["orderNo"].get<std::string>()) : QString(),
                     QString::number(isPay)));
    if (isPay == 1) co_return order;
    // An unpaid order is taken over just where the pay mode allows it and the order has an integer
    // id to confirm. Otherwise the empty result makes the caller send the order.
    if (!confirmsUnpaidEarlierOrder() || !order->contains("id") || !(*order)["id"].is_number_integer()) {
        co_return std::nullopt;
    }
    const int64_t point =
        order->contains("point") && (*order)["point"].is_number_integer() ? (*order)["point"].get<int64_t>() : 0;
    // If the confirmation throws, the exception reaches the first catch of createOrderRequest and
    // nothing is sent. Once it has passed, isPay is set in the local copy so that the later steps
    // see a paid order.
    auto confirmation = MobileCardPayService::confirmReceipt((*order)["id"].get<int64_t>(), point);
    co_await std::move(confirmation);
    (*order)["isPay"] = 1;
    co_return order;
}

// ---- cash -----------------------------------------------------------------------

QCoro::Task<jsonmap::Json> CashPaymentHandler::sendRequest(SettleMakeOrderParam request)
{
    return SettlePayService::cashPaid(std::move(request));
}

// A recharge settlement updates no points here, and neither does a sale without a logged-in
// member.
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
    // Collected and change amounts that are not set fall back to a default Amount.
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

// Lowers the balance held at the till by the paid amount without asking the back end: 100.00 less
// 30.50 leaves 69.50. The subtraction is done in Amount and turned back into a real at the end.
// successRecord reads the same field, so the balance it reports depends on whether this step has
// run.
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
    // A discounted sale gets the sentence with two amounts, paid and saved; others name the paid
    // amount alone.
    if (discounted())
        return trArgs(QStringLiteral("str_cgzfbdywnjsl"),
                      {paid, sentenceAmount(settlementController->totalDiscountAmount)});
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

// Follows the same rule as cash.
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
    // Carries the paid amount alone, without the total and discount that the cash and stored-value
    // records have.
    SignBillPaySuccessDialogParam record;
    record.paidAmount = paidReal();
    return record;
}
