/*
 * Thin front for GoodsListService that collects the goods of one or more queries in a list owned
 * by the caller.
 */
#include "routes/common/service/goods_query_service.h"

#include "routes/common/service/goods_list_service.h"

GoodsQueryParam GoodsService::queryParam(const TillMemberState& member, std::optional<int64_t> catId,
                                         std::optional<std::string> key)
{
    return GoodsListService::shopGoodsQuery(member, catId, std::move(key));
}

QCoro::Task<void> GoodsService::queryGoodsList(std::vector<GoodsBean>& goodsList, TillMemberState member,
                                               std::optional<int64_t> catId, std::optional<std::string> key)
{
    auto query = GoodsListService::queryShopGoods(std::move(member), catId, std::move(key));
    // The answer lands in a local list first, so a request that throws leaves before `goodsList`
    // is touched.
    std::vector<GoodsBean> found = co_await std::move(query);
    goodsList.insert(goodsList.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}
