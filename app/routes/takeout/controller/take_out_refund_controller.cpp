/*
 * Turns a take-out order into refundable lines and derives the quantity, amount, request params
 * and ticket of a refund from the marks and counts set on them. The constructor fixes the money
 * share, then builds the lines and records their full quantity, against which a refund is later
 * judged whole or partial. Edits change refundLines and notify the page through changed. The
 * amount, the params and the ticket are worked out anew from the selected lines at each call, so
 * they agree only while no edit falls between the calls. Both requests share m_acting, so either
 * one blocks the other.
 */
#include "routes/takeout/controller/take_out_refund_controller.h"

#include "enums/goods_codes.h"
#include "enums/order_codes.h"
#include "enums/take_out_codes.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "common/global.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_answer.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "routes/takeout/service/take_out_service.h"
#include "utils/date_util.h"

namespace {

// The cut loses less than 0.00001 of the share, so on goods priced 100 the result is off by less
// than 0.001 before it is rounded to the cent.
constexpr int kRefundFoldDecimals = 5;

// A missing amount counts as zero, so the sums here need no null checks.
Amount refundAmountOf(const std::optional<double>& value)
{
    return Amount::fromReal(value.value_or(0.0));
}

// A line whose mark was never set counts as not selected, which is why actionOrderGoodsList marks
// each line itself.
bool refundLineSelected(const TakeOutCommodityVOS& line)
{
    return line.refundSelected.value_or(false);
}

// Expects a line from getSelectedRefundGoodsList: its count is then the quantity going back, not
// the quantity sold. price stays the price sold at, while refundPrice is its money share: 12.50 at
// a share of 0.9 gives 11.25.
RefundDetailsEntity refundDetailOf(const TakeOutCommodityVOS& line)
{
    RefundDetailsEntity detail;
    detail.refundCount = line.count;
    detail.totalPrice = line.totalPrice;
    detail.price = line.price;
    detail.refundPrice = line.refundUnitPrice;
    detail.name = line.commodityName;
    detail.specification = line.specification;
    detail.commodityId = line.id;
    detail.barcode = line.barcode;
    detail.type = line.type;
    detail.picPath = line.resUrl;
    detail.discountPrice = line.discountPrice;
    detail.commodityType = line.commodityType;
    detail.sunId = line.sunId;
    detail.addMaterialId = line.addMaterialId;
    detail.sumPrice = jsonmap::Number(0);
    return detail;
}

}  // namespace

TakeOutRefundController::TakeOutRefundController(TakeOutOrderDetailModel order, CommonLoadingProxy loading,
                                                 QObject* parent)
    : QObject(parent), orderDetailBean(std::move(order)), m_loading(std::move(loading))
{
    // The share must be known first, because actionOrderGoodsList multiplies each unit price by
    // it.
    onSetRefundFold();
    actionOrderGoodsList();
}

// The delivery fee is taken off what was paid, and the points are added back to get the full worth
// of the goods. Paid 95 with a fee of 5 and points worth 10: 90 in money out of 100 gives a share
// of 0.9.
void TakeOutRefundController::onSetRefundFold()
{
    const Amount goodsPaid = refundAmountOf(orderDetailBean.paidAmount) - refundAmountOf(orderDetailBean.sendAmount);
    mRefundFold = Amount();
    // If no money went to the goods the share stays zero, so a partial refund comes to nothing; a
    // whole one still returns paidAmount.
    if (goodsPaid.sign() <= 0) return;
    const Amount goods = goodsPaid + refundAmountOf(orderDetailBean.pointDeductionAmount);
    if (goods.sign() <= 0) return;
    // Cutting toward zero keeps the share from exceeding the real one: 20 out of 30 becomes
    // 0.66666, not 0.66667.
    mRefundFold = goodsPaid.divide(goods, kRefundFoldDecimals, Amount::Rounding::TowardZero);
}

// Both prices are per unit: 12 and 10 with a count of 3 give 6.
Amount TakeOutRefundController::computeCommodityDiscountAmount(const TakeOutCommodityVOS& line)
{
    return (refundAmountOf(line.totalPrice) - refundAmountOf(line.price)) * refundAmountOf(line.count);
}

