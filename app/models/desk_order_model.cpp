/*
 * Turns the stored batches of a table into cart lines and merges batches of equal state. Details
 * are a flat list of dishes and add-ons; convertGoods stamps each line with the batch's table,
 * state and id, then nests add-ons under their dishes by addMaterialId. mergeSameState moves
 * unconverted details, so lines converted from a merged batch carry the id of the first batch with
 * that state.
 */
#include "models/desk_order_model.h"

#include "enums/goods_codes.h"

#include "models/json_mapping_impl.h"

#include <algorithm>

std::vector<GoodsBean> DeskOrderModel::convertGoods() const
{
    std::vector<GoodsBean> lines;
    if (!details) return lines;
    lines.reserve(details->size());
    for (const auto& detail : *details) {
        GoodsBean line = OrderDetail::convertGood(detail);
        line.tableId = tableId;
        line.orderStatus = isDelete;
        line.deskOrderId = id;
        lines.push_back(std::move(line));
    }
    // An add-on line goes back under the dish whose relation items name it;
    // one whose dish is not there stays a line of its own.
    std::vector<GoodsBean> dishes;
    // Splitting first lets an add-on find its dish even when it is listed before it.
    std::vector<GoodsBean> addOns;
    for (GoodsBean& line : lines)
        (line.commodityExtraType == GoodsLineKind::addOn ? addOns : dishes).push_back(std::move(line));
    for (GoodsBean& addOn : addOns) {
        const auto owner = std::find_if(dishes.begin(), dishes.end(), [&](const GoodsBean& dish) {
            // Without the check for an absent id, an add-on lacking one would equal any relation
            // item that also lacks one and land under the wrong dish. If several dishes name the
            // id, the first takes the add-on.
            if (!dish.chargingRelationItems || !addOn.addMaterialId) return false;
            return std::any_of(
                dish.chargingRelationItems->begin(), dish.chargingRelationItems->end(),
                [&](const ChargingRelationItem& item) { return item.addMaterialId == addOn.addMaterialId; });
        });
        if (owner == dishes.end()) {
            dishes.push_back(std::move(addOn));
            continue;
        }
        if (!owner->chargings) owner->chargings.emplace();
        owner->chargings->push_back(std::move(addOn));
    }
    return dishes;
}

std::vector<DeskOrderModel> DeskOrderModel::mergeSameState(const std::vector<DeskOrderModel>& batches)
{
    std::vector<DeskOrderModel> merged;
    for (const auto& batch : batches) {
        // States 0, 1, 0 give two batches, the third one's details following the first's. Absent
        // states merge with each other, but not with a stored -1.
        auto earlier = std::find_if(merged.begin(), merged.end(),
                                    [&](const DeskOrderModel& m) { return m.isDelete == batch.isDelete; });
        if (earlier == merged.end()) {
            merged.push_back(batch);
            continue;
        }
        if (!batch.details) continue;
        if (!earlier->details) earlier->details.emplace();
        earlier->details->insert(earlier->details->end(), batch.details->begin(), batch.details->end());
    }
    return merged;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(DeskOrderModel, JF(id), JF(shopId), JF(salesmanId), JF(salesman), JF(areaId), JF(areaName),
                   JF(tableId), JF(deskName), JF(createTime), JF(number), JF(isDelete), JF(peopleNum), JF(fictitiousId),
                   JF(isFictitious), JF(details))
