#include "routes/common/service/goods_query_service.h"
#include "models/json_mapping_impl.h"

#include "common/global.h"
#include "http/http_manager.h"

namespace {

// One page of goods: the answer's page read with the goods reader for every
// item, so a goods item of the wrong kind fails the call as the client reports
// any answer of the wrong kind, and nothing is appended.
struct GoodsPage {
    JInt total;
    JInt pages;
    JList<GoodsBean> list;

    JSON_RECORD(GoodsPage, JF(total), JF(pages), JF(list))
};

} // namespace

GoodsQueryParam GoodsService::queryParam(const TillMemberState& member, std::optional<int64_t> catId,
                                         std::optional<std::string> key)
{
    GoodsQueryParam param;
    param.page = 1;
    param.size = 9999;
    param.shopId = Global::getShopId();
    param.parentId = catId;
    param.login = member.isMemberLogin;
    if (const MemberInfoBean* loggedIn = member.loggedInMember()) param.memberLevel = loggedIn->emlId;
    param.systemType = 1;
    param.isStop = true;
    param.queryStockTakingStatus = false;
    param.key = std::move(key);
    return param;
}

QCoro::Task<void> GoodsService::queryGoodsList(std::vector<GoodsBean>& goodsList, TillMemberState member,
                                               std::optional<int64_t> catId, std::optional<std::string> key)
{
    const GoodsQueryParam param = queryParam(member, catId, std::move(key));
    GoodsPage page = co_await HttpManager::instance().getAsync<GoodsPage>(
        QStringLiteral("tag"), QStringLiteral("api/commodity-server/sPcommodity/findCommodityList"),
        {.params = param.toJson()});
    if (!page.list) co_return;
    goodsList.insert(goodsList.end(), std::make_move_iterator(page.list->begin()),
                     std::make_move_iterator(page.list->end()));
}
