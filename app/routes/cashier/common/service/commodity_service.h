#pragma once
// The goods calls of the cashier dialogs: the parts of a combined goods, and a
// goods created at the till for a scanned barcode. Failures are HttpError.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <vector>

#include "models/cashier_desk_model.h"

class CommodityService
{
public:
    // The parts in the answer's order; empty when the answer holds no list.
    static QCoro::Task<std::vector<CombinedCommodityDetailModel>> queryCombinedGoodsDetails(int64_t id);
    // Saves the goods; the answer's data is not read.
    static QCoro::Task<> saveCommodity(AddCommodityByScanBarCodeParam param);
};
