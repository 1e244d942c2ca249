// Ticket lines, cart-row texts and order lines made from goods lines.
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "models/json_mapping_impl.h"

#include <QStringList>

#include "framework/translations.h"
#include "models/order_model.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/common/service/goods_line_text.h"
#include "utils/log_util.h"

namespace {

// "1.5" for 1.500, "2" for 2.000: at most `decimals` decimals, no trailing zeros.
std::string lineCountText(const Amount& value, int decimals)
{
    return value.rounded(decimals).toShortestText().toStdString();
}

std::string lineMoneyText(const Amount& value)
{
    return value.toMoneyText().toStdString();
}

// An amount of a goods line for a record that keeps reals (order lines).
JReal orderRealOf(const JAmount& value)
{
    // An absent amount stays absent in the order line instead of turning into 0, so the record
    // still tells "not given" from "nothing".
    return value ? JReal(value->toReal()) : std::nullopt;
}

// How many identical lines a merged ticket line stands for.
Amount repeatCountOf(const GoodsBean& line)
{
    // A line without mergeCount stands for itself alone, and the factor 1 leaves its count and
    // total as they are.
    return line.mergeCount ? GoodsCommonHandler::amountOf(line.mergeCount) : Amount(1);
}

// The ticket keys that every ticket line of a goods line shares; the caller
// fills totalAmount.
TicketPrintGoodsInfoBean ticketLineOf(const GoodsBean& line, const Amount& count)
{
    TicketPrintGoodsInfoBean ticket;
    if (line.serialNumber) ticket.serialNumber = std::to_string(*line.serialNumber);
    ticket.goodsId = line.id;
    ticket.categoryId = line.parentId;
    ticket.goodsName = line.name;
    // The caller has already multiplied the count by the repeat count, while the price below stays
    // the price of one piece.
    ticket.number = lineCountText(count, Amount::kWeightDecimals);
    ticket.price = lineMoneyText(line.sellPrice.value_or(0));
    ticket.commodityType = line.type;
    ticket.spec = line.spec;
    ticket.taste = GoodsCommonHandler::getGoodsRemarksInfo(line);
    ticket.charging = line.relationInfoForKitchen;
    // chargingData keeps its default when the line carries no add-on ticket line, so that text has
    // to be put on the goods line before the ticket is made.
    if (line.relationInfoCommodity) ticket.chargingData = *line.relationInfoCommodity;
    ticket.modityStatus = line.modifyStatus;
    return ticket;
}

// The add-on parts of `main` found in `lines`: the written text and the sum of
// their amounts; an empty text when no part was written.
struct AddOnParts
{
    std::string text;
    Amount total;
};

// Walks the relation items of the main line and, for each, the add-on lines with the same
// addMaterialId, so the text follows the order of the relation items. For a main line merged from
// 2, an add-on A with number 1 and price 3 gives the text "Ax2," and the total 6.
AddOnParts addOnPartsOf(const GoodsBean& main, const std::vector<GoodsBean>& lines)
{
    AddOnParts parts;
    if (lines.empty() || !main.chargingRelationItems) return parts;
    const Amount repeat = repeatCountOf(main);
    for (const ChargingRelationItem& item : *main.chargingRelationItems) {
        for (const GoodsBean& addOn : lines) {
            // The first test is needed because two absent ids compare equal: without it an add-on
            // lacking an id would match each relation item lacking one.
            if (!addOn.addMaterialId || addOn.addMaterialId != item.addMaterialId) continue;
            const Amount quantity = repeat * addOn.number.value_or(0);
            // The text shows the quantity without decimals, but the total below uses the unrounded
            // quantity. The comma follows each part, the last one too, and the callers pass it on
            // as it is.
            parts.text += addOn.name.value_or("") + "x" + quantity.toFixed(0).toStdString() + ",";
            parts.total += addOn.sellPrice.value_or(0) * quantity;
        }
    }
    return parts;
}

}  // namespace

