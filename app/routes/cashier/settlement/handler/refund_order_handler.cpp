/*
 * Checks a return against what was paid, sends the refund and remembers the amount for the order.
 * createRefundOrder is the entry: refundRefusal may stop it with a toast, buildRefundParam fills
 * the request from the settlement, and bookRefund wraps the call so that a successful refund is
 * added to RefundedOrders. The next refund of the same order reads that total again in
 * refundRefusal. The record lives in memory, so it covers the refunds of the running program.
 */
#include "routes/cashier/settlement/handler/refund_order_handler.h"

#include "common/global.h"
#include "enums/order_codes.h"
#include "enums/pay_way_codes.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/settlement/service/settle_pay_service.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "models/amount.h"
#include "utils/date_util.h"

#include "framework/dependency_container.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// What this till has refunded of each returned order while it runs. Each
// refund is checked against the order's paid amount less these, so partial
// refunds of one order never add up to more than it was paid.
struct RefundedOrders
{
    // Keyed by the original order number; the value is the sum refunded so far.
    std::map<std::string, Amount> amounts;

    static RefundedOrders& instance()
    {
        // Registered at first use, so later handlers find the same record through the container.
        if (!Di::isRegistered<RefundedOrders>()) Di::put(new RefundedOrders(), true);
        return *Di::find<RefundedOrders>();
    }
};

// Zero for an order not refunded yet and for a return without an order number, which cannot be
// tracked.
Amount refundedBefore(const std::optional<std::string>& orderNo)
{
    if (!orderNo || orderNo->empty()) return Amount();
    const auto& amounts = RefundedOrders::instance().amounts;
    const auto it = amounts.find(*orderNo);
    return it == amounts.end() ? Amount() : it->second;
}

// Awaits the refund request and books it to its order once the back end took it.
QCoro::Task<jsonmap::Json> bookRefund(QCoro::Task<jsonmap::Json> request, std::optional<std::string> orderNo,
                                      Amount amount)
{
    // If the request throws, the line below is skipped and the amount stays available for another
    // try.
    jsonmap::Json answer = co_await std::move(request);
    // operator[] starts a new order at a default Amount, so first and later refunds are added the
    // same way.
    if (orderNo && !orderNo->empty()) RefundedOrders::instance().amounts[*orderNo] += amount;
    co_return answer;
}

}  // namespace

// Empty when there is no settlement or it has no goods, so the request then carries no lines.
std::vector<RefundDetailsEntity> RefundOrderHandler::getRefundGoodsList() const
{
    std::vector<RefundDetailsEntity> lines;
    if (!settlementController || !settlementController->settleInfoParam.goodsBeans) return lines;
    for (const GoodsBean& line : *settlementController->settleInfoParam.goodsBeans)
        lines.push_back(OrderInfoConvert::convertGoodsBean2RefundDetailsEntity(line));
    return lines;
}

// Needs a settlement, as it dereferences the controller unchecked; createRefundOrder tests that
// first.
RefundSettleMakeOrderParam RefundOrderHandler::buildRefundParam() const
{
    const SettleInfoParam& param = settlementController->settleInfoParam;
    const bool takeOut = param.isTakeOutOrder.value_or(false);
    RefundSettleMakeOrderParam request;
    request.hqId = Global::getHqId().value_or(0);
    request.shopId = Global::getShopId();
    request.orderType = OrderRecordType::sale;
    request.userId = Global::getUserId();
    request.originalOrderNo = param.originalOrderNo;
    request.macNo = Global::getDeviceIdWithBase64Encode().toStdString();
    request.createTime = DateUtil::getNowDateStr().toStdString();
    request.refundAmount = param.refundAmount;
    request.refundDetails = getRefundGoodsList();
    request.memberDiscount = 0.0;
    // Take-out orders carry their own flag for a refund the original way. For other orders it
    // follows from the chosen refund type.
    request.isOriginalRefund =
        takeOut ? param.isOriginalRefund.value_or(false) : param.refundType == RefundType::originalWay;
    request.originalAmount = param.originalAmount;
    request.paySoft = param.paySoft;
    // The member id is sent for take-out orders alone.
    if (takeOut) request.memberId = param.memberId;
    if (param.saleManInfo) {
        request.salesmanId = param.saleManInfo->id;
        request.salesman = param.saleManInfo->assistantStaff;
    }
    request.orderSource = OrderSource::till;
    request.refundType = param.refundType;
    request.payWay = param.originalPayWay;
    return request;
}

