#include "routes/cashier/retail/service/shop_cart_check_service.h"

#include "http/http_manager.h"

namespace {

// The records of a non-empty list answer; none for anything else.
template <class Record>
std::optional<std::vector<Record>> cartCheckRecordsOf(const jsonmap::Json& data)
{
    if (!data.is_array() || data.empty()) return std::nullopt;
    std::vector<Record> records;
    records.reserve(data.size());
    for (const jsonmap::Json& item : data) records.push_back(Record::fromJson(item));
    return records;
}

}  // namespace

QCoro::Task<std::optional<std::vector<CheckActivityResult>>> ShopCartCheckService::makeUpActivityPos(
    CheckGoodsActivityInfoParam param)
{
    const jsonmap::Json data = co_await HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/es-server/activity/makeUpActivityPos"), param.toJson());
    co_return cartCheckRecordsOf<CheckActivityResult>(data);
}

QCoro::Task<std::vector<CheckGoodsAfterMemberLoginBean>> ShopCartCheckService::checkMemberPrices(GoodsCheckParam param)
{
    const jsonmap::Json data = co_await HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/order-server/shop/memAct/addPostMacParam"), param.toJson());
    co_return cartCheckRecordsOf<CheckGoodsAfterMemberLoginBean>(data).value_or(
        std::vector<CheckGoodsAfterMemberLoginBean>());
}
