/*
 * Builds the station's copy of stored batches, their details already converted to cart lines, and
 * ticks a batch together with its lines.
 */
#include "models/desk_order_type.h"
#include "models/cashier_desk_model.h"

void DeskOrderType::setSelectAll(bool selected)
{
    isSelectAll = selected;
    // Reaches top-level lines only; add-ons nested in a dish's chargings keep their own isSelect.
    for (auto& line : goodsBeanList) line.isSelect = selected;
}

DeskOrderType DeskOrderType::covert(const DeskOrderModel& batch)
{
    DeskOrderType type;
    type.id = batch.id;
    type.createTime = batch.createTime;
    type.number = batch.number;
    type.isDelete = batch.isDelete;
    type.goodsBeanList = batch.convertGoods();
    return type;
}

std::vector<DeskOrderType> DeskOrderType::covertOrderModels(const JList<DeskOrderModel>& batches)
{
    std::vector<DeskOrderType> types;
    // An absent list gives the same empty result as an empty one.
    if (!batches) return types;
    types.reserve(batches->size());
    for (const auto& batch : *batches) types.push_back(covert(batch));
    return types;
}

DeskOrderType DeskOrderType::creadDeskType(const DeskModel&)
{
    return DeskOrderType{};
}
