#include "routes/cashier/retail/service/shop_cart_check_service.h"

#include <exception>
#include <limits>
#include <utility>

#include "http/http_manager.h"
#include "utils/log_util.h"

namespace {

// The goods a record names, where that field reads as a whole number.
std::optional<int64_t> cartCheckGoodsOf(const jsonmap::Json& item, const char* goodsKey)
{
    if (!item.is_object()) return std::nullopt;
    const auto found = item.find(goodsKey);
    if (found == item.end()) return std::nullopt;
    if (found->is_number_integer() && !found->is_number_unsigned()) return found->get<int64_t>();
    if (found->is_number_unsigned() && found->get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()))
        return int64_t(found->get<uint64_t>());
    return std::nullopt;
}

// The answer of either check read record by record; the goods of a record
// are named by its field `goodsKey`. None when `data` is not a non-empty list.
template <class Record>
std::optional<PriceCheckAnswer<Record>> cartCheckAnswerOf(const jsonmap::Json& data, const char* goodsKey)
{
    if (!data.is_array() || data.empty()) return std::nullopt;
    PriceCheckAnswer<Record> answer;
    // Each record read beside the goods it names.
    std::vector<std::pair<Record, std::optional<int64_t>>> read;
    read.reserve(data.size());
    for (const jsonmap::Json& item : data) {
        const std::optional<int64_t> goods = cartCheckGoodsOf(item, goodsKey);
        try {
            read.emplace_back(Record::fromJson(item), goods);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("价格校验应答记录无法读取 = ") + QString::fromUtf8(error.what()));
            if (!goods)
                answer.unreadableUnnamed = true;
            else if (!answer.unreadableFor(goods))
                answer.unreadableGoods.push_back(*goods);
        }
    }
    // No price for goods the answer cannot be read for, whichever record came first.
    answer.records.reserve(read.size());
    for (auto& [record, goods] : read)
        if (!answer.unreadableFor(goods)) answer.records.push_back(std::move(record));
    return answer;
}

}  // namespace

QCoro::Task<std::optional<PromotionCheckAnswer>> ShopCartCheckService::makeUpActivityPos(
    CheckGoodsActivityInfoParam param)
{
    const jsonmap::Json data = co_await HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/es-server/activity/makeUpActivityPos"), param.toJson());
    co_return cartCheckAnswerOf<CheckActivityResult>(data, "id");
}

QCoro::Task<MemberPriceCheckAnswer> ShopCartCheckService::checkMemberPrices(GoodsCheckParam param)
{
    const jsonmap::Json data = co_await HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/order-server/shop/memAct/addPostMacParam"), param.toJson());
    co_return cartCheckAnswerOf<CheckGoodsAfterMemberLoginBean>(data, "commodityId").value_or(MemberPriceCheckAnswer());
}
