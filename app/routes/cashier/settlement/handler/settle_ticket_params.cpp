/*
 * Turns an order answered by the back end into the print records for the sale receipt, the kitchen
 * ticket, the refund ticket and the recharge ticket. The sale, refund and recharge records share
 * one header filler, and the first two build their lines with goodsLine(), which picks either the
 * sold or the refunded figures. The kitchen record copies its header fields from a finished sale
 * record, so sale() has to run first. Absent values matter here: some fields stay unset, others
 * get an empty text or 0.00.
 */
#include "routes/cashier/settlement/handler/settle_ticket_params.h"

#include "enums/goods_codes.h"
#include "enums/pay_way_codes.h"
#include "enums/ticket_kind_codes.h"
#include "common/global.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/common/service/goods_merge_print_handler.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "models/amount.h"
#include "utils/numer_util.h"

#include <cmath>

namespace {

// An absent amount stays absent, so the ticket field is left unset; moneyOrZero() turns the same
// input into "0.00".
std::optional<std::string> money(std::optional<double> value)
{
    if (!value) return std::nullopt;
    return Amount::fromReal(*value).toMoneyText().toStdString();
}

std::string moneyOrZero(std::optional<double> value)
{
    return money(value).value_or("0.00");
}

std::optional<std::string> textOf(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return text->toStdString();
}

// Shop, cashier and the template's advertising lines.
template <class Param>
void fillTicketHeader(Param& param, bool withCashier, const TicketAdTexts& ads)
{
    param.shopName = textOf(Global::getShopName());
    // Without a cashier the field holds an empty text instead of being unset. The recharge ticket
    // uses this form.
    param.cashierName = withCashier ? textOf(Global::getUserName()) : std::optional<std::string>(std::string());
    param.headerAdContent = ads.header;
    param.footerAdContent = ads.footer;
}

}  // namespace

TicketPrintGoodsInfoBean SettleTicketParams::goodsLine(const CommodityDetail& line, bool refunded)
{
    // Count and price must come from the same side: mixing a refunded count with the sold price
    // would give a wrong line total.
    const std::optional<double> count = refunded ? line.refundCount : line.count;
    const std::optional<double> price = refunded ? line.refundPrice : line.price;
    const Amount quantity = GoodsCommonHandler::amountOf(count);
    TicketPrintGoodsInfoBean out;
    out.goodsName = line.name;
    // Weighed goods print their quantity with the decimals of a weight, other goods with those of
    // money.
    out.number = quantity.toFixed(GoodsTypes::weighed(line.type) ? Amount::kWeightDecimals : Amount::kMoneyDecimals)
                     .toStdString();
    out.price = money(price);
    // Multiplied as Amounts, not as doubles: a price of 2.50 and a quantity of 3 print 7.50. This
    // text is set even when the price above stays unset.
    out.totalAmount = (GoodsCommonHandler::amountOf(price) * quantity).toMoneyText().toStdString();
    const std::optional<std::string> taste = GoodsCommonHandler::getMutilRemark(line.note, line.tastes);
    out.taste = taste && !taste->empty() ? *taste : std::string();
    return out;
}

// Takes the order by value, since a sign bill overwrites its pay way; the caller's order keeps the
// one it had.
TicketPrintParam SettleTicketParams::sale(SettleOrderInfoBean order, const std::optional<SignBillPersonBean>& signer,
                                          const MemberInfoBean* member, bool openBox, const TicketAdTexts& ads)
{
    const bool signBill = signer.has_value();
    // Has to happen before the pay way is turned into the settleType text below, or the receipt
    // would name the order's former pay way.
    if (signBill) order.payWay = PayWay::signBill;
    TicketPrintParam param;
    fillTicketHeader(param, true, ads);
    param.orderNo = order.orderNo;
    param.settleDate = order.createTime;
    param.isOpenBox = openBox;
    param.settleType = OrderCommonHandler::getPayWay(order.payWay, std::nullopt, true).toStdString();
    param.signBillPerson = signBill ? signer->name.value_or(std::string()) : std::string();
    // Both names must be present and not empty. With one of them missing the desk number is an
    // empty text and dinnerType is not touched.
    if (!order.areaName.value_or("").empty() && !order.deskName.value_or("").empty()) {
        param.deskNumber = *order.areaName + *order.deskName;
        param.dinnerType = 0;
    } else {
        param.deskNumber = std::string();
    }
    param.number = order.number;

    std::vector<TicketPrintGoodsInfoBean> goods;
    // A sign bill's goods are read from the credit detail, any other sale's from the offline
    // detail. If that list is absent, the receipt gets an empty goods list.
    const auto& lines = signBill ? order.orderCreditDetail : order.orderOfflineDetail;
    if (lines)
        for (const CommodityDetail& line : *lines) goods.push_back(goodsLine(line, false));
    param.goodsBeans = std::move(goods);

    param.shouldReceiveAmount = money(order.totalPrice);
    if (signBill) {
        // On a sign bill the whole total goes into the preferential amount and the received amount
        // is 0.00: for a total of 80.00 the ticket shows 80.00 and 0.00.
        param.preferentialAmount = money(order.totalPrice);
        param.actualReceiveAmount = std::string("0.00");
    } else {
        // The reduction is the total less what was paid, so 100.00 and 92.50 give 7.50. If either
        // figure is missing it stays unset instead of being worked out from zero.
        if (order.totalPrice && order.paidAmount)
            param.preferentialAmount =
                (Amount::fromReal(*order.totalPrice) - Amount::fromReal(*order.paidAmount)).toMoneyText().toStdString();
        param.actualReceiveAmount = money(order.paidAmount);
    }
    param.recevieAmount = moneyOrZero(order.collection);
    param.changeAmount = moneyOrZero(order.changes);

    // Needs both a member on the order and one logged in at the till, because the points earned
    // come from the order and the balance from the logged-in member. Otherwise the member fields
    // stay unset.
    if (order.memberId && member) {
        param.memberPhone = order.customerPhone;
        param.memberGetPoint = std::to_string(order.point.value_or(0));
        param.memberDeductionPoint =
            NumberUtil::formatDoubleNumber(order.pointDeduction, 0, false).value_or(QStringLiteral("0")).toStdString();
        // The member's points were already brought up to date with this order.
        param.memberPointBalance = NumberUtil::formatDoubleNumber(member->point.value_or(0.0), 0, false).toStdString();
        param.memberStoreValueBalance = std::string("--");
    }
    return param;
}

