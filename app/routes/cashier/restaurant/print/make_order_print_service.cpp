/*
 * Turns a table's dishes into a ticket head, a front ticket and, except for a pre-bill, a kitchen
 * ticket, and hands them to the print hook in `DeskCartLinks`. `tickets` does the assembly: it
 * folds the table's sent batches into one order, picks the dishes by the kind of ticket and fills
 * the shared head, from which the front and kitchen records are then built. Both records take
 * their lines from the same helper, so their merging and numbering agree. A table with no dishes
 * to print yields no tickets at all.
 */
#include "routes/cashier/restaurant/print/make_order_print_service.h"

#include "common/global.h"
#include "enums/desk_order_codes.h"
#include "enums/goods_codes.h"
#include "enums/ticket_kind_codes.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/restaurant/cart/desk_cart_links.h"
#include "routes/common/service/goods_merge_print_handler.h"
#include "utils/date_util.h"
#include "utils/log_util.h"

#include <utility>

namespace {

// Keeps an absent text absent instead of turning it into an empty one.
std::optional<std::string> deskTicketText(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return text->toStdString();
}

std::string deskNumberOf(const DeskModel& desk)
{
    // The two names are joined without a separator: area "A" and table "12" give "A12". A missing
    // part adds nothing.
    return desk.areaName.value_or("") + desk.deskName.value_or("");
}

bool deskDishReturned(const GoodsBean& dish)
{
    // A dish without an update type counts as made, not as returned.
    return dish.updateType.value_or(DishUpdateType::asMade) == DishUpdateType::returned;
}

// Sum of `price` x quantity over the dishes and their add-on lines.
template <class Price>
Amount deskDishesSum(const std::vector<GoodsBean>& dishes, Price price)
{
    Amount sum;
    for (const GoodsBean& dish : dishes) {
        // A returned dish is skipped together with its add-ons.
        if (deskDishReturned(dish)) continue;
        sum += price(dish).value_or(0) * dish.number.value_or(0);
        if (!dish.chargings) continue;
        // An add-on counts with its own quantity, not multiplied by the dish's. A dish at 10.00 x
        // 2 with an add-on at 1.50 x 1 comes to 21.50. A missing price or quantity adds 0.
        for (const GoodsBean& addOn : *dish.chargings) sum += price(addOn).value_or(0) * addOn.number.value_or(0);
    }
    return sum;
}

// The numbered ticket lines: main lines merged, each with its add-on texts.
std::vector<TicketPrintGoodsInfoBean> deskTicketLines(const std::vector<GoodsBean>& dishes)
{
    // Copies, because the merging and the add-on texts below change the lines while `dishes` must
    // stay as handed in. A line without an extra type counts as a main line.
    std::vector<GoodsBean> mains;
    for (const GoodsBean& dish : dishes)
        if (dish.commodityExtraType.value_or(GoodsLineKind::main) == GoodsLineKind::main) mains.push_back(dish);
    GoodsMergePrintHandler::mergeWithGoodsBeans(mains);
    // A dish's add-ons are found among the lines handed in and in its own add-on lines.
    std::vector<GoodsBean> withAddOns = dishes;
    // Loops over `dishes` and not over `withAddOns`, since inserting can reallocate the vector
    // that is being grown.
    for (const GoodsBean& dish : dishes)
        if (dish.chargings) withAddOns.insert(withAddOns.end(), dish.chargings->begin(), dish.chargings->end());
    std::vector<TicketPrintGoodsInfoBean> lines;
    lines.reserve(mains.size());
    for (GoodsBean& main : mains) {
        // Both texts must be set before the conversion, which receives nothing but `main`.
        main.relationInfoForKitchen = GoodsCommonHandler::getRelationInfoForKitchen(main, withAddOns);
        main.relationInfoCommodity = GoodsCommonHandler::getRelationInfoForCommodity(main, withAddOns);
        TicketPrintGoodsInfoBean line = GoodsCommonHandler::convertRestaurantGoodsInfo(main);
        // Numbered after the merging and from the count of lines already stored, so the numbers
        // run 1, 2, 3 without gaps.
        line.serialNumber = std::to_string(lines.size() + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// A template because the kitchen and front records are separate types that share these field
// names. Fields that only one of them has are left to its own builder.
template <class Param>
void fillDeskTicketHead(Param& param, const std::vector<GoodsBean>& dishes, const TicketPrintParam& ticket,
                        int64_t kind, const QString& reason)
{
    param.shopName = deskTicketText(Global::getShopName());
    param.cashierName = deskTicketText(Global::getUserName());
    param.headerAdContent = ticket.headerAdContent;
    param.footerAdContent = ticket.footerAdContent;
    param.orderNo = ticket.orderNo;
    param.settleDate = ticket.settleDate;
    param.deskNumber = ticket.deskNumber;
    param.number = ticket.number;
    param.isOpenBox = false;
    param.type = kind;
    param.isNeedPrint = true;
    param.dinnerType = 0;
    param.refundReason = reason.toStdString();
    std::vector<TicketPrintGoodsInfoBean> lines = deskTicketLines(dishes);
    // With no main line among the dishes, the field stays unset instead of holding an empty list.
    if (!lines.empty()) param.commodities = std::move(lines);
}

}  // namespace

void MakeOrderPrintService::deskMakeOrderPrint(const std::vector<DeskModel>& desks, const QString& reason)
{
    // The entry that stands for a linked group is not a table and gets no ticket; a missing flag
    // counts as a real table.
    for (const DeskModel& desk : desks)
        if (!desk.isRelationDeskFlag.value_or(false)) singleDeskMakeOrderPrint(desk, reason);
}

void MakeOrderPrintService::singleDeskMakeOrderPrint(const DeskModel& desk, const QString& reason,
                                                     const std::optional<DeskModel>& newDesk)
{
    std::optional<Tickets> records = tickets(desk, reason, newDesk);
    if (!records) return;
    const DeskCartLinks& links = DeskCartLinks::active();
    // The hook is optional. Without it the tickets are dropped with a log line and the caller is
    // not told.
    if (!links.printTickets) {
        MLog::d(QStringLiteral("MakeOrderPrintService: no ticket printing installed"));
        return;
    }
    links.printTickets(std::move(records->ticket), std::move(records->kitchen), std::move(records->front));
}

std::optional<MakeOrderPrintService::Tickets> MakeOrderPrintService::tickets(const DeskModel& desk,
                                                                             const QString& reason,
                                                                             const std::optional<DeskModel>& newDesk)
{
    const int64_t kind = desk.handleType.value_or(0);
    // Needed even when the dishes come from `makeOrderGoods`, as the order number and the time
    // below are taken from it.
    const DeskOrderType sent = getOrder(desk);
    std::vector<GoodsBean> dishes;
    // Kinds that print what was already sent take the dishes of the stored batches; the others
    // take the dishes of the order being made.
    if (TicketKinds::sentDishes(kind))
        dishes = sent.goodsBeanList;
    else if (desk.makeOrderGoods)
        dishes = *desk.makeOrderGoods;
    if (dishes.empty()) return std::nullopt;

    TicketPrintParam ticket;
    ticket.shopName = deskTicketText(Global::getShopName());
    ticket.cashierName = deskTicketText(Global::getUserName());
    const DeskCartLinks& links = DeskCartLinks::active();
    if (links.adTexts) {
        const TicketAdTexts ads = links.adTexts();
        ticket.headerAdContent = ads.header;
        ticket.footerAdContent = ads.footer;
    }
    if (sent.id) ticket.orderNo = std::to_string(*sent.id);
    // A first order has no stored batch yet: its tickets carry the station's time.
    ticket.settleDate =
        (sent.createTime ? DateUtil::getDateStrByMillisecond(*sent.createTime) : DateUtil::getNowDateStr())
            .toStdString();
    ticket.isOpenBox = false;
    ticket.deskNumber = deskNumberOf(desk);
    // A transfer names both tables, the old one first. Without a new table the ticket keeps the
    // plain number set above.
    if (kind == TicketKind::tableTransfer && newDesk)
        ticket.deskNumber = trArgs(QStringLiteral("str_zhuanzhi"), {QString::fromStdString(deskNumberOf(desk)),
                                                                    QString::fromStdString(deskNumberOf(*newDesk))})
                                .toStdString();
    ticket.dinnerType = 0;

    Tickets records;
    // Both records copy from `ticket`, so they have to be built before it is moved away at the
    // end.
    records.front = creatRestandParam(dishes, ticket, kind, reason);
    // A pre-bill is for the guest only: no kitchen ticket.
    if (kind != TicketKind::preBill) records.kitchen = creatkitchenParam(dishes, ticket, kind, reason);
    records.ticket = std::move(ticket);
    return records;
}

KitchenTicketParam MakeOrderPrintService::creatkitchenParam(const std::vector<GoodsBean>& dishes,
                                                            const TicketPrintParam& ticket, int64_t kind,
                                                            const QString& reason)
{
    KitchenTicketParam param;
    fillDeskTicketHead(param, dishes, ticket, kind, reason);
    return param;
}

RestandPrintParam MakeOrderPrintService::creatRestandParam(const std::vector<GoodsBean>& dishes,
                                                           const TicketPrintParam& ticket, int64_t kind,
                                                           const QString& reason)
{
    RestandPrintParam param;
    const Amount total = getTotalAmount(dishes);
    const Amount paid = getPaidAmount(dishes);
    param.shouldReceiveAmount = total.toMoneyText().toStdString();
    param.actualReceiveAmount = paid.toMoneyText().toStdString();
    // The discount is the gap between the two sums: 30.00 at original prices and 25.50 at selling
    // prices gives 4.50.
    param.preferentialAmount = (total - paid).toMoneyText().toStdString();
    fillDeskTicketHead(param, dishes, ticket, kind, reason);
    return param;
}

DeskOrderType MakeOrderPrintService::getOrder(const DeskModel& desk)
{
    DeskOrderType sent;
    for (const DeskOrderType& batch : desk.orderTypeList) {
        // A batch without a state counts as not sent and is left out.
        if (batch.isDelete.value_or(DeskDishState::notSent) != DeskDishState::sent) continue;
        // Overwritten by each sent batch, so the last one's number and time stay while the dishes
        // of all of them add up. With batches 11 sent, 12 not sent and 13 sent, the result has id
        // 13 and the dishes of 11 and 13. With none sent, both fields stay empty.
        sent.id = batch.id;
        sent.createTime = batch.createTime;
        for (const GoodsBean& dish : batch.goodsBeanList)
            if (!deskDishReturned(dish)) sent.goodsBeanList.push_back(dish);
    }
    return sent;
}

Amount MakeOrderPrintService::getTotalAmount(const std::vector<GoodsBean>& dishes)
{
    // Differs from `getPaidAmount` in the price field alone. Both skip the same dishes, so the two
    // sums can be subtracted from each other.
    return deskDishesSum(dishes, [](const GoodsBean& dish) { return dish.originalSellPrice; });
}

Amount MakeOrderPrintService::getPaidAmount(const std::vector<GoodsBean>& dishes)
{
    return deskDishesSum(dishes, [](const GoodsBean& dish) { return dish.sellPrice; });
}
