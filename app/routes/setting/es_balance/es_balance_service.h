#pragma once
// The back end's side of the scale uploads: the shop's weighed goods and its
// scale hot keys. Awaited calls; they fail with HttpError.

#include "models/es_balance_configuration.h"
#include "models/goods_management_model.h"

#include <qcoro/qcorotask.h>
#include <vector>

class EsBalanceService
{
public:
    static constexpr const char* kGoodsPath = "api/commodity-server/sPcommodity/findCommodityList";
    static constexpr const char* kHotKeyPath = "api/commodity-server/plu/list/";
    static constexpr int kHotKeyPageSize = 71;

    // Page 1 of the shop's weighed goods, 9999 at most, in answer order.
    static QCoro::Task<std::vector<GoodsInfo>> queryWeighedGoods();
    // The shop's hot keys in answer order; none when the answer is not a list.
    static QCoro::Task<std::vector<WeightGoodsHotkeyModel>> queryHotKeys();
};