// Gives the text of the first rule broken, or none if the refund may be sent. Needs a settlement,
// like buildRefundParam.
std::optional<QString> RefundOrderHandler::refundRefusal() const
{
    const SettleInfoParam& param = settlementController->settleInfoParam;
    const Amount refund = GoodsCommonHandler::amountOf(param.refundAmount);
    if (refund.sign() < 0) return trKey(QStringLiteral("str_tkjebnwfs"));
    // Counts earlier refunds in: of an order paid 100.00 with 30.00 given back, 80.00 is refused
    // as 110.00, while 70.00 passes because equality is allowed. Without an original amount this
    // test is left out.
    if (param.originalAmount &&
        refund + refundedBefore(param.originalOrderNo) > Amount::fromReal(*param.originalAmount))
        return trKey(QStringLiteral("str_tkjebndyddsfje"));
    Amount lines;
    if (param.goodsBeans) {
        for (const GoodsBean& line : *param.goodsBeans) {
            const Amount amount = line.sumPrice ? Amount::fromNumber(*line.sumPrice) : Amount();
            // Tested line by line, since a negative line could otherwise hide behind a larger
            // positive one in the sum.
            if (amount.sign() < 0) return trKey(QStringLiteral("str_tkjebnwfs"));
            // A line gives back at most its paid unit price for each piece or
            // kilogram returned: the exact product, at the precision the order's
            // records keep (0.856 kg at 6.98 paid 5.97488, not 5.97), or that
            // product to the cent, as goods returned at the till give back each
            // weighed line in cents (0.333 kg at 12.99 gives back 4.33).
            if (line.refundPrice && line.number) {
                const Amount paid = *line.refundPrice * *line.number;
                // The larger of the exact and the rounded product is the limit, so rounding up
                // does not refuse a line and rounding down does not cut one short.
                if (amount > std::max(paid, paid.roundedMoney())) return trKey(QStringLiteral("str_tkjebndyddsfje"));
            }
            lines += amount;
        }
    }
    // Lines of 4.33 and 5.97 add up to 10.30, so a refund of 10.00 is refused. A refund above the
    // sum of its lines passes here.
    if (lines > refund) return trKey(QStringLiteral("str_tkjebndyddsfje"));
    return std::nullopt;
}

QCoro::Task<void> RefundOrderHandler::createRefundOrder()
{
    if (!settlementController) co_return;
    // Checked before the loading overlay is shown, so a refusal leaves just the toast.
    if (const std::optional<QString> refusal = refundRefusal()) {
        ToastMan::show(*refusal);
        co_return;
    }
    RefundSettleMakeOrderParam request = buildRefundParam();
    // Amount and order number are copied out first, because the request is moved into the refund
    // call below.
    const Amount amount = GoodsCommonHandler::amountOf(request.refundAmount);
    const std::optional<std::string> orderNo = request.originalOrderNo;
    showLoading();
    // The booking wraps the service call, so it is done before sendAndFinish gets the answer and
    // goes on with it.
    auto refunding = bookRefund(SettlePayService::refund(std::move(request)), orderNo, amount);
    auto finish = sendAndFinish(std::move(refunding));
    co_await std::move(finish);
}

std::optional<QString> RefundOrderHandler::successSentence() const
{
    if (!settlementController) return std::nullopt;
    return trArgs(QStringLiteral("str_cgwnthqthxy"), {sentenceAmount(settlementController->paidAmount)});
}

PaySuccessRecord RefundOrderHandler::successRecord() const
{
    RefundSuccessDialogParam record;
    record.totalAmount = totalReal();
    // A refund reports no discount, whatever the settlement holds.
    record.discountAmount = 0.0;
    record.paidAmount = paidReal();
    return record;
}