void TakeOutRefundController::actionOrderGoodsList()
{
    refundLines.clear();
    // Works on a copy, since orderDetailBean is const and the marks and prices written below
    // belong to this refund only.
    std::vector<TakeOutCommodityVOS> lines =
        orderDetailBean.takeOutFoodOrderCommodityInfoVOS.value_or(std::vector<TakeOutCommodityVOS>{});
    std::vector<TakeOutCommodityVOS> addOns;
    for (TakeOutCommodityVOS& line : lines) {
        line.refundSelected = true;
        line.refundUnitPrice = (refundAmountOf(line.price) * mRefundFold).rounded(Amount::kMoneyDecimals).toReal();
        line.refundDiscountAmount = computeCommodityDiscountAmount(line).toReal();
        // Copied only after the fields above are set, so the add-ons placed under main lines start
        // out selected and priced too.
        if (line.commodityType == GoodsLineKind::addOn) addOns.push_back(line);
    }
    for (TakeOutCommodityVOS& line : lines) {
        if (line.commodityType != GoodsLineKind::main) continue;
        std::vector<TakeOutCommodityVOS> charging;
        if (line.sunId && !line.sunId->empty() && !addOns.empty()) {
            const std::vector<ChargingRelationItem> relations =
                GoodsCommonHandler::recoveryChargingRelationData(line.sunId)
                    .value_or(std::vector<ChargingRelationItem>{});
            // Each match is a separate copy with its own mark and count, so an add-on named by two
            // main lines appears, and is counted, under both. An add-on that no main line names
            // does not get into refundLines.
            for (const ChargingRelationItem& relation : relations)
                for (const TakeOutCommodityVOS& addOn : addOns)
                    if (addOn.addMaterialId == relation.addMaterialId) charging.push_back(addOn);
        }
        line.charging = std::move(charging);
        // Keeps the count sold as the ceiling for increaseCount and setWeight, while count itself
        // becomes the quantity to refund.
        line.originalNumber = line.count;
        refundLines.push_back(std::move(line));
    }
    // Has to come last, while each line is still selected at its full count; edits leave this
    // total alone.
    totalQuantity = computeGoodsNumber();
}

// An add-on counts only under a selected main line: 2 pieces with an add-on of count 2 make 4.
Amount TakeOutRefundController::computeGoodsNumber() const
{
    Amount number;
    for (const TakeOutCommodityVOS& line : refundLines) {
        if (!refundLineSelected(line)) continue;
        number += refundAmountOf(line.count);
        for (const TakeOutCommodityVOS& addOn : line.charging.value_or(std::vector<TakeOutCommodityVOS>{}))
            if (refundLineSelected(addOn)) number += refundAmountOf(addOn.count);
    }
    return number;
}

// Compares quantities rather than marks, so taking one piece off makes the refund partial and
// putting it back makes it whole again.
bool TakeOutRefundController::isWholeOrderRefund() const
{
    return computeGoodsNumber() == totalQuantity;
}

Amount TakeOutRefundController::computeTotalAmount() const
{
    // Needed before the next check: with no lines at all both quantities can be zero, which would
    // pass as a whole refund and return the full paid amount.
    if (refundLines.empty()) return Amount();
    if (isWholeOrderRefund()) return refundAmountOf(orderDetailBean.paidAmount);
    Amount goods;
    for (const TakeOutCommodityVOS& line : getSelectedRefundGoodsList())
        goods += refundAmountOf(line.price) * refundAmountOf(line.count);
    // The share is applied to the sum and rounded once, so the result can differ from the rounded
    // unit prices added up. Three pieces at 1.00 with a share of 0.66666 give 2.00 here, while
    // three times the unit price of 0.67 is 2.01.
    return (goods * mRefundFold).rounded(Amount::kMoneyDecimals);
}

// Writes the new mark to main lines and add-ons alike instead of flipping each, so rows with
// different marks end up the same.
void TakeOutRefundController::selectAll()
{
    selectAllMark = !selectAllMark;
    for (TakeOutCommodityVOS& line : refundLines) {
        line.refundSelected = selectAllMark;
        if (line.charging)
            for (TakeOutCommodityVOS& addOn : *line.charging) addOn.refundSelected = selectAllMark;
    }
    changed.refresh();
}

void TakeOutRefundController::toggleLine(std::size_t index)
{
    // An index past the end changes nothing and causes no redraw; the other row actions begin with
    // the same check.
    if (index >= refundLines.size()) return;
    TakeOutCommodityVOS& line = refundLines[index];
    line.refundSelected = !refundLineSelected(line);
    // Each add-on flips its own mark. They stay in step with the main line because both start
    // selected and selectAll sets both.
    if (line.charging)
        for (TakeOutCommodityVOS& addOn : *line.charging) addOn.refundSelected = !refundLineSelected(addOn);
    // Derived from the quantity, so the mark also goes out when each line is selected but one
    // count was lowered.
    selectAllMark = isWholeOrderRefund();
    changed.refresh();
}

