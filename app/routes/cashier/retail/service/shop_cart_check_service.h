#pragma once
// The retail cart's two checks on the back end: whether the promotions of its
// lines are still current, and the member prices of its lines for a member who
// logged in.

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "models/goods_model.h"

class ShopCartCheckService
{
public:
    // POST "api/es-server/activity/makeUpActivityPos". None when the answer's
    // data is not a non-empty list. Fails with HttpError, or with
    // jsonmap::JsonTypeError for an element that is no promotion record.
    static QCoro::Task<std::optional<std::vector<CheckActivityResult>>> makeUpActivityPos(
        CheckGoodsActivityInfoParam param);

    // POST "api/order-server/shop/memAct/addPostMacParam". Empty when the
    // answer's data is not a non-empty list; fails as makeUpActivityPos.
    static QCoro::Task<std::vector<CheckGoodsAfterMemberLoginBean>> checkMemberPrices(GoodsCheckParam param);
};
