#pragma once
// Goods of the current shop in one request: the whole catalogue, one category,
// or the goods that match a search key, priced for the member logged in at the
// till. The multiple-choice goods dialog and the price-label page use it; the
// request itself is the goods area's (GoodsListService::queryShopGoods).

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

#include "models/goods_model.h"
#include "routes/common/service/till_member_state.h"

class GoodsService
{
public:
    // Appends the goods found to `goodsList` (it is not cleared first, so one
    // list can collect several categories) and fails with HttpError when the
    // request fails, appending nothing then. The caller keeps `goodsList`
    // alive until the call completes.
    static QCoro::Task<void> queryGoodsList(std::vector<GoodsBean>& goodsList, TillMemberState member,
                                            std::optional<int64_t> catId = std::nullopt,
                                            std::optional<std::string> key = std::nullopt);

    // The request parameters of one query.
    static GoodsQueryParam queryParam(const TillMemberState& member, std::optional<int64_t> catId,
                                      std::optional<std::string> key);
};
