/*
 * Turns the goods of one settlement into amounts, decides which pay modes and steps are allowed,
 * and builds the order request and the customer display message. init fixes the total once and,
 * for a live cart sale, listens to the cart; each change then passes through updateSettlementInfo,
 * which recalculates the dependent amounts in order, raises dataVersion and sends the display
 * message. createOrderParams reads the amounts that the last recomputation left, so the
 * recomputation must come first. A payment that completes later works on a snapshot, whose
 * settlementPaid freezes the display of the screen behind it. The flags m_paid and
 * m_subScreenHidden decide whether anything may still be sent.
 */
#include "routes/cashier/settlement/settlement_controller.h"

#include "common/global.h"
#include "common/native_method_channel.h"
#include "enums/desk_order_codes.h"
#include "enums/order_codes.h"
#include "enums/pay_way_codes.h"
#include "framework/translations.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "utils/date_util.h"
#include "utils/sp_util.h"

#include <algorithm>

namespace {

const QString kLastTimeSettlePayMode = QStringLiteral("lastTimeSettlePayMode");
const QString kPrintTicketSwitch = QStringLiteral("settlePagePrintTicketSwitch");
const QString kPrintLabelSwitch = QStringLiteral("settlePagePrintLabelSwitch");

Amount settleValueOf(const std::optional<Amount>& value)
{
    return value.value_or(Amount());
}

// Unlike settleValueOf, this keeps an unset amount unset, so that the request or message carries
// no figure instead of a 0.
std::optional<double> settleRealOf(const std::optional<Amount>& value)
{
    if (!value) return std::nullopt;
    return value->toReal();
}

}  // namespace

SettlementController::SettlementController(std::optional<DeskModel> desk, SettleInfoParam param, SettledCart settled,
                                           MemberController* member, QObject* parent)
    : Controller(parent), settleInfoParam(std::move(param)), deskModel(std::move(desk)), cart(std::move(settled)),
      memberController(member)
{
}

SettlementController::~SettlementController() = default;

// Falls back to a shared empty list, so callers can loop without a check. The reference otherwise
// points into settleInfoParam.goodsBeans and must not be held across an assignment to it.
const std::vector<GoodsBean>& SettlementController::goodsLines() const
{
    static const std::vector<GoodsBean> none;
    return settleInfoParam.goodsBeans ? *settleInfoParam.goodsBeans : none;
}

// ---- set-up ---------------------------------------------------------------------

std::optional<QString> SettlementController::init()
{
    // Must be found before initPaymentMode runs: payModeRefusal asks this service about mobile and
    // card payment, and without it a remembered mobile or card mode would fall back to cash.
    mobilePayConfigurationService = SettlementServices::findMobilePayConfiguration();

    if (goodsLines().empty()) return trKey(QStringLiteral("str_jsddycspwk"));
    if (settleInfoParam.numberPlate) numberPlate = QString::fromStdString(*settleInfoParam.numberPlate);
    const OrderType type = settleInfoParam.orderType.value_or(OrderType::cashier);
    isRefund = SettleCodes::isRefund(type);
    // The only place that sets the total from goods or refund amount; updateSettlementInfo takes
    // it as given, so it has to be known before the first recomputation.
    totalAmount = isRefund ? GoodsCommonHandler::amountOf(settleInfoParam.refundAmount) : computeTotalAmount();
    updateSettlementInfo();

    // A sale follows its cart while the screen is open: a member logging in or
    // out, or a points deduction, re-prices the lines (list prices and
    // quantities stay, so the total does). A table's order likewise follows
    // its table cart.
    if (type == OrderType::cashier && cart.live()) {
        // The subscription is kept in m_cartWorker so that closing, hiding or paying can cancel
        // it. Liveness is tested again inside because the cart may have gone since init.
        m_cartWorker = cart.version->listen([this] {
            if (!cart.live()) return;
            settleInfoParam.goodsBeans = cart.lines();
            onCartChanged();
        });
    }
    initPaymentMode();
    return std::nullopt;
}

