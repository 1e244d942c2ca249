/*
 * Turns cart lines into the requests of the promotion check and the member price check, puts the
 * answers back on the lines, and sorts a barcode scan's matches into one outcome. Both request
 * builders accept the lines themselves or pointers to them, and the first form hands over to the
 * second. Applying an answer leaves a line's sellPrice as it was, so the cart has to price the
 * line again afterwards.
 */
#include "models/goods_model.h"

#include "models/amount_codec.h"
#include "models/json_mapping_impl.h"

#include <vector>

namespace {

// Borrows instead of copying: the pointers hold only while the vector lives and does not
// reallocate. The callers here use them up within a single expression.
template <class T>
std::vector<const T*> addressesOf(const std::vector<T>& records)
{
    std::vector<const T*> addresses;
    addresses.reserve(records.size());
    for (const T& record : records) addresses.push_back(&record);
    return addresses;
}

}  // namespace

CheckGoodsActivityInfoParam CheckGoodsActivityInfoParam::fromLines(bool login, JInt shopId,
                                                                   const std::vector<GoodsBean>& lines)
{
    return fromLines(login, shopId, addressesOf(lines));
}

// The pointers must not be null, since each is dereferenced unchecked. The request copies what it
// needs and keeps no pointer to a line.
CheckGoodsActivityInfoParam CheckGoodsActivityInfoParam::fromLines(bool login, JInt shopId,
                                                                   const std::vector<const GoodsBean*>& lines)
{
    CheckGoodsActivityInfoParam param;
    param.login = login;
    // Makes the list present before the loop, so a cart whose lines are all skipped gives an empty
    // list, not an absent one.
    param.commodityBases.emplace();
    param.commodityBases->reserve(lines.size());
    for (const GoodsBean* each : lines) {
        const GoodsBean& line = *each;
        // An absent flag counts as false, so a line is skipped only when one of the two is
        // explicitly true.
        if (line.isNoCode.value_or(false) || line.fromScanCodeAdd.value_or(false)) continue;
        CheckActivityGoodsParam goods;
        goods.id = line.id;
        goods.shopId = shopId;
        goods.barcode = line.barcode;
        goods.parentId = line.parentId.value_or(0);
        param.commodityBases->push_back(std::move(goods));
    }
    return param;
}

// The real fold is converted just as applyTo stores it, so a line that has taken over this
// promotion compares as unchanged. Absent and 0 count as different, and a changed activityName
// alone is not noticed.
bool CheckActivityResult::differsFrom(const GoodsBean& line) const
{
    return line.activityId != activityId || line.fold != amountField(fold) || line.foldUpFold != foldUpFold;
}

// Absent fields are copied too: a result without an activityId clears the one on the line instead
// of leaving an old promotion behind.
void CheckActivityResult::applyTo(GoodsBean& line) const
{
    line.activityId = activityId;
    line.activityName = activityName;
    line.fold = amountField(fold);
    line.foldUpFold = foldUpFold;
}

// The line's own id travels as commodityId, and its buyPrice as buyingPrice, turned from an amount
// into a real; an absent price stays absent.
GoodsChecksEntity GoodsChecksEntity::fromLine(const GoodsBean& line)
{
    GoodsChecksEntity entity;
    entity.buyingPrice = realField(line.buyPrice);
    entity.commodityId = line.id;
    entity.barcode = line.barcode;
    return entity;
}

GoodsCheckParam GoodsCheckParam::fromLines(JInt hqId, JInt shopId, JInt memberLevel,
                                           const std::vector<GoodsBean>& lines)
{
    return fromLines(hqId, shopId, memberLevel, addressesOf(lines));
}

// Unlike the promotion check this leaves no line out, so entry i of commodityChecks belongs to
// line i. isMember keeps its default of true.
GoodsCheckParam GoodsCheckParam::fromLines(JInt hqId, JInt shopId, JInt memberLevel,
                                           const std::vector<const GoodsBean*>& lines)
{
    GoodsCheckParam param;
    param.hqId = hqId;
    param.shopId = shopId;
    param.memberLevel = memberLevel;
    param.commodityChecks.emplace();
    param.commodityChecks->reserve(lines.size());
    for (const GoodsBean* line : lines) param.commodityChecks->push_back(GoodsChecksEntity::fromLine(*line));
    return param;
}

