/*
 * Turns the details of one order into a ticket record and hands it to the print links together
 * with a printer configuration. printTicket() is the entry: it checks that there is something to
 * print, settles on a printer, and passes it to dispatchPrint(), which picks the ticket builder by
 * the order's type. The builders share fillHead(), goodsLines() and fillMember() and read nothing
 * but m_order and a few global texts, so they can be called in any order and change nothing.
 * Missing links, orders or printers end the reprint without an exception.
 */
#include "routes/order/handler/order_management_printer_handler.h"

#include "common/global.h"
#include "enums/goods_codes.h"
#include "enums/order_codes.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/order/handler/order_details_handler.h"
#include "routes/order/handler/order_print_links.h"

#include <string>
#include <utility>

namespace {

// The ticket records hold std::string, and toStdString() encodes as UTF-8, so non-Latin shop names
// and labels keep their characters.
std::string reprintText(const QString& text)
{
    return text.toStdString();
}

// An amount with 2 decimals, trailing zeros kept; none when missing.
std::optional<std::string> reprintMoney(const std::optional<double>& value)
{
    if (!value) return std::nullopt;
    return reprintText(Amount::fromReal(*value).toMoneyText());
}

// For fields that print a figure in any case: 5 gives "5.00" and a missing value "0.00", where
// reprintMoney() would leave the field unset.
std::string reprintMoneyOrZero(const std::optional<double>& value)
{
    return reprintMoney(value).value_or("0.00");
}

// The six keys of every ticket, and the order's number and date.
template <class Ticket>
void fillHead(Ticket& ticket, const OrderDetailBean& order, bool withCashier)
{
    // active() answers a set of links in any case, but a function in it may be empty. Calling an
    // empty std::function throws, so adTexts is tested first and two empty texts stand in for it.
    const OrderPrintLinks& links = OrderPrintLinks::active();
    const OrderPrintLinks::AdTexts ads = links.adTexts ? links.adTexts() : OrderPrintLinks::AdTexts{};
    ticket.shopName = reprintText(Global::getShopName().value_or(QString()));
    // The cashier is the user signed in now, not one taken from the order. Tickets without a
    // cashier get an empty text.
    ticket.cashierName = withCashier ? reprintText(Global::getUserName().value_or(QString())) : std::string();
    ticket.headerAdContent = ads.header;
    ticket.footerAdContent = ads.footer;
    ticket.orderNo = order.orderNo;
    ticket.settleDate = order.createTime;
}

}  // namespace

// Runs on after the wait for the choice and reads m_order again then, so the handler must outlive
// the task. The chooser is taken by value and moved on, which keeps it alive across the
// suspension.
QCoro::Task<> OrderManagementPrinterHandler::printTicket(Chooser choose)
{
    if (!m_order) co_return;
    const bool lines = m_order->orderOfflineDetail && !m_order->orderOfflineDetail->empty();
    // A recharge has no goods lines, so it alone may print without them; any other type with
    // missing or empty lines ends here, before a printer is asked for.
    if (m_order->orderType != OrderDetailsHandler::kRecharge && !lines) co_return;
    const OrderPrintLinks& links = OrderPrintLinks::active();
    std::vector<TicketPrinterConfiguration> printers =
        links.cashierPrinters ? links.cashierPrinters() : std::vector<TicketPrinterConfiguration>();
    if (printers.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxpzdyj")));
        co_return;
    }
    if (printers.size() == 1) {
        dispatchPrint(printers.front());
        co_return;
    }
    // The configurations are moved into the task, which owns them while the cashier decides. A
    // closed dialog gives no value and nothing is printed.
    auto choosing = selectPrintConfiguration(std::move(printers), std::move(choose));
    const std::optional<TicketPrinterConfiguration> chosen = co_await std::move(choosing);
    if (chosen) dispatchPrint(*chosen);
}

QCoro::Task<std::optional<TicketPrinterConfiguration>> OrderManagementPrinterHandler::selectPrintConfiguration(
    std::vector<TicketPrinterConfiguration> configurations, Chooser choose)
{
    // Without a chooser nobody can be asked, which counts as no choice.
    if (!choose) co_return std::nullopt;
    QStringList names;
    for (const TicketPrinterConfiguration& configuration : configurations)
        names << QString::fromStdString(configuration.name.value_or(std::string()));
    auto asking = choose(trKey(QStringLiteral("str_xzdyj")), names);
    const std::optional<QString> chosen = co_await std::move(asking);
    if (!chosen || chosen->isEmpty()) co_return std::nullopt;
    // The dialog answers a name, not an index, so the name is searched again in the original
    // order. Of two printers both named "Bar", the first is taken whichever entry was touched.
    // Unnamed printers appear as empty entries, and an empty answer was already turned away above.
    for (const TicketPrinterConfiguration& configuration : configurations)
        if (QString::fromStdString(configuration.name.value_or(std::string())) == *chosen) co_return configuration;
    co_return std::nullopt;
}