// The amount page's callbacks run before the recomputation, so that whatever they change in the
// whole-order deductions is already in the new amount to pay. Both are optional, as no amount page
// may have registered.
void SettlementController::onCartChanged()
{
    if (resetMoLingCallback) resetMoLingCallback();
    if (resetDiscountCallback) resetDiscountCallback();
    updateSettlementInfo();
}

// Order matters: the amount to pay reads the points field set just before it, and the change reads
// both the collected and the paid amount. With a total of 100, lines sold for 90, points worth 5
// and a reduction of 3, the discount is 10, the amount to pay 82 and the total discount 18. A
// return has no deductions, so it pays its total and collects nothing.
void SettlementController::updateSettlementInfo(bool needUpdate)
{
    if (isRefund) {
        discountAmount = Amount();
        paidAmount = totalAmount;
        totalDiscountAmount = Amount();
        collectionAmount = Amount();
        changeAmount = Amount();
    } else {
        pointDeductionAmount = memberController ? memberController->deductionAmount.peek() : Amount();
        discountAmount = computeDiscountAmount();
        paidAmount = computePaidAmount();
        totalDiscountAmount = computeTotalDiscountAmount();
        // Only an unset amount is filled in, so a figure the cashier entered survives later
        // recomputations. It also means a default of 82 stays 82 when the amount to pay drops to
        // 70, and the change becomes 12.
        if (!collectionAmount) collectionAmount = paidAmount;
        changeAmount = computeCashChangeAmount();
    }
    // Only the screen's refresh depends on the argument; the display is informed either way.
    if (needUpdate) dataVersion.update([](int& version) { ++version; });
    sendMessage2SubScreen();
}

// Needs isRefund, the total and the payment service, so init calls it last. A stored name that
// matches no mode leaves cash in place.
void SettlementController::initPaymentMode()
{
    PaymentMode mode = PaymentMode::cash;
    if (isRefund) {
        // Whether or not a mode was stored: a return goes back the way the
        // order was paid, and its refund type must be known from the start.
        mode = PayWays::refundMode(settleInfoParam.originalPayWay);
        settleInfoParam.refundType =
            PayWays::refundsOriginalWay(settleInfoParam.originalPayWay) ? RefundType::originalWay : RefundType::cash;
    } else {
        const std::optional<QString> stored = SpUtil::getString(kLastTimeSettlePayMode);
        if (stored && !stored->isEmpty()) {
            if (const auto named = enumFromName<PaymentMode>(*stored)) mode = *named;
        }
        // The screen opens only in a mode its menu would take now (a sale, a
        // recharge or a times card alike): the remembered one, else cash.
        if (payModeRefusal(mode)) mode = PaymentMode::cash;
    }
    // Stores the mode actually opened, so a return's mode or a fallback to cash replaces the
    // remembered one for the next settlement.
    SpUtil::putString(kLastTimeSettlePayMode, enumName(mode));
    // No recomputation: the display learns the mode with the next change.
    paymentMode = mode;
}

// The mode is set before the recomputation because the display message reads it for the pay type
// and for whether collected cash and change are shown. For a return the refund type has to follow
// the mode, or the two would disagree.
void SettlementController::setupPaymentMode(PaymentMode mode)
{
    paymentMode = mode;
    if (isRefund)
        settleInfoParam.refundType =
            paymentModeRow(mode).refundsOriginalWay ? RefundType::originalWay : RefundType::cash;
    SpUtil::putString(kLastTimeSettlePayMode, enumName(mode));
    updateSettlementInfo();
}