TicketPrintGoodsInfoBean GoodsCommonHandler::convertPrintGoodsInfo(const GoodsBean& line)
{
    // A line of number 2 merged from 3 identical ones prints as 6 pieces.
    const Amount count = line.number.value_or(0) * repeatCountOf(line);
    TicketPrintGoodsInfoBean ticket = ticketLineOf(line, count);
    // Multiplied from the exact count rather than from the ticket's texts, so the rounding done
    // for display doesn't reach the total.
    ticket.totalAmount = lineMoneyText(line.sellPrice.value_or(0) * count);
    return ticket;
}

TicketPrintGoodsInfoBean GoodsCommonHandler::convertRestaurantGoodsInfo(const GoodsBean& line)
{
    // Restaurant tickets share the retail rules; a change in convertPrintGoodsInfo shows on both.
    return convertPrintGoodsInfo(line);
}

std::optional<TicketPrintGoodsInfoBean> GoodsCommonHandler::getRelationInfoForCommodity(
    const GoodsBean& main, const std::vector<GoodsBean>& lines)
{
    const AddOnParts parts = addOnPartsOf(main, lines);
    // The text decides and not the total, since add-ons priced 0 are still written on the ticket.
    if (parts.text.empty()) return std::nullopt;
    TicketPrintGoodsInfoBean ticket;
    ticket.goodsName = trKey(QStringLiteral("str_jialiao")).toStdString() + parts.text;
    ticket.totalAmount = lineMoneyText(parts.total);
    return ticket;
}

// Gives the same add-on text as getRelationInfoForCommodity, without its heading and without
// amounts.
std::optional<std::string> GoodsCommonHandler::getRelationInfoForKitchen(const GoodsBean& main,
                                                                         const std::vector<GoodsBean>& lines)
{
    AddOnParts parts = addOnPartsOf(main, lines);
    if (parts.text.empty()) return std::nullopt;
    // The explicit move is needed because a member of a local isn't moved on return by itself; it
    // is also why parts isn't const here.
    return std::move(parts.text);
}

// Puts the taste names first and the remark last, so tastes A and B with the remark C read
// "A，B，C". The result always holds a text, which is empty when there are neither tastes nor a
// remark.
std::optional<std::string> GoodsCommonHandler::getTasteRemark(const std::optional<std::string>& remark,
                                                              const std::optional<std::vector<int64_t>>& tastes)
{
    const QString comma = QStringLiteral("，");
    QString tasteText;
    if (tastes) {
        const TasteHandler& handler = TasteHandler::getInstance();
        for (const int64_t id : *tastes) {
            const QString name = handler.getTasteNameById(id).value_or(QString());
            if (tasteText.isEmpty())
                tasteText = name;
            else
                tasteText += comma + name;
        }
    }
    const QString remarkText = QString::fromStdString(remark.value_or(""));
    // The comma goes between the two halves only when both have text, which keeps a lone half free
    // of it.
    if (!tasteText.isEmpty() && !remarkText.isEmpty()) return (tasteText + comma + remarkText).toStdString();
    if (tasteText.isEmpty()) return remarkText.toStdString();
    return tasteText.toStdString();
}

// Reads the ids out of the text and leaves the joining to getTasteRemark. An absent or empty id
// text gives the remark alone.
std::optional<std::string> GoodsCommonHandler::getMutilRemark(const std::optional<std::string>& remark,
                                                              const std::optional<std::string>& tasteIdText)
{
    std::vector<int64_t> ids;
    if (tasteIdText && !tasteIdText->empty()) {
        for (const QString& piece : QString::fromStdString(*tasteIdText).split(QLatin1Char(','))) {
            bool ok = false;
            const qlonglong id = piece.toLongLong(&ok);
            // One piece that isn't a number gives up the whole result, the remark included. Split
            // keeps empty pieces, so "3," ends here as well. parserTaste is more lenient and
            // returns an id for each piece.
            if (!ok) return std::nullopt;
            ids.push_back(id);
        }
    }
    return getTasteRemark(remark, ids);
}

std::optional<std::string> GoodsCommonHandler::getTasteIds(const std::optional<std::vector<int64_t>>& tastes)
{
    return GoodsLineText::tasteIds(tastes);
}

std::vector<int64_t> GoodsCommonHandler::parserTaste(const std::optional<std::string>& text)
{
    return TasteHandler::getTasteIds(text ? std::optional(QString::fromStdString(*text)) : std::nullopt);
}