void TakeOutRefundController::increaseCount(std::size_t index)
{
    if (index >= refundLines.size()) return;
    TakeOutCommodityVOS& line = refundLines[index];
    const Amount count = refundAmountOf(line.count);
    const Amount sold = refundAmountOf(line.originalNumber);
    // A weighed line jumps back to the whole weight in one step; a piece line sold as 3 goes from
    // 2 to 3 and then stays there.
    if (TakeOutOrderCommonHandler::isWeighed(line)) {
        if (count < sold) line.count = line.originalNumber;
    } else if (count < sold) {
        line.count = (count + Amount(1)).toReal();
    }
    selectAllMark = isWholeOrderRefund();
    changed.refresh();
}

void TakeOutRefundController::decreaseCount(std::size_t index)
{
    if (index >= refundLines.size()) return;
    TakeOutCommodityVOS& line = refundLines[index];
    const Amount count = refundAmountOf(line.count);
    // The count stops at 1, so giving back none of a line is done by unmarking or deleting it.
    if (!TakeOutOrderCommonHandler::isWeighed(line) && count > Amount(1)) line.count = (count - Amount(1)).toReal();
    selectAllMark = isWholeOrderRefund();
    changed.refresh();
}

bool TakeOutRefundController::setWeight(std::size_t index, const Amount& weight)
{
    if (index >= refundLines.size()) return false;
    TakeOutCommodityVOS& line = refundLines[index];
    // Rounded before the checks, so a weight too small to survive the rounding is refused as zero,
    // and the ceiling is compared with the value that would be stored.
    const Amount grams = weight.rounded(Amount::kWeightDecimals);
    if (!TakeOutOrderCommonHandler::isWeighed(line) || grams.sign() <= 0 || grams > refundAmountOf(line.originalNumber))
        return false;
    line.count = grams.toReal();
    selectAllMark = isWholeOrderRefund();
    changed.refresh();
    return true;
}

void TakeOutRefundController::deleteLine(std::size_t index)
{
    if (index >= refundLines.size()) return;
    // The total keeps counting the line: after a deletion no refund is whole.
    refundLines.erase(refundLines.begin() + static_cast<std::ptrdiff_t>(index));
    changed.refresh();
}

// The order of the checks decides the answer: an empty selection comes before an invalid amount,
// and a refundable status wins over the refundFail flag.
TakeOutRefundController::RefundStep TakeOutRefundController::refundStep() const
{
    if (refundLines.empty() || computeGoodsNumber().isZero()) return RefundStep::nothingSelected;
    if (!amountsFit()) return RefundStep::amountInvalid;
    if (TakeOutStatuses::refundable(orderDetailBean.status)) return RefundStep::chooseWay;
    if (orderDetailBean.refundFail.value_or(false)) return RefundStep::endFailedRefund;
    return RefundStep::none;
}

bool TakeOutRefundController::amountsFit() const
{
    // The total alone is not enough: a small share can shrink it to an acceptable amount while a
    // line's own price times count, which the lines are checked for below, is too large.
    if (!GoodsCommonHandler::fitsOrderRequest(computeTotalAmount())) return false;
    for (const TakeOutCommodityVOS& line : getSelectedRefundGoodsList())
        if (!GoodsCommonHandler::fitsOrderRequest(refundAmountOf(line.price) * refundAmountOf(line.count)) ||
            !GoodsCommonHandler::fitsOrderRequest(refundAmountOf(line.totalPrice) * refundAmountOf(line.count)))
            return false;
    return true;
}

// Returns copies in a flat list. The add-ons of an unselected main line are left out whatever
// their own marks say.
std::vector<TakeOutCommodityVOS> TakeOutRefundController::getSelectedRefundGoodsList() const
{
    std::vector<TakeOutCommodityVOS> selected;
    for (const TakeOutCommodityVOS& line : refundLines) {
        if (!refundLineSelected(line)) continue;
        selected.push_back(line);
        for (const TakeOutCommodityVOS& addOn : line.charging.value_or(std::vector<TakeOutCommodityVOS>{}))
            if (refundLineSelected(addOn)) selected.push_back(addOn);
    }
    return selected;
}

std::vector<RefundDetailsEntity> TakeOutRefundController::getRefundGoodsList() const
{
    std::vector<RefundDetailsEntity> details;
    for (const TakeOutCommodityVOS& line : getSelectedRefundGoodsList()) details.push_back(refundDetailOf(line));
    return details;
}