// Rules are tested in order and the first that applies gives the text. A return that passes its
// own rule still goes through the general ones, so an original mobile payment is refused when
// mobile payment is not available now.
std::optional<QString> SettlementController::payModeRefusal(PaymentMode mode) const
{
    if (isRefund) {
        // A return goes back the way the order was paid, or in cash.
        const PaymentMode allowed = PayWays::refundMode(settleInfoParam.originalPayWay);
        if (mode != PaymentMode::cash && mode != allowed) {
            switch (allowed) {
            case PaymentMode::mobile: return trKey(QStringLiteral("str_bdznsjzf"));
            case PaymentMode::storedValue: return trKey(QStringLiteral("str_bdznczzf"));
            default: return QStringLiteral("退货只能使用现金支付");
            }
        }
    }
    // Tests the total, not the amount to pay: an order of 50 that deductions bring to 0 still
    // passes here, and settleRefusal then turns down mobile and card for it.
    if (settleValueOf(totalAmount).isZero() && mode != PaymentMode::cash)
        return trKey(QStringLiteral("str_ddjewlqsyxjzf"));
    if (mode == PaymentMode::mobile && !canUseMobilePay()) return trKey(QStringLiteral("str_sjzfgnwkt"));
    if (mode == PaymentMode::card && !checkCardPayOk()) return trKey(QStringLiteral("str_skzfgnwkt"));
    const OrderType type = settleInfoParam.orderType.value_or(OrderType::cashier);
    if (type == OrderType::memberRecharge && (mode == PaymentMode::signBill || mode == PaymentMode::storedValue))
        return trKey(QStringLiteral("str_hyczbnsyqdzf"));
    if (type == OrderType::purchaseTimesCard && mode == PaymentMode::signBill)
        return trKey(QStringLiteral("str_gmckbnsyqdzf"));
    if (type == OrderType::purchaseTimesCard && mode == PaymentMode::storedValue)
        return trKey(QStringLiteral("str_gmckbnsyczzf"));
    return std::nullopt;
}

// init never runs on the copy, so the figures are carried over by hand; a new amount field has to
// be added here too, or the steps after payment see it unset. The empty cart keeps the copy from
// following the till. The member controller is shared, not copied, and the callbacks and screen
// flags start at their defaults.
std::unique_ptr<SettlementController> SettlementController::snapshot()
{
    auto copy = std::make_unique<SettlementController>(deskModel, settleInfoParam, SettledCart{}, memberController);
    copy->mobilePayConfigurationService = mobilePayConfigurationService;
    copy->isRefund = isRefund;
    copy->paymentMode.set(paymentModeValue());
    copy->totalAmount = totalAmount;
    copy->discountAmount = discountAmount;
    copy->pointDeductionAmount = pointDeductionAmount;
    copy->reduceAmount = reduceAmount;
    copy->wipeZeroAmount = wipeZeroAmount;
    copy->totalDiscountAmount = totalDiscountAmount;
    copy->paidAmount = paidAmount;
    copy->collectionAmount = collectionAmount;
    copy->changeAmount = changeAmount;
    copy->numberPlate = numberPlate;
    copy->signBillPerson = signBillPerson;
    copy->successPresenter = successPresenter;
    // The display is the screen's: the copy's figures reach it through the screen.
    copy->m_screen = this;
    // Marked hidden from the start, so the copy's own sends, its freeze and its hide all stop
    // before dispatching.
    copy->m_subScreenHidden = true;
    return copy;
}

void SettlementController::onClose()
{
    // Cancelled here as well because hideFromSubScreen returns early when the panel is already
    // hidden.
    m_cartWorker.cancel();
    // Whoever ends the settlement, its panel does not outlive it.
    hideFromSubScreen();
}

// ---- amounts -----------------------------------------------------------------------

Amount SettlementController::computeTotalAmount() const
{
    Amount sum;
    for (const GoodsBean& line : goodsLines()) sum += GoodsCommonHandler::listPrice(line) * line.number.value_or(0);
    return sum;
}

