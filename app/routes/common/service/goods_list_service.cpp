/*
 * Sends the goods requests of the shop to the back end and turns the answers into typed records.
 * Each call builds its parameters, starts a GET through HttpManager and awaits it; nothing is kept
 * between calls, and the shop id is read from Global when the parameters are built. The list
 * queries share shopGoodsQuery as their base, and the calls that bring a plain array of goods
 * share goodsListOf. No call here catches an error, so a failed request reaches whoever awaits the
 * task.
 */
#include "routes/common/service/goods_list_service.h"

#include "models/json_mapping_impl.h"

#include "common/global.h"
#include "common/page_cursor.h"
#include "http/http_manager.h"

namespace {

const QString kGoodsTag = QStringLiteral("goodsList");

// The catalogue's one page: read with the goods reader for every item, so a
// goods item of the wrong kind fails the call as the client reports any answer
// of the wrong kind.
struct ShopGoodsPage
{
    JInt total;
    JInt pages;
    JList<GoodsBean> list;

    JSON_RECORD(ShopGoodsPage, JF(total), JF(pages), JF(list))
};

// Reads leniently: data that is not an array gives an empty list, and array elements that are not
// objects are skipped. The result can therefore be shorter than the answer, and positions need not
// agree.
template <class T>
std::vector<T> goodsListOf(const jsonmap::Json& data)
{
    std::vector<T> out;
    if (!data.is_array()) return out;
    out.reserve(data.size());
    for (const jsonmap::Json& item : data)
        if (item.is_object()) out.push_back(T::fromJson(item));
    return out;
}

// The key is written in both cases; without a level its value is null rather than 0, which would
// look like a real level.
void putMemberLevel(jsonmap::Json& params, const std::optional<int64_t>& memberLevel)
{
    params["memberLevel"] = memberLevel ? jsonmap::Json(*memberLevel) : jsonmap::Json();
}

}  // namespace

QCoro::Task<std::vector<GoodsCategoryBean>> GoodsListService::queryCategories()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["page"] = 1;
    // One large page stands in for paging. No second page is asked for, so a shop with more than
    // 9999 categories would get only the first page.
    params["size"] = 9999;
    params["shopId"] = Global::getShopId() ? jsonmap::Json(*Global::getShopId()) : jsonmap::Json();
    params["systemType"] = 1;
    auto request = HttpManager::instance().getAsync<PageModel>(
        kGoodsTag, QStringLiteral("api/commodity-server/category/categoryList"), std::move(params));
    const PageModel page = co_await std::move(request);
    co_return page.items<GoodsCategoryBean>();
}

QCoro::Task<jsonmap::Json> GoodsListService::queryTastes()
{
    jsonmap::Json params = jsonmap::Json::object();
    const auto shopId = Global::getShopId();
    params["shopId"] = shopId ? jsonmap::Json(*shopId) : jsonmap::Json(nullptr);
    params["page"] = 1;
    params["size"] = 9999;
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/commodity-server/uniqueProperty/propertyList"), std::move(params));
    // The data is handed on unread, so the caller must check its kind before using it.
    co_return co_await std::move(request);
}

// Common base of the list queries: pageQuery overwrites its page and size, and
// GoodsService::queryParam passes it through unchanged. A change to a filter here therefore
// reaches the catalogue, the paged list and the search alike.
GoodsQueryParam GoodsListService::shopGoodsQuery(const TillMemberState& member, std::optional<int64_t> catId,
                                                 std::optional<std::string> key)
{
    GoodsQueryParam param;
    param.page = 1;
    param.size = 9999;
    param.shopId = Global::getShopId();
    param.parentId = catId;
    param.login = member.isMemberLogin;
    // Only a member returned by loggedInMember sets a level; otherwise memberLevel keeps its
    // default, whatever isMemberLogin says.
    if (const MemberInfoBean* loggedIn = member.loggedInMember()) param.memberLevel = loggedIn->emlId;
    param.systemType = 1;
    param.isStop = true;
    param.queryStockTakingStatus = false;
    param.key = std::move(key);
    return param;
}

// The arguments are taken by value so that the coroutine owns them and the caller's originals need
// not outlive the call.
QCoro::Task<std::vector<GoodsBean>> GoodsListService::queryShopGoods(TillMemberState member,
                                                                     std::optional<int64_t> catId,
                                                                     std::optional<std::string> key)
{
    const GoodsQueryParam param = shopGoodsQuery(member, catId, std::move(key));
    auto request = HttpManager::instance().getAsync<ShopGoodsPage>(
        QStringLiteral("tag"), QStringLiteral("api/commodity-server/sPcommodity/findCommodityList"),
        {.params = param.toJson()});
    ShopGoodsPage page = co_await std::move(request);
    // An answer without a list counts as no goods, not as a failure. The total and pages fields
    // are not consulted.
    if (!page.list) co_return {};
    co_return std::move(*page.list);
}

