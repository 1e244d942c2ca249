/*
 * Keeps the selection marks on the cashier's lists of specs, desk areas, desks and banks, and maps
 * these records to JSON. The choose methods make one entry of a list the only marked one, while
 * setSelectAll passes one mark down to the batches of a desk. A bank's select is among the mapped
 * fields, whereas isChosen of an area and isSelectAll of a desk are not, so those two stay out of
 * the JSON.
 */
#include "models/cashier_desk_model.h"

#include "enums/desk_status_codes.h"
#include "models/json_mapping_impl.h"

#include <algorithm>

// Carries the goods' own specs over to the shop's full list by matching ids, first of the group,
// then of the value. If specs holds group 1 with value 12 and the shop's group 1 offers 11 and 12,
// only 12 gets marked. Marks are added and never cleared here, so a value that was already
// selected stays selected.
void GoodsSpecModel::markChosenSpecs()
{
    if (!specs || !commShopSpecList) return;
    for (auto& group : *commShopSpecList) {
        const auto own =
            std::find_if(specs->begin(), specs->end(), [&](const SpecGroup& g) { return g.id == group.id; });
        // A group that the goods lack, or one without a value list on either side, is passed over
        // and the remaining groups are still handled.
        if (own == specs->end() || !own->list || !group.list) continue;
        for (auto& value : *group.list) {
            const bool chosen =
                std::any_of(own->list->begin(), own->list->end(), [&](const Spec& s) { return s.id == value.id; });
            if (chosen) value.isSelect = true;
        }
    }
}

// Writes every area, not just the chosen one, so the previous choice is cleared in the same pass.
// An index at or past the end leaves no area chosen.
void DeskCategoryModel::choose(std::vector<DeskCategoryModel>& areas, std::size_t index)
{
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i].isChosen = i == index;
}

const char* DeskModel::statusTextKey(JInt status)
{
    return DeskStatuses::textKey(status);
}

// Sets the desk's own flag and hands the same value to every batch, so both levels agree after the
// call.
void DeskModel::setSelectAll(bool selected)
{
    isSelectAll = selected;
    for (auto& batch : orderTypeList) batch.setSelectAll(selected);
}

// Gives every bank an explicit true or false, so no select stays null: index 1 of three banks
// gives false, true, false. An index past the end deselects all of them.
void CardPayBankModel::choose(std::vector<CardPayBankModel>& banks, std::size_t index)
{
    for (std::size_t i = 0; i < banks.size(); ++i) banks[i].select = i == index;
}

// Returns the name of the first selected bank, with a null select counting as not selected. A
// selected bank without a name gives an empty string, which callers can tell apart from
// "unSelect", the result for an empty list or one with no selection.
std::string CardPayBankModel::selectedName(const std::vector<CardPayBankModel>& banks)
{
    for (const auto& bank : banks)
        if (bank.select.value_or(false)) return bank.name.value_or("");
    return "unSelect";
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(GoodsSpecModel, JF(specs), JF(commShopSpecList), JF(associatedGoodsList))
JSON_RECORD_DEFINE(DeskCategoryModel, JF(id), JF(areaName))
JSON_RECORD_DEFINE(QueryDeskListParam, JF(shopId), JF(areaId), JF(status), JF(capacity), JF(msg), JF(spellIds),
                   JF(relationDesk), JF(size), JF(page))
JSON_RECORD_DEFINE(DeskModel, JF(id), JF(areaId), JF(areaName), JF(deskName), JF(status), JF(capacity), JF(dinersNum),
                   JF(useTime), JF(relationDesk), JF(spellIds), JF(isRelation), JF(relationName), JF(select),
                   JF(isRelationDeskFlag), JF(handleType), JF(makeOrderGoods), JF(makeOrderGoodsMap),
                   JF(modifyBeforeGood), JF(modifyAfterGood), JF(changeTableInfo), JF(showNumberOfDiners))
JSON_RECORD_DEFINE(AddCommodityByScanBarCodeParam, JF(id), JF(shopId), JF(userId), JF(userName), JF(barcode), JF(name),
                   JF(sellPrice), JF(buyPrice), JF(parentId), JF(childId), JF(inventoryNum), JF(type), JF(resUrl),
                   JF(spec), JF(unit), JF(status), JF(onlinePrice), JF(from), JF(discountType))
JSON_RECORD_DEFINE(CombinedCommodityDetailModel, JF(id), JF(commodityId), JF(name), JF(number), JF(type), JF(resUrl),
                   JF(spec))
JSON_RECORD_DEFINE(QueryShopGoodsInventoryBean, JF(id), JF(shopId), JF(name), JF(barcode), JF(sellPrice), JF(type),
                   JF(spec), JF(brand), JF(unit), JF(commodityCost), JF(style), JF(inControl), JF(viceBarcode),
                   JF(shopName), JF(address), JF(remark), JF(categoryName), JF(putawayStatus), JF(isDeleted),
                   JF(commission), JF(attribute), JF(buyPrice), JF(onlinePrice), JF(inventoryManage), JF(activityTime),
                   JF(updateTime), JF(parentId), JF(inventoryNum), JF(goodsStatus), JF(createTime), JF(labelPrinting))
JSON_RECORD_DEFINE(HangOrderGoodsInfo, JF(orderId), JF(commodityId), JF(commodityName), JF(commoditySalesPrice),
                   JF(commodityBuyingPrice), JF(commodityNumber), JF(commodityType), JF(commoditySpecifications),
                   JF(commodityUnit), JF(barCode), JF(commodityImageUrl), JF(isNoCode), JF(originalPrice),
                   JF(memberPrice), JF(discountType), JF(isPriceEdit), JF(commission), JF(style), JF(salesmanId),
                   JF(salesman), JF(note), JF(tastes), JF(parentId), JF(childId), JF(activityName), JF(activityId),
                   JF(foldUpFold), JF(fold), JF(commodityExtraType), JF(updateType), JF(sunId), JF(addMaterialId))
JSON_RECORD_DEFINE(HangOrderInfo, JF(orderId), JF(cashierId), JF(createTime), JF(waiterId), JF(waiterName),
                   JF(numberCard), JF(memberPhone), JF(detail))
JSON_RECORD_DEFINE(CardPayBankModel, JF(name), JF(id), JF(shopId), JF(select))