// The difference between the total and what the lines sell for: two pieces listed at 30 and sold
// at 25 give 60 - 50 = 10. A line sold above its list price lowers the result.
Amount SettlementController::computeDiscountAmount() const
{
    Amount sold;
    for (const GoodsBean& line : goodsLines()) sold += line.sellPrice.value_or(0) * line.number.value_or(0);
    return settleValueOf(totalAmount) - sold;
}

// Uses the stored discount and points, so it is as current as the last updateSettlementInfo.
Amount SettlementController::computeBeforeWholeOrderReduceAndDiscount() const
{
    return settleValueOf(totalAmount) - settleValueOf(discountAmount) - settleValueOf(pointDeductionAmount);
}

// Works the line discount out afresh from the goods but takes the other deductions from the
// fields. Since total less discount is the sold sum, this equals the sold sum less reduction,
// wipe-off and points.
Amount SettlementController::computePaidAmount() const
{
    return settleValueOf(totalAmount) - computeDiscountAmount() - settleValueOf(reduceAmount) -
           settleValueOf(wipeZeroAmount) - settleValueOf(pointDeductionAmount);
}

// Uses the same four deductions as computePaidAmount, so the two results add up to the total: 82 +
// 18 = 100. A new kind of deduction has to go into both.
Amount SettlementController::computeTotalDiscountAmount() const
{
    return computeDiscountAmount() + settleValueOf(reduceAmount) + settleValueOf(wipeZeroAmount) +
           settleValueOf(pointDeductionAmount);
}

// Falls below 0 while less has been collected than is due; settleRefusal stops a cash payment in
// that state.
Amount SettlementController::computeCashChangeAmount() const
{
    return settleValueOf(collectionAmount) - settleValueOf(paidAmount);
}

// ---- pay modes and switches ------------------------------------------------------

bool SettlementController::checkCardPayOk() const
{
    return mobilePayConfigurationService && mobilePayConfigurationService->mobilePayConfigurationBean &&
           mobilePayConfigurationService->mobilePayConfigurationBean->cardPayAvailable();
}

bool SettlementController::canUseMobilePay() const
{
    return mobilePayConfigurationService && mobilePayConfigurationService->canUseMobilePay();
}

// The switches live in the stored preferences, not in the settlement, so they carry over from one
// settlement to the next. One that was never stored reads as off.
bool SettlementController::enablePrintTicketSwitch()
{
    return SpUtil::getBool(kPrintTicketSwitch).value_or(false);
}

bool SettlementController::enablePrintLabelSwitch()
{
    return SpUtil::getBool(kPrintLabelSwitch).value_or(false);
}

void SettlementController::updatePrintTicketSwitch(bool on)
{
    SpUtil::putBool(kPrintTicketSwitch, on);
}

void SettlementController::updatePrintLabelSwitch(bool on)
{
    SpUtil::putBool(kPrintLabelSwitch, on);
}

// ---- order request ------------------------------------------------------------------

std::optional<QString> SettlementController::settleRefusal() const
{
    if (isRefund) return std::nullopt;
    const Amount paid = settleValueOf(paidAmount);
    const Amount collection = settleValueOf(collectionAmount);
    switch (paymentModeValue()) {
    case PaymentMode::cash:
        if (collection < paid) return QStringLiteral("str_shishoubuzu");
        break;
    case PaymentMode::mobile:
    case PaymentMode::card:
        // Besides a shortfall, a payment of 0 is refused, since there is nothing to charge; cash
        // lets it pass.
        if (paid.isZero() || collection < paid) return QStringLiteral("str_shishoubuzu");
        break;
    case PaymentMode::storedValue: {
        const MemberInfoBean* member = memberController ? memberController->loggedInMember() : nullptr;
        // Without a logged-in member the balance counts as 0, so any amount above 0 is refused.
        const Amount balance = member ? GoodsCommonHandler::amountOf(member->balance) : Amount();
        if (balance < paid) return QStringLiteral("str_czyebz");
        break;
    }
    case PaymentMode::signBill: break;
    }
    return std::nullopt;
}

