/*
 * Supplies the texts, add-on grouping and conversions that take-out orders need for display,
 * printing and refunds. The functions keep no state; filterOrderGoodsList is the one that changes
 * its argument, storing the add-ons in the order's main lines. It finds them through relationsOf,
 * and formatChargingRelationGoodsString can then turn such a list into text. isWeighed decides how
 * countText writes a quantity, and amounts are multiplied and summed as Amount so that double
 * errors do not build up.
 */
#include "routes/takeout/handler/take_out_order_common_handler.h"

#include "enums/goods_codes.h"
#include "enums/take_out_codes.h"

#include <QStringList>

#include <algorithm>

#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "models/amount.h"

namespace {

// A missing price or count is taken as zero, so such a line adds nothing to a sum.
Amount takeOutAmountOf(const std::optional<double>& value)
{
    return Amount::fromReal(value.value_or(0.0));
}

// Expects a value that is not negative. 7 becomes 07, while 123 keeps its three digits.
QString takeOutTwoDigits(int64_t value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

}  // namespace

// An unknown or missing status gives an empty text, unlike the status filter's lookup, which names
// it as unknown.
QString TakeOutOrderCommonHandler::getOrderStatus(std::optional<int64_t> status)
{
    const TakeOutStatusRow* row = TakeOutStatuses::row(status);
    return row ? trKey(QLatin1String(row->textKey)) : QString();
}

// A missing code and one that is not in the table both give an empty text.
QString TakeOutOrderCommonHandler::getTakeOutPayWay(std::optional<int64_t> paySoft)
{
    if (paySoft)
        for (const TakeOutPaySoftRow& row : kTakeOutPaySofts)
            if (row.code == *paySoft) return trKey(QLatin1String(row.textKey));
    return QString();
}

// Each part is what the larger unit leaves over: 3,725,000 ms gives 1 hour, 2 minutes and 5
// seconds, written 01:02:05. Hours are not wrapped into days, so 100 hours read 100:00:00.
QString TakeOutOrderCommonHandler::getOrderTimerStr(const QString& caption, int64_t milliseconds)
{
    // A time already past counts as zero; otherwise the parts would come out negative.
    const int64_t duration = std::max<int64_t>(milliseconds, 0);
    const int64_t hours = duration / 3'600'000;
    const int64_t minutes = (duration % 3'600'000) / 60'000;
    const int64_t seconds = (duration % 60'000) / 1'000;
    return caption + QLatin1Char(' ') + takeOutTwoDigits(hours) + QLatin1Char(':') + takeOutTwoDigits(minutes) +
           QLatin1Char(':') + takeOutTwoDigits(seconds);
}

// Both conditions are needed: a refund status alone is not enough without the number of the order
// it refers to.
bool TakeOutOrderCommonHandler::isRefundOrder(std::optional<int64_t> status,
                                              const std::optional<std::string>& originalOrderNo)
{
    if (!TakeOutStatuses::refund(status)) return false;
    return originalOrderNo && !originalOrderNo->empty();
}

std::vector<ChargingRelationItem> TakeOutOrderCommonHandler::relationsOf(const TakeOutCommodityVOS& line)
{
    if (!line.sunId || line.sunId->empty()) return {};
    std::vector<ChargingRelationItem> relations =
        GoodsCommonHandler::recoveryChargingRelationData(line.sunId).value_or(std::vector<ChargingRelationItem>{});
    // The id is written over addMaterialId as text, because filterOrderGoodsList compares that
    // field with the add-on lines. A relation without an id gets an empty one.
    for (ChargingRelationItem& relation : relations)
        relation.addMaterialId = relation.id ? std::to_string(*relation.id) : std::string();
    return relations;
}

// Rounds to a whole number instead of cutting: 2.6 reads 3.
QString TakeOutOrderCommonHandler::wholeCount(double count)
{
    return Amount::fromReal(count).rounded(0).toFixed(0);
}

bool TakeOutOrderCommonHandler::isWeighed(const TakeOutCommodityVOS& line)
{
    return GoodsTypes::weighed(line.type);
}

// Pieces are written as whole numbers, and only weighed lines keep decimals.
QString TakeOutOrderCommonHandler::countText(const TakeOutCommodityVOS& line)
{
    if (!isWeighed(line)) return wholeCount(line.count.value_or(0.0));
    return takeOutAmountOf(line.count).rounded(Amount::kWeightDecimals).toShortestText();
}

// Returns the lines without the add-ons and also writes the grouped add-ons into the order itself.
// No order gives nullopt, while an order without lines gives an empty list, so a caller can tell
// the two apart.
std::optional<std::vector<TakeOutCommodityVOS>> TakeOutOrderCommonHandler::filterOrderGoodsList(
    TakeOutOrderDetailModel* order)
{
    if (!order) return std::nullopt;
    if (!order->takeOutFoodOrderCommodityInfoVOS || order->takeOutFoodOrderCommodityInfoVOS->empty())
        return std::vector<TakeOutCommodityVOS>{};
    std::vector<TakeOutCommodityVOS>& lines = *order->takeOutFoodOrderCommodityInfoVOS;
    // The pointers refer into the order's own list, which is not resized while they are in use.
    std::vector<const TakeOutCommodityVOS*> addOns;
    for (const TakeOutCommodityVOS& line : lines)
        if (line.commodityType == GoodsLineKind::addOn) addOns.push_back(&line);
    // The add-on lists are built first and stored after, so that no add-on line
    // is read while a main line of the same list is being changed.
    std::vector<std::pair<std::size_t, std::vector<TakeOutCommodityVOS>>> grouped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TakeOutCommodityVOS& line = lines[i];
        // A main line without a sunId is skipped and keeps whatever charging it already had.
        if (line.commodityType != GoodsLineKind::main || !line.sunId || line.sunId->empty()) continue;
        std::vector<TakeOutCommodityVOS> charging;
        for (const ChargingRelationItem& relation : relationsOf(line))
            for (const TakeOutCommodityVOS* addOn : addOns)
                if (addOn->addMaterialId == relation.addMaterialId) charging.push_back(*addOn);
        // Stored even when no add-on matched, so an older charging list is replaced and a second
        // call gives the same result.
        grouped.emplace_back(i, std::move(charging));
    }
    for (auto& [index, charging] : grouped) lines[index].charging = std::move(charging);
    std::vector<TakeOutCommodityVOS> printed;
    // Exactly the number of lines kept, since addOns holds one entry for each line left out below.
    printed.reserve(lines.size() - addOns.size());
    for (const TakeOutCommodityVOS& line : lines)
        if (line.commodityType != GoodsLineKind::addOn) printed.push_back(line);
    return printed;
}

// The add-ons follow one another with no separator but the closing text after each amount. A name
// Egg at 1.50 with a count of 2 gives Eggx2 (3 and then that text. No add-ons give nullopt rather
// than an empty text.
std::optional<QString> TakeOutOrderCommonHandler::formatChargingRelationGoodsString(
    const std::optional<std::vector<TakeOutCommodityVOS>>& addOns)
{
    if (!addOns || addOns->empty()) return std::nullopt;
    QString text;
    for (const TakeOutCommodityVOS& addOn : *addOns) {
        if (addOn.commodityName && !addOn.commodityName->empty()) text += QString::fromStdString(*addOn.commodityName);
        const Amount total = takeOutAmountOf(addOn.price) * takeOutAmountOf(addOn.count);
        // Two decimals without trailing zeros: 3.50 reads 3.5, 4.00 reads 4.
        QString amount = total.toFixed(2);
        while (amount.endsWith(QLatin1Char('0'))) amount.chop(1);
        // Two fixed decimals guarantee a point, where the loop above stops: 100.00 becomes 100.
        // and then 100, with its own zeros kept.
        if (amount.endsWith(QLatin1Char('.'))) amount.chop(1);
        text += QStringLiteral("x") + countText(addOn) + QStringLiteral(" (") + amount +
                trKey(QStringLiteral("str_yuankhr"));
    }
    return text;
}

// Covers add-on lines as well, since it walks the order's full list and not the grouped one. Both
// prices are per unit, and a line whose price is above its totalPrice lowers the sum.
double TakeOutOrderCommonHandler::computeGoodsDiscountAmount(const TakeOutOrderDetailModel* order)
{
    if (!order || !order->takeOutFoodOrderCommodityInfoVOS) return 0.0;
    Amount sum;
    for (const TakeOutCommodityVOS& line : *order->takeOutFoodOrderCommodityInfoVOS)
        sum += (takeOutAmountOf(line.totalPrice) - takeOutAmountOf(line.price)) * takeOutAmountOf(line.count);
    return sum.toReal();
}

// Copies one line only; the add-ons in charging are not carried over, so callers convert them as
// lines of their own. The number is the line's current count, which in a refund is the quantity
// going back.
GoodsBean TakeOutOrderCommonHandler::convertOrderInfoGoodsBean2GoodsBean(const TakeOutCommodityVOS& line)
{
    GoodsBean goods;
    goods.id = line.id;
    goods.barcode = line.barcode;
    goods.name = line.commodityName;
    goods.originalSellPrice = amountField(line.totalPrice);
    goods.sellPrice = amountField(line.price);
    goods.refundPrice = amountField(line.refundUnitPrice);
    goods.spec = line.specification;
    goods.resUrl = line.resUrl;
    // The goods type goes along, so that the refund's ticket shows a weight as one.
    goods.type = line.type;
    goods.number = amountField(line.count);
    goods.commodityExtraType = line.commodityType;
    // An empty sunId is passed on as no value at all, so the lookup sees a single form of having
    // no relations.
    goods.chargingRelationItems = GoodsCommonHandler::recoveryChargingRelationData(
        line.sunId && !line.sunId->empty() ? line.sunId : std::nullopt);
    goods.addMaterialId = line.addMaterialId;
    return goods;
}
