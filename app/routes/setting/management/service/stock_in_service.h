#pragma once
// The back-end call of the stock-in: one stock-in order booked into the
// current shop's stock. Failures are HttpError.

#include <qcoro/qcorotask.h>

#include "models/goods_management_model.h"
#include "models/json_mapping.h"

class StockInService
{
public:
    // POST "/api/commodity-server/shopInventory/inBound" with the order as body;
    // the answer's data, which the stock-in does not read.
    static QCoro::Task<jsonmap::Json> inBound(StockMakeOrderParam order);
};