// Maps the order type to its reprint kind and builds just the ticket needed. Each link is tested
// before its ticket is built, so an unset link prints nothing. A new reprint kind needs a case
// here as well.
void OrderManagementPrinterHandler::dispatchPrint(const TicketPrinterConfiguration& configuration) const
{
    if (!m_order) return;
    const OrderPrintLinks& links = OrderPrintLinks::active();
    switch (OrderListTypes::reprint(m_order->orderType)) {
    case OrderReprint::sale:
        if (links.printSale) links.printSale(offlineOrderTicket(), configuration);
        return;
    case OrderReprint::refund:
        if (links.printRefund) links.printRefund(refundOrderTicket(), configuration);
        return;
    case OrderReprint::recharge:
        if (links.printRecharge) links.printRecharge(memberRechargeTicket(), configuration);
        return;
    case OrderReprint::signBill:
        // A sign bill has its own builder but the same record type as a sale, so it goes out
        // through printSale.
        if (links.printSale) links.printSale(signBillTicket(), configuration);
        return;
    case OrderReprint::none: return;
    }
}

// One ticket line per order line, in the order of the details; add-on lines are not gathered under
// their main lines here. With `returned` set, the quantity comes from refundCount instead of
// count.
std::vector<TicketPrintGoodsInfoBean> OrderManagementPrinterHandler::goodsLines(bool returned) const
{
    std::vector<TicketPrintGoodsInfoBean> tickets;
    if (!m_order || !m_order->orderOfflineDetail) return tickets;
    for (const OrderInfoGoodsBean& line : *m_order->orderOfflineDetail) {
        const Amount count = GoodsCommonHandler::amountOf(returned ? line.refundCount : line.count);
        const Amount price = GoodsCommonHandler::amountOf(line.price);
        TicketPrintGoodsInfoBean ticket;
        ticket.goodsName = line.name;
        // Weighed goods print their quantity with the weight decimals, other goods with the money
        // decimals.
        ticket.number = reprintText(
            count.toFixed(GoodsTypes::weighed(line.type) ? Amount::kWeightDecimals : Amount::kMoneyDecimals));
        ticket.price = reprintMoney(line.price);
        // Worked out from unit price and quantity rather than read from the line's sumPrice: 3.50
        // times 2 prints 7.00. For a return the quantity is the returned one, so the total follows
        // it.
        ticket.totalAmount = reprintText((price * count).toMoneyText());
        const std::optional<std::string> taste = GoodsCommonHandler::getMutilRemark(line.note, line.tastes);
        // An empty remark leaves the field unset instead of storing an empty text.
        if (taste && !taste->empty()) ticket.taste = taste;
        tickets.push_back(std::move(ticket));
    }
    return tickets;
}

// Dereferences m_order without a test, so callers must have checked it, as both ticket builders
// do. An order without memberId leaves all member fields unset.
void OrderManagementPrinterHandler::fillMember(TicketPrintParam& ticket, bool withBalances) const
{
    const OrderDetailBean& order = *m_order;
    if (!order.memberId) return;
    ticket.memberPhone = order.customerPhone;
    ticket.memberGetPoint = std::to_string(OrderDetailsHandler::earnedPoints(order.point, order.addPoint));
    // Points print without decimals; no deduction prints "0".
    ticket.memberDeductionPoint =
        order.pointDeduction ? reprintText(Amount::fromReal(*order.pointDeduction).toFixed(0)) : std::string("0");
    // "--" stands for a balance that is unknown or, when withBalances is false, deliberately not
    // shown.
    ticket.memberPointBalance = withBalances ? order.memberPointBalance.value_or("--") : std::string("--");
    ticket.memberStoreValueBalance = withBalances ? order.memberStoreValueBalance.value_or("--") : std::string("--");
}

