/*
 * Turns one take-out order into ticket parameters and hands them to the printer services. A shared
 * step fills the head of whichever ticket is built; the goods lines come from the common grouping
 * of main lines and add-ons, and the add-ons are then looked up again in the full list for their
 * text and sum. A make-up copy runs as a coroutine: it finds a cashier printer, asks if there are
 * several, and then picks the sale or the refund ticket by the order's status. Grouping writes
 * into the order, so the handler holds its own copy and the ticket builders are not const.
 */
#include "routes/takeout/handler/take_out_order_print_handler.h"

#include "enums/take_out_codes.h"
#include "enums/ticket_kind_codes.h"

#include <QDateTime>

#include <utility>

#include "common/global.h"
#include "framework/dependency_container.h"
#include "framework/installed.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "models/amount.h"
#include "utils/date_util.h"
#include "utils/log_util.h"

namespace {

// An absent figure counts as zero, so the sums and products below need no checks of their own.
Amount takeOutPrintAmount(const std::optional<double>& value)
{
    return Amount::fromReal(value.value_or(0.0));
}

std::string takeOutMoney(const Amount& amount)
{
    return amount.toMoneyText().toStdString();
}

// Two decimals; none for no value.
std::optional<std::string> takeOutMoneyOrNone(const std::optional<double>& value)
{
    if (!value) return std::nullopt;
    return takeOutMoney(Amount::fromReal(*value));
}

std::optional<std::string> takeOutText(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return text->toStdString();
}

// The quantity text comes from the same helper the details page uses, so a weighed 0.5 reads alike
// on paper and on screen.
std::string takeOutCount(const TakeOutCommodityVOS& line)
{
    return TakeOutOrderCommonHandler::countText(line).toStdString();
}

// "yyyy-MM-dd HH:mm"; none when absent or unreadable.
std::optional<std::string> takeOutPickUpDate(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return std::nullopt;
    const QDateTime when = DateUtil::parseDateText(QString::fromStdString(*text));
    if (!when.isValid()) return std::nullopt;
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

// The keys every take-out ticket starts with.
template <class Ticket>
void fillTakeOutTicketHead(Ticket& ticket, const TakeOutOrderDetailModel& order)
{
    ticket.orderNo = order.orderNo;
    ticket.settleDate = order.createTime;
    ticket.shopName = takeOutText(Global::getShopName());
    ticket.cashierName = takeOutText(Global::getUserName());
    // The two advert texts stay unset when no template service is registered.
    if (auto* templates = Di::find<TicketTemplateConfigurationService>()) {
        ticket.headerAdContent = templates->getTopAdText().toStdString();
        ticket.footerAdContent = templates->getBottomAdText().toStdString();
    }
}

// An absent list and an empty one both count as no lines; a true result also means that the list
// may be dereferenced.
bool takeOutHasLines(const TakeOutOrderDetailModel& order)
{
    return order.takeOutFoodOrderCommodityInfoVOS && !order.takeOutFoodOrderCommodityInfoVOS->empty();
}

// The lines a ticket prints, each main line with its add-ons.
std::vector<TakeOutCommodityVOS> takeOutPrintedLines(TakeOutOrderDetailModel& order)
{
    return TakeOutOrderCommonHandler::filterOrderGoodsList(&order).value_or(std::vector<TakeOutCommodityVOS>{});
}

}  // namespace

TakeOutOrderPrintHandler::TakeOutOrderPrintHandler(TakeOutOrderDetailModel order) : order(std::move(order)) {}

// Builds a line of the take-out and refund tickets. A main line names its add-ons only by
// relation, so `allLines` has to be the list they sit in: the order's lines for a sale or a later
// copy, the refunded lines for a refund just made.
TicketPrintGoodsInfoBean TakeOutOrderPrintHandler::ticketLine(const TakeOutCommodityVOS& line,
                                                              const std::vector<TakeOutCommodityVOS>& allLines)
{
    TicketPrintGoodsInfoBean bean;
    bean.goodsName = line.commodityName;
    bean.number = takeOutCount(line);
    bean.price = takeOutMoney(takeOutPrintAmount(line.price));
    // The product is formed on Amount values, not on doubles: 3.50 x 2 gives 7.00. Add-ons are not
    // part of it; their sum stands in the summary's own total.
    bean.totalAmount = takeOutMoney(takeOutPrintAmount(line.price) * takeOutPrintAmount(line.count));
    const std::vector<ChargingRelationItem> relations = TakeOutOrderCommonHandler::relationsOf(line);
    if (auto summary = getRelationInfo(relations, allLines)) bean.chargingData = std::move(*summary);
    return bean;
}

// Besides name and price the kitchen line carries the ids of goods and category and the
// specification. Its add-ons are plain text without an amount, looked up in the handler's own
// order, which is why this method is not static.
TicketPrintGoodsInfoBean TakeOutOrderPrintHandler::kitchenLine(const TakeOutCommodityVOS& line) const
{
    TicketPrintGoodsInfoBean bean;
    // The serial number is the same for each kitchen line, whatever its place on the ticket.
    bean.serialNumber = std::string("1");
    bean.goodsId = line.id;
    bean.categoryId = line.categoryId;
    bean.goodsName = line.commodityName;
    // A line without a count leaves the number unset, where ticketLine sets a text in any case.
    if (line.count) bean.number = takeOutCount(line);
    bean.price = takeOutMoneyOrNone(line.price);
    bean.totalAmount = takeOutMoney(takeOutPrintAmount(line.price) * takeOutPrintAmount(line.count));
    bean.spec = line.specification;
    bean.charging = takeOutText(getRelationInfoForKitchen(line, order.takeOutFoodOrderCommodityInfoVOS));
    return bean;
}

std::optional<TicketPrintParam> TakeOutOrderPrintHandler::takeOutTicket()
{
    // Past this check the list of lines exists, which the dereference in the loop below relies on.
    if (!takeOutHasLines(order)) return std::nullopt;
    TicketPrintParam ticket;
    fillTakeOutTicketHead(ticket, order);
    ticket.settleType = TakeOutOrderCommonHandler::getTakeOutPayWay(order.paySoft).toStdString();
    std::vector<TicketPrintGoodsInfoBean> lines;
    for (const TakeOutCommodityVOS& line : takeOutPrintedLines(order))
        lines.push_back(ticketLine(line, *order.takeOutFoodOrderCommodityInfoVOS));
    ticket.goodsBeans = std::move(lines);
    ticket.shouldReceiveAmount = takeOutMoneyOrNone(order.totalPrice);
    // What was taken off the price: a total of 50.00 with 42.50 paid prints 7.50. The subtraction
    // needs two numbers, so an absent amount counts as zero here, while the same amount printed by
    // itself stays unset.
    ticket.preferentialAmount =
        takeOutMoney(takeOutPrintAmount(order.totalPrice) - takeOutPrintAmount(order.paidAmount));
    ticket.actualReceiveAmount = takeOutMoneyOrNone(order.paidAmount);
    ticket.sendAmount = takeOutMoneyOrNone(order.sendAmount);
    ticket.isTakeOutOrder = true;
    // Without a member these fields stay unset. With one, absent points print as 0 and an absent
    // balance as a zero amount.
    if (order.memberId) {
        ticket.memberPhone = order.memberPhone;
        ticket.memberGetPoint = std::to_string(order.addPoint.value_or(0));
        ticket.memberDeductionPoint = std::string("0");
        ticket.memberPointBalance = std::to_string(order.point.value_or(0));
        ticket.memberStoreValueBalance = takeOutMoney(takeOutPrintAmount(order.balance));
    }
    // An absent delivery type goes out as 0, the code for which the details page shows the
    // receiver's card.
    ticket.sendType = order.sendType.value_or(0);
    ticket.receiverName = order.sendUserName;
    ticket.receiverPhone = order.sendPhone;
    ticket.receiverAddress = order.sendAddress;
    ticket.orderRemark = order.remark;
    ticket.pickUpDate = takeOutPickUpDate(order.pickUpDate);
    ticket.reserveMobile = order.reservedMobile;
    return ticket;
}

// Makes the same test for lines as takeOutTicket, so for one order either both tickets exist or
// neither does.
std::optional<KitchenTicketParam> TakeOutOrderPrintHandler::kitchenTicket()
{
    if (!takeOutHasLines(order)) return std::nullopt;
    KitchenTicketParam ticket;
    fillTakeOutTicketHead(ticket, order);
    ticket.isOpenBox = false;
    ticket.type = TicketKind::checkout;
    ticket.isNeedPrint = true;
    std::vector<TicketPrintGoodsInfoBean> lines;
    for (const TakeOutCommodityVOS& line : takeOutPrintedLines(order)) lines.push_back(kitchenLine(line));
    // With no printable line the field stays unset instead of holding an empty list.
    if (!lines.empty()) ticket.commodities = std::move(lines);
    return ticket;
}

// Returns a ticket in all cases, even without goods lines, unlike the two builders above. Lines
// and amounts come from `refund` when a refund was just made, and from the order itself for a
// later copy.
RefundOrderTicketPrintParam TakeOutOrderPrintHandler::refundTicket(
    const std::optional<TakeOutRefundTicketContent>& refund)
{
    RefundOrderTicketPrintParam ticket;
    fillTakeOutTicketHead(ticket, order);
    std::vector<TicketPrintGoodsInfoBean> lines;
    if (refund) {
        // The refunded lines are grouped as an order's lines are; their add-ons
        // show the quantities refunded.
        TakeOutOrderDetailModel refunded;
        // Grouping writes the add-ons into the order it is given, and `refund` is const, so a
        // temporary order takes a copy of the lines.
        refunded.takeOutFoodOrderCommodityInfoVOS = refund->lines;
        for (const TakeOutCommodityVOS& line : takeOutPrintedLines(refunded))
            lines.push_back(ticketLine(line, refund->lines));
        ticket.backAmount = takeOutMoney(Amount::fromReal(refund->refundAmount));
        ticket.sendAmount = takeOutMoney(Amount::fromReal(refund->sendAmount));
    } else {
        // Without lines the grouping yields nothing and the loop body is not entered, so the
        // dereference inside needs no check.
        for (const TakeOutCommodityVOS& line : takeOutPrintedLines(order))
            lines.push_back(ticketLine(line, *order.takeOutFoodOrderCommodityInfoVOS));
        // A copy of a refund shows what was refunded; an order without that
        // figure was refunded whole. The delivery fee went back only with a
        // whole refund, as the ticket printed after the refund says.
        const Amount paid = takeOutPrintAmount(order.paidAmount);
        const Amount refunded = order.refundAmount ? takeOutPrintAmount(order.refundAmount) : paid;
        ticket.backAmount = takeOutMoney(refunded);
        // With 40.00 paid and 15.00 refunded the fee prints as zero; with 40.00 refunded, or no
        // refund figure at all, it prints the order's own delivery fee, or stays unset if there is
        // none.
        ticket.sendAmount = refunded < paid ? takeOutMoney(Amount()) : takeOutMoneyOrNone(order.sendAmount);
    }
    ticket.commodities = std::move(lines);
    ticket.isTakeOutOrder = true;
    return ticket;
}

// A make-up copy needs the configuration of its printer, so a missing one is reported to the
// cashier before a ticket is built. The copy leaves out the kitchen ticket; a normal print hands
// both tickets to the service.
void TakeOutOrderPrintHandler::print(std::optional<bool> isMakeUp,
                                     std::optional<TicketPrinterConfiguration> configuration)
{
    const bool makeUp = isMakeUp.value_or(false);
    if (makeUp && !configuration) {
        ToastMan::show(trKey(QStringLiteral("str_hqsyddyjpzsb")));
        return;
    }
    std::optional<TicketPrintParam> ticket = takeOutTicket();
    // An order without lines prints nothing; this is logged but not shown to the cashier.
    if (!ticket) {
        MLog::d(QStringLiteral("外卖订单没有商品，不打印: ") + QString::fromStdString(order.orderNo.value_or("")));
        return;
    }
    if (makeUp) {
        PrintOptions options;
        options.isMakeUp = true;
        options.makeUpPrintConfiguration = std::move(configuration);
        TakeOutOrderTicketPrinterService(std::move(*ticket)).print(std::move(options));
        return;
    }
    TakeOutOrderTicketPrinterService(std::move(*ticket), kitchenTicket()).print();
}

// The presence of `configuration` alone makes this a make-up copy; there is no separate flag as in
// print().
void TakeOutOrderPrintHandler::printRefundOrder(std::optional<TicketPrinterConfiguration> configuration,
                                                std::optional<TakeOutRefundTicketContent> refund)
{
    RefundOrderTicketPrinterService service(refundTicket(refund));
    PrintOptions options;
    if (configuration) {
        options.isMakeUp = true;
        options.makeUpPrintConfiguration = std::move(configuration);
    }
    service.print(std::move(options));
}

// Passing the order by value to a static coroutine puts a copy into the coroutine's own frame. The
// handler may therefore be a temporary that is gone before the cashier has picked a printer, as on
// the details page.
QCoro::Task<> TakeOutOrderPrintHandler::makeUpPrint()
{
    return makeUpPrintOf(order);
}

QCoro::Task<> TakeOutOrderPrintHandler::makeUpPrintOf(TakeOutOrderDetailModel order)
{
    std::vector<TicketPrinterConfiguration> configurations =
        PrinterConfigurationHandler::queryConfigurations(TicketPointType::cashier);
    if (configurations.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxpzdyj")));
        co_return;
    }
    std::optional<TicketPrinterConfiguration> chosen;
    // A single printer is taken without asking; with several the coroutine is suspended until the
    // cashier has answered.
    if (configurations.size() == 1) {
        chosen = std::move(configurations.front());
    } else {
        auto choice = selectPrintConfiguration(std::move(configurations));
        chosen = co_await choice;
        // A dismissed choice and a missing chooser look the same here and end with the same
        // message.
        if (!chosen) {
            ToastMan::show(trKey(QStringLiteral("str_qxzdyj")));
            co_return;
        }
    }
    // The status is tested only once the printer is known; a status without a ticket ends the run
    // here without a message.
    if (!TakeOutStatuses::printable(order.status)) co_return;
    // Has to be worked out before the order is moved into the handler below. A refund status alone
    // is not enough: without an original order number the take-out ticket is copied instead.
    const bool refundCopy =
        TakeOutStatuses::refund(order.status) && order.originalOrderNo && !order.originalOrderNo->empty();
    // One copy of this print only; the stored configuration keeps its counts.
    if (chosen->printCountBean) {
        if (refundCopy)
            chosen->printCountBean->returnOrderCount = 1;
        else
            chosen->printCountBean->networkOrderCount = 1;
    }
    TakeOutOrderPrintHandler handler(std::move(order));
    if (refundCopy)
        handler.printRefundOrder(std::move(chosen));
    else
        handler.print(true, std::move(chosen));
}

QCoro::Task<std::optional<TicketPrinterConfiguration>> TakeOutOrderPrintHandler::selectPrintConfiguration(
    std::vector<TicketPrinterConfiguration> configurations)
{
    const TakeOutPrintLinks* links = Installed<TakeOutPrintLinks>::get();
    if (!links || !links->choosePrinter) co_return std::nullopt;
    // The function is copied into the coroutine's frame, so the wait below does not depend on the
    // installed links staying as they are.
    const auto chooser = links->choosePrinter;
    QStringList names;
    for (const TicketPrinterConfiguration& configuration : configurations)
        names << QString::fromStdString(configuration.name.value_or(std::string()));
    auto choice = chooser(trKey(QStringLiteral("str_xzdyj")), names);
    const std::optional<QString> name = co_await choice;
    if (!name || name->isEmpty()) co_return std::nullopt;
    // The chooser answers with a name, not an index, so the name is matched against the list
    // again; of two configurations with the same name the first is taken.
    for (TicketPrinterConfiguration& configuration : configurations)
        if (QString::fromStdString(configuration.name.value_or(std::string())) == *name)
            co_return std::move(configuration);
    co_return std::nullopt;
}

// Gives the summary for a line of the handler's own order, by the same lookup that ticketLine uses
// for `chargingData`.
std::optional<TicketPrintGoodsInfoBean> TakeOutOrderPrintHandler::getChargingsCommodity(
    const TakeOutCommodityVOS& line) const
{
    const std::vector<ChargingRelationItem> relations = TakeOutOrderCommonHandler::relationsOf(line);
    if (relations.empty() || !takeOutHasLines(order)) return std::nullopt;
    return getRelationInfo(relations, *order.takeOutFoodOrderCommodityInfoVOS);
}

// Walks the relations in their order and takes the first goods line with the same material id; a
// relation without a match adds nothing to the sum. One add-on at 2.00 x 1 and another at 1.50 x 2
// give a total of 5.00.
std::optional<TicketPrintGoodsInfoBean> TakeOutOrderPrintHandler::getRelationInfo(
    const std::vector<ChargingRelationItem>& relations, const std::vector<TakeOutCommodityVOS>& allLines)
{
    if (relations.empty() || allLines.empty()) return std::nullopt;
    QString text;
    Amount amount;
    for (std::size_t i = 0; i < relations.size(); ++i) {
        for (const TakeOutCommodityVOS& line : allLines) {
            if (line.addMaterialId != relations[i].addMaterialId) continue;
            amount += takeOutPrintAmount(line.price) * takeOutPrintAmount(line.count);
            if (i > 0) text += QStringLiteral("，");
            text += QString::fromStdString(line.commodityName.value_or(std::string())) + QStringLiteral("x") +
                    TakeOutOrderCommonHandler::countText(line);
            // One goods line per relation: without the break a second line with the same material
            // id would be added to text and sum as well.
            break;
        }
    }
    TicketPrintGoodsInfoBean summary;
    summary.goodsName = (trKey(QStringLiteral("str_jialiao")) + text).toStdString();
    summary.totalAmount = takeOutMoney(amount);
    return summary;
}

// The same lookup as in getRelationInfo, but the result is only names and quantities, with neither
// caption nor amount.
std::optional<QString> TakeOutOrderPrintHandler::getRelationInfoForKitchen(
    const TakeOutCommodityVOS& line, const std::optional<std::vector<TakeOutCommodityVOS>>& allLines)
{
    const std::vector<ChargingRelationItem> relations = TakeOutOrderCommonHandler::relationsOf(line);
    if (relations.empty() || !allLines || allLines->empty()) return std::nullopt;
    QString text;
    for (std::size_t i = 0; i < relations.size(); ++i) {
        for (const TakeOutCommodityVOS& addOn : *allLines) {
            if (addOn.addMaterialId != relations[i].addMaterialId) continue;
            if (i > 0) text += QStringLiteral("，");
            // An add-on without a count reads x0, so countText is called only when there is a
            // count.
            text += QString::fromStdString(addOn.commodityName.value_or(std::string())) + QStringLiteral("x") +
                    (addOn.count ? TakeOutOrderCommonHandler::countText(addOn) : QStringLiteral("0"));
            break;
        }
    }
    return text;
}