// Lists the add-ons one after the other with quantity and amount. Price 1.25 and number 2 give "x2
// (2.5" followed by the translated currency text, as the amount loses its trailing zeros. A merged
// line's repeat count isn't applied here.
std::optional<QString> GoodsCommonHandler::formatChargingRelationGoodsString(
    const std::optional<std::vector<GoodsBean>>& addOns)
{
    if (!addOns || addOns->empty()) return std::nullopt;
    const QString yuan = trKey(QStringLiteral("str_yuankhr"));
    QString text;
    for (const GoodsBean& addOn : *addOns) {
        const Amount number = addOn.number.value_or(0);
        text += QString::fromStdString(addOn.name.value_or("")) + QLatin1Char('x') + number.toFixed(0) +
                QStringLiteral(" (") + QString::fromStdString(lineCountText(addOn.sellPrice.value_or(0) * number, 2)) +
                yuan;
    }
    return text;
}

std::vector<jsonmap::Json> GoodsCommonHandler::formatPrintGoodsBeanListInfo(const std::vector<GoodsBean>& lines)
{
    std::vector<jsonmap::Json> objects;
    objects.reserve(lines.size());
    for (const GoodsBean& line : lines) objects.push_back(line.toJson());
    return objects;
}

// The three outcomes differ for the caller: none for an absent or empty text, an empty list for a
// text that can't be read, and otherwise the items.
std::optional<std::vector<ChargingRelationItem>> GoodsCommonHandler::recoveryChargingRelationData(
    const std::optional<std::string>& text)
{
    if (!text || text->empty()) return std::nullopt;
    std::vector<ChargingRelationItem> items;
    try {
        // The list is read as a whole, so one item that throws discards the items before it too.
        items = jsonmap::Codec<std::vector<ChargingRelationItem>>::read(JsonText::parse(*text));
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("加料关系解析失败 = ") + QString::fromUtf8(error.what()));
        return std::vector<ChargingRelationItem>();
    }
    // addOnPartsOf matches by addMaterialId, so an item that has only an id would find no add-on
    // line. An item with id 12 and no addMaterialId gets "12"; an item with neither is left alone.
    for (ChargingRelationItem& item : items)
        if ((!item.addMaterialId || item.addMaterialId->empty()) && item.id)
            item.addMaterialId = std::to_string(*item.id);
    return items;
}

// Divides the amount by what remains of the total after the deduction: 30 of a total of 120 with
// 20 deducted is 30 / 100 = 0.3.
Amount GoodsCommonHandler::onCalOrderCommodityAveragePercent(const Amount& amount, const Amount& deduction,
                                                             const Amount& total)
{
    const Amount base = total - deduction;
    // A deduction that uses up the whole total would mean dividing by zero; the share is 0 then.
    if (base.isZero()) return Amount();
    return amount.divideKeepingTerminating(base, 5);
}

// Gives the part of the line's sum that falls to its current count. A sum of 100 for 3 original
// pieces with a count of 1 gives 33.33333, floored to 33.
Amount GoodsCommonHandler::getSumPrice(const OrderInfoGoodsBean& line)
{
    const Amount sumPrice = line.sumPrice ? Amount::fromNumber(*line.sumPrice) : Amount();
    // An unchanged count returns the sum before the flooring below, so 10.50 stays 10.50.
    if (line.originalNumber == line.count) return sumPrice;
    const Amount original = line.originalNumber ? amountOf(line.originalNumber) : Amount(1);
    // An order line of no pieces has nothing to give back.
    if (original.isZero()) return Amount();
    const Amount share = sumPrice.divideKeepingTerminating(original, 5) * amountOf(line.count);
    // Floored to whole currency units, as the back end takes a line's part.
    return share.sign() > 0 ? share.rounded(0, Amount::Rounding::Down) : share;
}

std::optional<std::string> GoodsCommonHandler::generationRelationJsonString(const GoodsBean& line)
{
    return GoodsLineText::relationItems(line.chargingRelationItems);
}