TicketPrintParam OrderManagementPrinterHandler::offlineOrderTicket() const
{
    TicketPrintParam ticket;
    if (!m_order) return ticket;
    const OrderDetailBean& order = *m_order;
    fillHead(ticket, order, true);
    ticket.settleType = reprintText(OrderCommonHandler::getPayWay(order.payWay, order.paySoft));
    // The desk is printed only when both parts are there: area "A" and desk "12" give "A12", while
    // a desk without an area prints none.
    if (order.areaName && !order.areaName->empty() && order.deskName && !order.deskName->empty())
        ticket.deskNumber = *order.areaName + *order.deskName;
    ticket.number = order.number;
    if (order.orderType == OrderDetailsHandler::kSelfService) {
        ticket.orderType = reprintText(trKey(QStringLiteral("str_zizhushouyin")));
        ticket.takeMealsNumber = order.orderOfflineField ? order.orderOfflineField->takeMealNum : std::nullopt;
        // A self-service ticket has a meal number field in any case, empty when the order has
        // none; for other sales it stays unset.
        if (!ticket.takeMealsNumber) ticket.takeMealsNumber = std::string();
    }
    ticket.goodsBeans = goodsLines(false);
    ticket.shouldReceiveAmount = reprintMoney(order.totalPrice);
    // The discount is the difference of the two amounts, not a stored field: 100.00 due and 88.50
    // paid print 11.50.
    ticket.preferentialAmount =
        reprintText((GoodsCommonHandler::amountOf(order.totalPrice) - GoodsCommonHandler::amountOf(order.paidAmount))
                        .toMoneyText());
    ticket.actualReceiveAmount = reprintMoney(order.paidAmount);
    // Cash received and change fall back to "0.00", while the amounts through reprintMoney() stay
    // unset when missing.
    ticket.recevieAmount = reprintMoneyOrZero(order.collection);
    ticket.changeAmount = reprintMoneyOrZero(order.changes);
    ticket.dinnerType = order.dinnerType;
    ticket.orderRemark = order.remark;
    ticket.packAmount = reprintMoney(order.packAmount);
    fillMember(ticket, true);
    return ticket;
}

// Lines carry the returned quantities, and the amount given back is the order's refundAmount, not
// a sum of the lines.
RefundOrderTicketPrintParam OrderManagementPrinterHandler::refundOrderTicket() const
{
    RefundOrderTicketPrintParam ticket;
    if (!m_order) return ticket;
    fillHead(ticket, *m_order, true);
    ticket.commodities = goodsLines(true);
    ticket.backAmount = reprintMoney(m_order->refundAmount);
    return ticket;
}

// The one ticket without a cashier name and without goods lines. The paid amount is the recharge
// and givenBalance the gift on top.
MemberRechargeTicketPrintParam OrderManagementPrinterHandler::memberRechargeTicket() const
{
    MemberRechargeTicketPrintParam ticket;
    if (!m_order) return ticket;
    const OrderDetailBean& order = *m_order;
    fillHead(ticket, order, false);
    ticket.payTpye = reprintText(OrderCommonHandler::getPayWay(order.payWay, order.paySoft));
    ticket.memberPhone = order.customerPhone;
    ticket.rechargeAmount = reprintMoneyOrZero(order.paidAmount);
    ticket.giveAmount = reprintMoneyOrZero(order.givenBalance);
    // The details offer no total here, so a dash is printed.
    ticket.storedValueTatalAmount = std::string("--");
    return ticket;
}

// Nothing was paid yet, so the paid, received and change amounts are fixed at "0.00" and the whole
// total stands in the discount field: a bill of 80.00 prints 80.00 due, 80.00 off and 0.00 paid.
// Member balances print as dashes.
TicketPrintParam OrderManagementPrinterHandler::signBillTicket() const
{
    TicketPrintParam ticket;
    if (!m_order) return ticket;
    const OrderDetailBean& order = *m_order;
    fillHead(ticket, order, true);
    ticket.settleType = reprintText(trKey(QStringLiteral("str_qiandanzhifu")));
    ticket.signBillPerson = order.signBillPerson;
    ticket.goodsBeans = goodsLines(false);
    ticket.shouldReceiveAmount = reprintMoney(order.totalPrice);
    ticket.preferentialAmount = reprintMoney(order.totalPrice);
    ticket.actualReceiveAmount = std::string("0.00");
    ticket.recevieAmount = std::string("0.00");
    ticket.changeAmount = std::string("0.00");
    fillMember(ticket, false);
    return ticket;
}