// Everything but page and size comes from shopGoodsQuery: for page 3 the size 9999 is replaced by
// PageCursor::kPageSize and the page 1 by 3. A parentId of -1 is passed on as it is.
GoodsQueryParam GoodsListService::pageQuery(const TillMemberState& member, int page, std::optional<int64_t> parentId,
                                            std::optional<std::string> key)
{
    GoodsQueryParam param = shopGoodsQuery(member, parentId, std::move(key));
    param.page = page;
    param.size = PageCursor::kPageSize;
    return param;
}

// Sends the param exactly as given, so the caller chooses the page through pageQuery. The page
// model is returned whole, which leaves its paging data and the reading of its items to the
// caller.
QCoro::Task<PageModel> GoodsListService::queryGoodsPage(GoodsQueryParam param)
{
    auto request = HttpManager::instance().getAsync<PageModel>(
        kGoodsTag, QStringLiteral("api/commodity-server/sPcommodity/findList"), param.toJson());
    co_return co_await std::move(request);
}

QCoro::Task<std::vector<GoodsBean>> GoodsListService::queryGoodsByBarcodes(std::vector<std::string> barcodes)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["barcodes"] = barcodes;
    params["shopId"] = Global::getShopId() ? jsonmap::Json(*Global::getShopId()) : jsonmap::Json();
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        kGoodsTag, QStringLiteral("api/commodity-server/sPcommodity/findListByBarcode"), std::move(params));
    const jsonmap::Json data = co_await std::move(request);
    // The list follows the answer and not `barcodes`, so a caller must match goods to codes by
    // their content and not by index.
    co_return goodsListOf<GoodsBean>(data);
}

QCoro::Task<std::optional<GoodsSpecModel>> GoodsListService::querySpecsAndRelationGoods(
    std::optional<int64_t> id, std::optional<std::string> barcode, std::optional<int64_t> memberLevel)
{
    jsonmap::Json params = jsonmap::Json::object();
    // A missing id or bar code is sent as null, so either one can identify the goods without the
    // other.
    params["id"] = id ? jsonmap::Json(*id) : jsonmap::Json();
    params["barcode"] = barcode ? jsonmap::Json(*barcode) : jsonmap::Json();
    putMemberLevel(params, memberLevel);
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        kGoodsTag, QStringLiteral("api/commodity-server/sPcommodity/getPosSpessProperties"), std::move(params));
    const jsonmap::Json data = co_await std::move(request);
    // Anything but an object, null included, means there are no specifications. It is reported as
    // none so that callers can tell it from a failed request, which throws.
    if (!data.is_object()) co_return std::nullopt;
    co_return GoodsSpecModel::fromJson(data);
}

QCoro::Task<std::vector<GoodsBean>> GoodsListService::queryRelationGoods(std::optional<int64_t> id,
                                                                         std::optional<int64_t> memberLevel)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["id"] = id ? jsonmap::Json(*id) : jsonmap::Json();
    putMemberLevel(params, memberLevel);
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        kGoodsTag, QStringLiteral("api/commodity-server/sPcommodity/getRelateGoods"), std::move(params));
    const jsonmap::Json data = co_await std::move(request);
    // No add-on goods and an answer that is not an array both end as an empty list.
    co_return goodsListOf<GoodsBean>(data);
}

QCoro::Task<std::vector<GoodsBean>> GoodsListService::queryGoodsBySpec(std::string specs,
                                                                       std::optional<std::string> barcode,
                                                                       std::optional<int64_t> memberLevel)
{
    jsonmap::Json params = jsonmap::Json::object();
    // The chosen values travel as one text: "3,7" is neither split nor sorted here, so the caller
    // decides their order.
    params["specs"] = specs;
    params["barcode"] = barcode ? jsonmap::Json(*barcode) : jsonmap::Json();
    putMemberLevel(params, memberLevel);
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        kGoodsTag, QStringLiteral("api/commodity-server/sPcommodity/getGoodsBySpec"), std::move(params));
    const jsonmap::Json data = co_await std::move(request);
    co_return goodsListOf<GoodsBean>(data);
}
