#pragma once

// One batch of a table order as the table screens hold it; kept locally, no mappers.

#include "models/desk_order_model.h"

struct DeskModel;

struct DeskOrderType
{
    JInt id;  // the stored batch's id; absent for a batch made on the station
    JInt createTime;
    JText number;
    JInt isDelete;      // DeskOrderState
    JBool isSelectAll;  // every dish ticked
    JBool isOpen;       // expanded in the cart pane
    std::vector<GoodsBean> goodsBeanList;

    // Ticks or unticks the batch and every dish in it.
    void setSelectAll(bool selected);

    static DeskOrderType covert(const DeskOrderModel& batch);
    static std::vector<DeskOrderType> covertOrderModels(const JList<DeskOrderModel>& batches);
    // A new, empty batch for the table (the table itself is not used).
    static DeskOrderType creadDeskType(const DeskModel& desk);
};
