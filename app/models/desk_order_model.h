#pragma once

// One stored batch of a table order (GET "/api/order-server/preOrder/find").

#include "models/order_detail.h"

// Batch states (`isDelete`), also each dish line's `orderStatus`. An absent
// state counts as not yet ordered.
enum DeskOrderState : int64_t {
    kDeskOrderNotOrdered = -1,  // saved on the back end but not yet ordered
    kDeskOrderOrdered = 0,      // sent to the kitchen
    kDeskOrderCheckedOut = 1,   // paid
};

struct DeskOrderModel
{
    JInt id;
    JInt shopId;
    JInt salesmanId;
    JText salesman;
    JInt areaId;
    JText areaName;
    JInt tableId;
    JText deskName;
    JInt createTime;  // epoch milliseconds
    JText number;     // order number of the batch
    JInt isDelete;    // DeskOrderState
    JInt peopleNum;
    JInt fictitiousId;  // the linked group's id
    JBool isFictitious;
    JList<OrderDetail> details;

    // The batch's dishes as cart lines, each with the batch's table, state and
    // id; add-on lines back in the chargings of the dish that names them.
    std::vector<GoodsBean> convertGoods() const;

    // Batches merged by state in list order: a batch whose isDelete equals that
    // of an earlier one adds its details to the earlier batch (which keeps its
    // id, createTime and number) and is dropped.
    static std::vector<DeskOrderModel> mergeSameState(const std::vector<DeskOrderModel>& batches);

    JSON_RECORD_DECLARE(DeskOrderModel)
};
