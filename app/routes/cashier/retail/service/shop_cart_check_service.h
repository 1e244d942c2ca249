#pragma once
// The retail cart's two checks on the back end: whether the promotions of its
// lines are still current, and the member prices of its lines for a member who
// logged in. The table cart asks the same two.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/goods_model.h"

// A price check's answer, read record by record. A record that does not read
// (text where a figure goes) gives no one a price: the goods it names keep
// their prices, even where another record of the answer names them too, and
// the records of other goods are taken all the same.
template <class Record>
struct PriceCheckAnswer
{
    // The records that read, in answer order, but those of unreadableGoods.
    std::vector<Record> records;
    // The goods named by a record that does not read, each once.
    std::vector<int64_t> unreadableGoods;
    // A record that does not read named no goods that could be read.
    bool unreadableUnnamed = false;

    bool unreadableFor(const std::optional<int64_t>& goodsId) const
    {
        if (!goodsId) return false;
        for (int64_t goods : unreadableGoods)
            if (goods == *goodsId) return true;
        return false;
    }
};

using PromotionCheckAnswer = PriceCheckAnswer<CheckActivityResult>;
using MemberPriceCheckAnswer = PriceCheckAnswer<CheckGoodsAfterMemberLoginBean>;

class ShopCartCheckService
{
public:
    // POST "api/es-server/activity/makeUpActivityPos". None when the answer's
    // data is not a non-empty list. Fails with HttpError.
    static QCoro::Task<std::optional<PromotionCheckAnswer>> makeUpActivityPos(CheckGoodsActivityInfoParam param);

    // POST "api/order-server/shop/memAct/addPostMacParam". No records when the
    // answer's data is not a non-empty list; fails as makeUpActivityPos.
    static QCoro::Task<MemberPriceCheckAnswer> checkMemberPrices(GoodsCheckParam param);
};