// Copies the goods line field by field. No amount is multiplied by the number or by mergeCount
// here, and price and discountPrice both take sellPrice, while totalPrice takes originalSellPrice.
OrderGoodsInfoBean GoodsCommonHandler::convertOrderGoodsFromGoodsBean(const GoodsBean& line)
{
    const bool noCode = line.isNoCode.value_or(false);
    OrderGoodsInfoBean order;
    // Goods without a code are recorded with id 0 and, further down, an empty barcode, whatever
    // the line itself holds in those fields.
    order.commodityId = noCode ? std::optional<int64_t>(0) : line.id;
    order.picPath = line.resUrl;
    order.unit = line.unit;
    order.buyingPrice = orderRealOf(line.buyPrice);
    order.totalPrice = orderRealOf(line.originalSellPrice);
    order.price = orderRealOf(line.sellPrice);
    order.name = line.name;
    order.count = orderRealOf(line.number);
    order.specification = line.spec;
    order.type = line.type;
    order.barcode = noCode ? std::optional<std::string>("") : JText(line.barcode);
    order.discountPrice = orderRealOf(line.sellPrice);
    order.fold = orderRealOf(line.memberDiscount);
    order.commission = line.commission.value_or(0.0);
    order.style = line.style.value_or(1);
    order.note = line.remark;
    order.tastes = GoodsLineText::tasteIds(line.tastes);
    order.commodityType = line.commodityExtraType;
    order.sunId = generationRelationJsonString(line);
    order.addMaterialId = line.addMaterialId;
    order.timesCardId = line.timesCardId;
    // Only lines bound to a times card get consumeTimes. The number is cut towards zero first, so
    // 2.7 becomes 2 and stoll is given whole digits.
    if (line.timesCardId)
        order.consumeTimes =
            std::stoll(line.number.value_or(0).rounded(0, Amount::Rounding::TowardZero).toShortestText().toStdString());
    order.brandId = line.brandId;
    order.brand = line.brand;
    order.categoryId = line.parentId;
    order.category = line.categoryName;
    order.discountType = line.goodsDiscountType;
    order.sumPrice = 0.0;
    return order;
}

std::vector<OrderGoodsInfoBean> GoodsCommonHandler::convertOrderGoodsFromGoodsBeans(const std::vector<GoodsBean>& lines)
{
    std::vector<OrderGoodsInfoBean> orders;
    orders.reserve(lines.size());
    for (const GoodsBean& line : lines) orders.push_back(convertOrderGoodsFromGoodsBean(line));
    return orders;
}

// Picks the discount type in a fixed order: an edited price gives 3 before anything else is looked
// at, then the promotion gives 1 and the member price 2. No type is set when none of them applies.
void GoodsCommonHandler::setupGoodsDiscountTypeGoods(GoodsBean& line, bool memberLogin)
{
    const bool activity = isActivityValid(line);
    std::optional<int64_t> type;
    if (line.isPriceEdit.value_or(false)) {
        type = 3;
    } else if (memberLogin) {
        const Amount member = getMemberFoldPrice(line);
        // With both on offer the lower price decides: member 8 against promotion 9 gives 2, while
        // 8 against 8 gives 1. foldUpFold 1 gives 1 without comparing the prices.
        if (activity) {
            // At a tie the promotion is reported, as the price rules take the member price then.
            type = (line.foldUpFold == 1 || !(member < getActivityPrice(line))) ? 1 : 2;
        } else if (member != listPrice(line)) {
            // Reached only when the member price differs from the list price; an equal one is no
            // discount and leaves the type empty.
            type = 2;
        }
    } else if (activity && line.fold != Amount(100)) {
        type = 1;
    }
    // Written even when empty, so a type left from an earlier login state or price doesn't
    // survive.
    line.goodsDiscountType = type;
    MLog::d(QStringLiteral("商品优惠类型 = ") + QString::fromStdString(line.name.value_or("")) + QStringLiteral(" : ") +
            (type ? QString::number(*type) : QStringLiteral("null")));
}

void GoodsCommonHandler::setupGoodsDiscountTypeGoodss(std::vector<GoodsBean>& lines)
{
    // Read once before the loop, so the lines of one pass are judged by the same login state.
    const bool memberLogin = isMemberLogin();
    for (GoodsBean& line : lines) setupGoodsDiscountTypeGoods(line, memberLogin);
}