// Changes the settlement as well as building the request: the goods lines are written back with
// their discount types. Both throws come before that step, so a failed call leaves the settlement
// as it was.
SettleMakeOrderParam SettlementController::createOrderParams()
{
    const OrderType type = settleInfoParam.orderType.value_or(OrderType::cashier);
    SettleMakeOrderParam request;
    request.orderSource = OrderSource::till;
    request.orderType = SettleCodes::orderRequestType(type);
    request.hqId = Global::getHqId().value_or(0);
    request.shopId = Global::getShopId();
    request.userId = Global::getUserId();

    if (type == OrderType::memberRecharge) {
        // A recharge names its buyer from its own data, not from the member logged in on the till,
        // and therefore carries no points deduction.
        const auto& recharge = settleInfoParam.memberRechargeInfo;
        if (!recharge) throw OrderParamsError(trKey(QStringLiteral("str_hyczxxyc")).toStdString());
        request.memberId = recharge->memberId;
        request.customerPhone = recharge->memberPhone;
        request.pointDeduction = 0.0;
        request.pointDeductionAmount = 0.0;
        request.givenBalance = recharge->giveAmount;
    } else if (type == OrderType::purchaseTimesCard) {
        // Nothing opens such a settlement, and which buyer keys it carries is not settled.
        throw OrderParamsError("a times-card purchase has no order request");
    } else if (const MemberInfoBean* member = memberController ? memberController->loggedInMember() : nullptr) {
        request.memberId = member->id;
        request.customerPhone = member->phone;
        if (memberController->deductionPoints) request.pointDeduction = double(*memberController->deductionPoints);
        request.pointDeductionAmount = memberController->deductionAmount.peek().toReal();
    } else {
        request.pointDeduction = 0.0;
        request.pointDeductionAmount = 0.0;
    }

    request.totalPrice = settleRealOf(totalAmount);
    request.priceReduce = settleRealOf(reduceAmount);
    request.payWay = getPayWay(paymentModeValue());
    // Collected cash and change are sent only for a mode that gives change; for the others both
    // fields stay unset.
    if (paymentModeRow(paymentModeValue()).givesChange) {
        request.changes = settleRealOf(changeAmount);
        request.collection = settleRealOf(collectionAmount);
    }
    request.discount = settleRealOf(discountAmount);
    request.createTime = DateUtil::getNowDateStr().toStdString();
    // Worked out again from the goods lines, and also the base of the average factor below, so
    // both use the same figure.
    const Amount paid = computePaidAmount();
    request.paidAmount = paid.toReal();
    request.balanceDeduction = 0.0;
    request.macNo = Global::getDeviceIdWithBase64Encode().toStdString();
    request.wipeZero = settleRealOf(wipeZeroAmount);
    request.memberDiscount = 0.0;

    if (deskModel) {
        request.tableId = deskModel->id;
        request.deskName = deskModel->deskName;
        request.areaId = deskModel->areaId;
        request.areaName = deskModel->areaName;
        // A relation code without a row, or a row without a desk type, leaves the request's desk
        // type unset.
        const DeskRelationRow* relation = DeskRelations::row(deskModel->isRelation);
        if (relation && relation->deskType) request.deskType = relation->deskType;
    }
    if (settleInfoParam.saleManInfo) {
        request.salesmanId = settleInfoParam.saleManInfo->id;
        request.salesman = settleInfoParam.saleManInfo->assistantStaff;
    }
    if (numberPlate) request.number = numberPlate->toStdString();

    // A copy, because goodsLines returns a reference into the very list that is assigned two steps
    // later. The request details are converted from the same copy, so they carry the discount
    // types just set.
    std::vector<GoodsBean> lines = goodsLines();
    GoodsCommonHandler::setupGoodsDiscountTypeGoodss(lines);
    settleInfoParam.goodsBeans = lines;
    request.details = GoodsCommonHandler::convertOrderGoodsFromGoodsBeans(lines);

    // One factor for the whole order, applied to each line's price to give its average price.
    const Amount average = GoodsCommonHandler::onCalOrderCommodityAveragePercent(paid, settleValueOf(discountAmount),
                                                                                 settleValueOf(totalAmount));
    for (OrderGoodsInfoBean& line : *request.details)
        line.averagePrice = (GoodsCommonHandler::amountOf(line.price) * average).toReal();

    // Must follow the conversion, since it fills sumPrice in the details. The line discount is not
    // passed on; only the whole-order deductions are spread.
    computeGoodsActualReceiptsTotalAmount(request, settleValueOf(pointDeductionAmount), settleValueOf(reduceAmount),
                                          settleValueOf(wipeZeroAmount));
    return request;
}

