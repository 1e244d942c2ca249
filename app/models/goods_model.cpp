#include "models/goods_model.h"

CheckGoodsActivityInfoParam CheckGoodsActivityInfoParam::fromLines(bool login, JInt shopId,
                                                                   const std::vector<GoodsBean> &lines) {
    CheckGoodsActivityInfoParam param;
    param.login = login;
    param.commodityBases.emplace();
    for (const auto &line : lines) {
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

bool CheckActivityResult::differsFrom(const GoodsBean &line) const {
    return line.activityId != activityId || line.fold != fold || line.foldUpFold != foldUpFold;
}

void CheckActivityResult::applyTo(GoodsBean &line) const {
    line.activityId = activityId;
    line.activityName = activityName;
    line.fold = fold;
    line.foldUpFold = foldUpFold;
}

GoodsChecksEntity GoodsChecksEntity::fromLine(const GoodsBean &line) {
    GoodsChecksEntity entity;
    entity.buyingPrice = line.buyPrice;
    entity.commodityId = line.id;
    entity.barcode = line.barcode;
    return entity;
}

GoodsCheckParam GoodsCheckParam::fromLines(JInt hqId, JInt shopId, JInt memberLevel,
                                           const std::vector<GoodsBean> &lines) {
    GoodsCheckParam param;
    param.hqId = hqId;
    param.shopId = shopId;
    param.memberLevel = memberLevel;
    param.commodityChecks.emplace();
    for (const auto &line : lines) param.commodityChecks->push_back(GoodsChecksEntity::fromLine(line));
    return param;
}

void CheckGoodsAfterMemberLoginBean::applyTo(GoodsBean &line) const {
    line.memberDiscount = memberDiscount.value_or(100.0);
    line.memberPrice = memberPrice ? memberPrice : line.originalSellPrice;
}

ScanCodeQueryResultBean::PlainResult ScanCodeQueryResultBean::plainMatch() const {
    if (!list || list->empty()) return {PlainMatch::notFound, std::nullopt};
    if (list->size() > 1) return {PlainMatch::ambiguous, std::nullopt};
    const GoodsBaseBean &goods = list->front();
    if (goods.goodsStatus == 2) return {PlainMatch::notSold, std::nullopt};
    return {PlainMatch::found, GoodsBean::from(goods)};
}
