/*
 * Builds one table's batch from the desk, the optional guide and the goods lines, and defines its
 * JSON mapping; what forDesk leaves unset stays empty.
 */
#include "models/make_desk_order_param.h"

#include "enums/desk_order_codes.h"

#include "models/json_mapping_impl.h"

MakeDeskOrderParam MakeDeskOrderParam::forDesk(const DeskModel& desk, JInt shopId,
                                               const std::optional<ShopSaleManBean>& guide, std::string createTime,
                                               JInt isDelete, const std::vector<GoodsBean>& lines)
{
    MakeDeskOrderParam param;
    param.shopId = shopId;
    if (guide) {
        param.salesmanId = guide->id;
        param.salesman = guide->assistantStaff;
    }
    param.areaId = desk.areaId;
    param.areaName = desk.areaName;
    param.tableId = desk.id;
    param.deskName = desk.deskName;
    param.createTime = std::move(createTime);
    param.details = OrderDetail::convertDetaisList(lines);
    param.isDelete = isDelete;
    // Only an explicit 0 falls back to the capacity: with capacity 4, 0 diners gives 4 and 2 gives
    // 2, while an empty dinersNum is not equal to 0 and is passed on empty.
    param.peopleNum = desk.dinersNum == 0 ? desk.capacity : desk.dinersNum;
    param.fictitiousId = desk.relationDesk;
    param.isFictitious = desk.isRelation == DeskRelation::linked;
    return param;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(MakeDeskOrderParam, JF(preOrderId), JF(shopId), JF(salesmanId), JF(salesman), JF(areaId),
                   JF(areaName), JF(tableId), JF(deskName), JF(createTime), JF(details), JF(number), JF(isDelete),
                   JF(peopleNum), JF(fictitiousId), JF(isFictitious))