// Lines of 30, 50 and 20 with a deduction of 7 have shares of 2.1 and 3.5, floored to 2 and 3; the
// last line takes the remaining 2. They end at 28, 47 and 18, together 93, which is 100 - 7.
void SettlementController::computeGoodsActualReceiptsTotalAmount(SettleMakeOrderParam& request,
                                                                 const Amount& pointDeduction, const Amount& reduce,
                                                                 const Amount& wipeZero)
{
    if (!request.details || request.details->empty()) return;
    std::vector<OrderGoodsInfoBean>& lines = *request.details;
    const Amount deduction = pointDeduction + reduce + wipeZero;

    std::vector<Amount> lineAmounts;
    Amount sum;
    for (const OrderGoodsInfoBean& line : lines) {
        lineAmounts.push_back(GoodsCommonHandler::amountOf(line.price) * GoodsCommonHandler::amountOf(line.count));
        sum += lineAmounts.back();
    }
    // Nothing to spread in proportion to, and the division by the sum below would fail for 0; each
    // line is set to 0 instead.
    if (sum.sign() <= 0) {
        for (OrderGoodsInfoBean& line : lines) line.sumPrice = 0.0;
        return;
    }

    // Each line's share in whole currency units, floored; the last line of
    // two or more takes what is left, a single line keeps its floored share.
    // The last line's rest can exceed what it holds: it then goes below 0, so
    // that the lines still add up to what the order pays.
    const size_t last = lines.size() - 1;
    std::vector<Amount> paid(lines.size());
    Amount given;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == last && lines.size() > 1) {
            // Lines of 9, 9 and 1 with a deduction of 10 give away 4 and 4, so the last line bears
            // 2 and ends at -1; 5 + 5 - 1 is still 19 - 10.
            paid[i] = lineAmounts[i] - (deduction - given);
            break;
        }
        Amount share = deduction * lineAmounts[i].divideKeepingTerminating(sum, 5);
        // Only a share above 0 is floored; a negative one, from a deduction below 0, keeps its
        // decimals.
        if (share.sign() > 0) share = share.rounded(0, Amount::Rounding::Down);
        paid[i] = lineAmounts[i] - share;
        given += share;
    }
    for (size_t i = 0; i < lines.size(); ++i) lines[i].sumPrice = paid[i].toReal();
}

// ---- member area ------------------------------------------------------------------

std::optional<QString> SettlementController::memberLoginRefusal(const QString& text) const
{
    if (isRefund) return QStringLiteral("str_thddbndlhy");
    if (settleInfoParam.orderType == OrderType::memberRecharge) return QStringLiteral("str_hyczbndlhy");
    if (!memberChangeEnabled.peek()) return QStringLiteral("str_dqztjzhycz");
    if (text.isEmpty()) return QStringLiteral("str_qsrsjh");
    return std::nullopt;
}

std::optional<QString> SettlementController::memberLogoutRefusal() const
{
    if (!memberChangeEnabled.peek()) return QStringLiteral("str_dqztjzdchycz");
    return std::nullopt;
}

