#include "models/desk_order_model.h"

#include "models/json_mapping_impl.h"

#include <algorithm>

std::vector<GoodsBean> DeskOrderModel::convertGoods() const {
    std::vector<GoodsBean> lines;
    if (!details) return lines;
    lines.reserve(details->size());
    for (const auto &detail : *details) {
        GoodsBean line = OrderDetail::convertGood(detail);
        line.tableId = tableId;
        line.orderStatus = isDelete;
        line.deskOrderId = id;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<DeskOrderModel> DeskOrderModel::mergeSameState(const std::vector<DeskOrderModel> &batches) {
    std::vector<DeskOrderModel> merged;
    for (const auto &batch : batches) {
        auto earlier = std::find_if(merged.begin(), merged.end(),
                                    [&](const DeskOrderModel &m) { return m.isDelete == batch.isDelete; });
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
JSON_RECORD_DEFINE(DeskOrderModel, JF(id), JF(shopId), JF(salesmanId), JF(salesman), JF(areaId), JF(areaName), JF(tableId), JF(deskName), JF(createTime), JF(number), JF(isDelete), JF(peopleNum), JF(fictitiousId), JF(isFictitious), JF(details))