// Works on copies of the main lines but passes the caller's full list to the add-on lookups, which
// is why that list is not const. Every header field comes from the sale record, so both tickets
// agree.
std::optional<KitchenTicketParam> SettleTicketParams::kitchen(const TicketPrintParam& sale,
                                                              std::vector<GoodsBean>& lines)
{
    if (lines.empty()) return std::nullopt;
    KitchenTicketParam param;
    param.isNeedPrint = true;
    param.shopName = sale.shopName;
    param.cashierName = sale.cashierName;
    param.headerAdContent = sale.headerAdContent;
    param.footerAdContent = sale.footerAdContent;
    param.orderNo = sale.orderNo;
    param.settleDate = sale.settleDate;
    param.isOpenBox = sale.isOpenBox;
    param.deskNumber = sale.deskNumber;
    param.number = sale.number;
    param.type = TicketKind::checkout;
    param.dinnerType = 0;

    std::vector<GoodsBean> mains;
    // A line without an extra type counts as a main line. Other kinds get no entry of their own
    // and reach the ticket through the relation texts of their main line.
    for (const GoodsBean& line : lines)
        if (line.commodityExtraType.value_or(GoodsLineKind::main) == GoodsLineKind::main) mains.push_back(line);
    GoodsMergePrintHandler::mergeWithGoodsBeans(mains);
    std::vector<TicketPrintGoodsInfoBean> commodities;
    // Iterates by reference so that the two relation texts are already on the main line when it is
    // converted.
    for (GoodsBean& main : mains) {
        main.relationInfoForKitchen = GoodsCommonHandler::getRelationInfoForKitchen(main, lines);
        main.relationInfoCommodity = GoodsCommonHandler::getRelationInfoForCommodity(main, lines);
        commodities.push_back(GoodsCommonHandler::convertPrintGoodsInfo(main));
    }
    // Numbered after merging, so the serial numbers run from 1 without gaps: three merged main
    // lines print 1, 2 and 3.
    for (size_t i = 0; i < commodities.size(); ++i) commodities[i].serialNumber = std::to_string(i + 1);
    param.commodities = std::move(commodities);
    return param;
}

RefundOrderTicketPrintParam SettleTicketParams::refund(const SettleOrderInfoBean& order,
                                                       std::optional<double> sendAmount, const TicketAdTexts& ads)
{
    RefundOrderTicketPrintParam param;
    fillTicketHeader(param, true, ads);
    param.orderNo = order.orderNo;
    param.settleDate = order.createTime;
    // Set for every refund, whereas the sale and recharge tickets leave the cash box to their
    // caller.
    param.isOpenBox = true;
    std::vector<TicketPrintGoodsInfoBean> goods;
    if (order.orderOfflineDetail)
        for (const CommodityDetail& line : *order.orderOfflineDetail) goods.push_back(goodsLine(line, true));
    param.commodities = std::move(goods);
    param.backAmount = money(order.refundAmount);
    // Zero and absent differ: a fee of 0 prints 0.00 and marks a take-out order, while an absent
    // fee gives an empty text and no take-out mark.
    param.sendAmount = sendAmount ? money(sendAmount) : std::optional<std::string>(std::string());
    param.isTakeOutOrder = sendAmount.has_value();
    return param;
}

MemberRechargeTicketPrintParam SettleTicketParams::recharge(const SettleOrderInfoBean& order, bool openBox,
                                                            const TicketAdTexts& ads)
{
    MemberRechargeTicketPrintParam param;
    fillTicketHeader(param, false, ads);
    param.orderNo = order.orderNo;
    param.settleDate = order.createTime;
    param.isOpenBox = openBox;
    // The pay software is passed along here, while the sale receipt passes none for it.
    param.payTpye = OrderCommonHandler::getPayWay(order.payWay, order.paySoft).toStdString();
    param.memberPhone = order.customerPhone;
    param.rechargeAmount = moneyOrZero(order.paidAmount);
    param.giveAmount = moneyOrZero(order.givenBalance);
    param.storedValueTatalAmount = std::string("--");
    return param;
}