// ---- customer display ----------------------------------------------------------------

SettleInfoMessage SettlementController::settleInfoMessage(const SubScreenArgs& args) const
{
    SettleInfoMessage message;
    if (isRefund) {
        const Amount refund = -settleValueOf(totalAmount);
        message.totalAmount = refund.toReal();
        message.paidAmount = refund.toReal();
        message.preferential = 0.0;
    } else {
        if (const MemberInfoBean* member = memberController ? memberController->loggedInMember() : nullptr) {
            message.memberPhone = member->phone;
            message.point = member->point;
        }
        // With 82 to pay and 100 collected, a mode that gives change shows 100 and 18. Any other
        // mode shows the 82 as collected and a change of 0, whatever the collected field still
        // holds.
        const bool givesChange = paymentModeRow(paymentModeValue()).givesChange;
        message.collection = settleRealOf(givesChange ? collectionAmount : paidAmount);
        message.change = givesChange ? settleRealOf(changeAmount) : std::optional<double>(0.0);
        message.totalAmount = settleRealOf(totalAmount);
        message.paidAmount = settleRealOf(paidAmount);
        message.preferential = settleRealOf(totalDiscountAmount);
        message.mobilePayType = args.mobilePayType;
        message.wtPayCodeImageUrl = args.wtPayCodeImageUrl;
        message.merchantWechatPayCodeImageUrl = args.merchantWechatPayCodeImageUrl;
        message.merchantAliPayCodeImageUrl = args.merchantAliPayCodeImageUrl;
    }
    message.payType = SettleCodes::subScreenPayType(paymentModeValue());
    message.isAdShowSettleView = args.showSettleInfo.value_or(true);
    return message;
}

// Leaves silently once paid or hidden, so a late recomputation cannot replace the paid figures or
// bring the panel back.
void SettlementController::sendMessage2SubScreen(const SubScreenArgs& args) const
{
    if (m_paid || m_subScreenHidden) return;
    dispatchToSubScreen(settleInfoMessage(args));
}

void SettlementController::settlementPaid()
{
    if (m_paid) return;
    // The figures of the sale as it was paid, without the code to pay with:
    // on this screen's display, or, for a snapshot, on the display of the
    // screen it was taken from, which stops following its cart (emptied for
    // the next customer) even when the payment completed elsewhere.
    const SettleInfoMessage figures = settleInfoMessage();
    // The screen may have been destroyed before the payment completed; the guarded pointer is then
    // null and only the copy is marked as paid.
    if (m_screen) m_screen->freezeSubScreen(figures);
    freezeSubScreen(figures);
}

// Dispatches directly, because sendMessage2SubScreen would already be stopped by the flag set
// here. The flag also makes a second call do nothing, so the first paid figures stand.
void SettlementController::freezeSubScreen(const SettleInfoMessage& figures)
{
    if (m_paid) return;
    m_paid = true;
    m_cartWorker.cancel();
    if (!m_subScreenHidden) dispatchToSubScreen(figures);
}

// Does not look at m_paid: the panel with the paid figures has to go as well when the screen
// closes. The flag is set first, so the message is sent once, and it is dispatched directly
// because the ordinary send is blocked from then on.
void SettlementController::hideFromSubScreen()
{
    if (m_subScreenHidden) return;
    m_subScreenHidden = true;
    m_cartWorker.cancel();
    SubScreenArgs args;
    args.showSettleInfo = false;
    dispatchToSubScreen(settleInfoMessage(args));
}

void SettlementController::dispatchToSubScreen(const SettleInfoMessage& figures) const
{
    const SubScreenMessage message = SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged, figures);
    // Not awaited: without a customer display the call ends quietly.
    NativeMethodChannel::getInstance().dispatchBusinessMessageToSubScreen(QString::fromStdString(message.toText()));
}