// Both fields are overwritten in every case, so terms from an earlier member cannot linger. With a
// list price of 20 and an empty answer the line gets discount 100 and member price 20; if
// originalSellPrice is absent as well, memberPrice becomes absent.
void CheckGoodsAfterMemberLoginBean::applyTo(GoodsBean& line) const
{
    line.memberDiscount = memberDiscount ? Amount::fromReal(*memberDiscount) : Amount(100);
    line.memberPrice = memberPrice ? amountField(memberPrice) : line.originalSellPrice;
}

// The number of matches is judged before their status: two matches are ambiguous even if one of
// them is no longer sold. isSpecs is not looked at, so the caller has to tell plain scans apart
// first.
ScanCodeQueryResultBean::PlainResult ScanCodeQueryResultBean::plainMatch() const
{
    if (!list || list->empty()) return {PlainMatch::notFound, std::nullopt};
    if (list->size() > 1) return {PlainMatch::ambiguous, std::nullopt};
    const GoodsBaseBean& goods = list->front();
    // An absent goodsStatus does not equal 2, so such goods count as sellable.
    if (goods.goodsStatus == 2) return {PlainMatch::notSold, std::nullopt};
    return {PlainMatch::found, GoodsBean::from(goods)};
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(GoodsBaseBean, ZARVEK_GOODS_KEYS_HEAD, JF(memberDiscount).orDefault(Amount(100)),
                   ZARVEK_GOODS_KEYS_TAIL, JF(commodityCost), JF(shopName))
JSON_RECORD_DEFINE(ChargingRelationItem, JF(commodityId), JF(commodityNumber), JF(addMaterialId), JF(id))
JSON_RECORD_DEFINE(GoodsBean, ZARVEK_GOODS_KEYS_HEAD, JF(memberDiscount), ZARVEK_GOODS_KEYS_TAIL, JF(addMaterialId),
                   JF(beforeEditSpecMaterialId), JF(originalSellPrice), JF(isPriceEdit), JF(isSelect), JF(isNoCode),
                   JF(remark), JF(orderStatus), JF(commodityExtraType), JF(chargings), JF(chargingRelationItems),
                   JF(timesCardId), JF(consumeTimes), JF(goodsDiscountType), JF(operationTime), JF(disscountAmount),
                   JF(tastes), JF(originalBuyNumber), JF(refundPrice), JF(fromScanCodeAdd), JF(isEditMultiSpec),
                   JF(tableId), JF(tableName), JF(newAdd), JF(useMemberFoldOrPriceStatus).orDefault(0),
                   JF(sumPrice).orDefault(jsonmap::Number(0)), JF(updateType), JF(relationInfoForKitchen),
                   JF(relationInfoCommodity), JF(serialNumber), JF(modifyStatus), JF(attribute).orDefault(0),
                   JF(poolDeductionRate), JF(shopName), JF(commodityCost), JF(isAiDerection))
JSON_RECORD_DEFINE(GoodsCategoryBean, JF(level), JF(id), JF(shopId), JF(categoryName), JF(parentId), JF(queue))
JSON_RECORD_DEFINE(GoodsQueryParam, JF(page), JF(size), JF(shopId), JF(type), JF(parentId), JF(childId), JF(login),
                   JF(memberLevel), JF(systemType), JF(isStop), JF(queryStockTakingStatus), JF(key))
JSON_RECORD_DEFINE(CheckActivityGoodsParam, JF(id), JF(shopId), JF(barcode), JF(parentId))
JSON_RECORD_DEFINE(CheckGoodsActivityInfoParam, JF(login), JF(commodityBases))
JSON_RECORD_DEFINE(CheckActivityResult, JF(id), JF(shopId), JF(barcode), JF(parentId), JF(activityName), JF(activityId),
                   JF(foldUpFold), JF(fold))
JSON_RECORD_DEFINE(GoodsChecksEntity, JF(buyingPrice), JF(memberPrice), JF(commodityId), JF(barcode),
                   JF(memberDiscount))
JSON_RECORD_DEFINE(GoodsCheckParam, JF(isMember), JF(hqId), JF(shopId), JF(memberLevel), JF(commodityChecks))
JSON_RECORD_DEFINE(CheckGoodsAfterMemberLoginBean, JF(buyingPrice), JF(memberPrice), JF(commodityId), JF(barcode),
                   JF(memberDiscount))
JSON_RECORD_DEFINE(Spec, JF(id), JF(specId), JF(value), JF(isSelect))
JSON_RECORD_DEFINE(SpecGroup, JF(id), JF(name), JF(list))
JSON_RECORD_DEFINE(ScanCodeQueryResultBean, JF(isSpecs), JF(commShopSpecList), JF(associatedGoodsList),
                   JF(commodityName), JF(barcode), JF(list))