// The amount and the details both come from the current selection, so they describe the same
// refund only when built in one go, as here.
RefundSettleMakeOrderParam TakeOutRefundController::buildRefundParam() const
{
    RefundSettleMakeOrderParam param;
    param.hqId = Global::getHqId().value_or(0);
    param.shopId = Global::getShopId();
    param.orderType = OrderRecordType::sale;
    param.userId = Global::getUserId();
    param.originalOrderNo = orderDetailBean.orderNo;
    param.macNo = Global::getDeviceIdWithBase64Encode().toStdString();
    param.createTime = DateUtil::getNowDateStr().toStdString();
    param.refundAmount = computeTotalAmount().toReal();
    param.refundDetails = getRefundGoodsList();
    param.memberDiscount = 0.0;
    param.isOriginalRefund = true;
    param.originalAmount = orderDetailBean.paidAmount;
    param.paySoft = orderDetailBean.paySoft;
    param.memberId = orderDetailBean.memberId;
    param.orderSource = OrderSource::till;
    return param;
}

// Carries the same amount and lines as the original-way request, but as goods for the settlement.
// onRefunded is only stored in the param and is not run here.
SettleInfoParam TakeOutRefundController::buildCashRefundParam(std::function<void()> onRefunded) const
{
    SettleInfoParam param;
    param.orderType = OrderType::refundByOrder;
    param.orderRefundMemberPhone = orderDetailBean.memberPhone;
    param.originalOrderNo = orderDetailBean.orderNo;
    param.isOriginalRefund = true;
    param.originalAmount = orderDetailBean.paidAmount;
    param.paySoft = orderDetailBean.paySoft;
    if (isWholeOrderRefund()) param.sendAmount = orderDetailBean.sendAmount;
    param.memberId = orderDetailBean.memberId;
    param.isTakeOutOrder = true;
    param.refundAmount = computeTotalAmount().toReal();
    std::vector<GoodsBean> goods;
    for (const TakeOutCommodityVOS& line : getSelectedRefundGoodsList()) {
        GoodsBean bean = TakeOutOrderCommonHandler::convertOrderInfoGoodsBean2GoodsBean(line);
        // Worked out for the number going back: 12 and 10 per unit with 1 of 3 pieces returned
        // give 2, not 6. The conversion leaves this field unset.
        bean.disscountAmount =
            (bean.originalSellPrice.value_or(0) - bean.sellPrice.value_or(0)) * bean.number.value_or(0);
        goods.push_back(std::move(bean));
    }
    param.goodsBeans = std::move(goods);
    param.refundSuccessCallback = std::move(onRefunded);
    return param;
}

TakeOutRefundTicketContent TakeOutRefundController::refundTicketContent() const
{
    TakeOutRefundTicketContent content;
    content.refundAmount = computeTotalAmount().toReal();
    content.lines = getSelectedRefundGoodsList();
    // The fee goes back only with the whole order, as the amount says.
    if (isWholeOrderRefund()) content.sendAmount = orderDetailBean.sendAmount.value_or(0.0);
    return content;
}

void TakeOutRefundController::refundWithOriginalWay(std::function<void()> done)
{
    if (m_acting) return;
    // Checked before m_acting is set, so this early return does not leave the controller blocked.
    if (!amountsFit()) {
        ToastMan::show(trKey(QStringLiteral("str_thjebzq")));
        return;
    }
    m_acting = true;
    m_loading.showLoading();
    // The ticket shows this refund as it is sent.
    TakeOutRefundTicketContent ticket = refundTicketContent();
    // Tied to this object as context: once the controller is destroyed the answer is dropped, and
    // neither the printing nor done happens.
    QCoro::connect(answerOf(TakeOutService::refundOriginalWay(buildRefundParam())), this,
                   [this, ticket = std::move(ticket), done = std::move(done)](const HttpAnswer& answer) {
                       // Released before the outcome is looked at, so a retry is possible after a
                       // failure and done may start another request.
                       m_acting = false;
                       m_loading.hideLoading();
                       if (answer.error) {
                           if (!TakeOutService::isUntold(*answer.error)) ToastMan::show(answer.error->message);
                           return;
                       }
                       // The ticket was filled before sending, so edits made while the request was
                       // out do not show on it.
                       TakeOutOrderPrintHandler(orderDetailBean).printRefundOrder(std::nullopt, ticket);
                       if (done) done();
                   });
}

// Sends just the order number and refunds nothing itself; what follows the ended refund is left to
// done. No loading indicator is shown, so m_acting alone holds back a second call.
void TakeOutRefundController::orderRefundOriginalWayChangeToCash(std::function<void()> done)
{
    if (m_acting) return;
    m_acting = true;
    const QString orderNo = QString::fromStdString(orderDetailBean.orderNo.value_or(std::string()));
    QCoro::connect(answerOf(TakeOutService::stopRefund(orderNo)), this,
                   [this, done = std::move(done)](const HttpAnswer& answer) {
                       m_acting = false;
                       if (answer.error) {
                           if (!TakeOutService::isUntold(*answer.error)) ToastMan::show(answer.error->message);
                           return;
                       }
                       if (done) done();
                   });
}
