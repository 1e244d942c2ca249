#pragma once

// One table's batch as the station saves it: an element of the JSON array
// that is the body of POST "/api/order-server/preOrder/save".

#include "models/cashier_desk_model.h"
#include "models/shop_model.h"

struct MakeDeskOrderParam
{
    JAny preOrderId;  // never set
    JInt shopId;
    JInt salesmanId;  // the cart's shopping guide; null without one
    JText salesman;   // the guide's assistantStaff
    JInt areaId;
    JText areaName;
    JInt tableId;
    JText deskName;
    JText createTime;  // local time, year-month-day hour:minute:second
    JList<OrderDetail> details;
    JText number;        // never set
    JInt isDelete;       // DeskDishState: sent, or saved and not sent
    JInt peopleNum;      // dinersNum, or capacity when dinersNum is 0
    JInt fictitiousId;   // the table's relationDesk
    JBool isFictitious;  // the table is a member of a linked group

    // The batch of `desk` holding `lines`; the table fills the table keys.
    static MakeDeskOrderParam forDesk(const DeskModel& desk, JInt shopId, const std::optional<ShopSaleManBean>& guide,
                                      std::string createTime, JInt isDelete, const std::vector<GoodsBean>& lines);

    JSON_RECORD_DECLARE(MakeDeskOrderParam)
};
