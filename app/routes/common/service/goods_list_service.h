#pragma once
// The back-end calls of the goods area: the shop's categories, pages of goods
// (by category or by search key), the whole catalogue in one request, the goods
// of recognised bar codes, the specifications and add-on goods of one goods,
// the goods of a chosen specification. Failures are HttpError.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http/http_error.h"
#include "models/cashier_desk_model.h"
#include "models/common_bean.h"
#include "models/goods_model.h"
#include "routes/common/service/till_member_state.h"

// The outcome of a goods call as a value: what it brought, or the back end's
// message when it failed, so that a page checks it is still there first.
template <class T>
struct GoodsAnswer
{
    T value{};
    std::optional<QString> failure;
};

template <class T>
QCoro::Task<GoodsAnswer<T>> goodsAnswerOf(QCoro::Task<T> request)
{
    GoodsAnswer<T> answer;
    try {
        answer.value = co_await std::move(request);
    } catch (const HttpError& error) {
        answer.failure = error.message.value_or(QString());
    }
    co_return answer;
}

class GoodsListService
{
public:
    // The key a list query sends when the cashier typed nothing: it matches no goods.
    static constexpr const char* kNoKey = "99999999999999999999999";

    // Every category of the current shop, in answer order.
    static QCoro::Task<std::vector<GoodsCategoryBean>> queryCategories();

    // The shop's tastes (up to 9999), as the answer's data.
    static QCoro::Task<jsonmap::Json> queryTastes();

    // The goods of the current shop in one request (at most 9999): all of them,
    // one category or those matching a search key, priced for the till's member.
    static GoodsQueryParam shopGoodsQuery(const TillMemberState& member, std::optional<int64_t> catId,
                                          std::optional<std::string> key);
    static QCoro::Task<std::vector<GoodsBean>> queryShopGoods(TillMemberState member,
                                                              std::optional<int64_t> catId = std::nullopt,
                                                              std::optional<std::string> key = std::nullopt);

    // One page of goods of a category (`parentId`, -1 for none) or of a search
    // key, priced for the till's member.
    static GoodsQueryParam pageQuery(const TillMemberState& member, int page, std::optional<int64_t> parentId,
                                     std::optional<std::string> key);
    static QCoro::Task<PageModel> queryGoodsPage(GoodsQueryParam param);

    // The goods of recognised bar codes, in answer order.
    static QCoro::Task<std::vector<GoodsBean>> queryGoodsByBarcodes(std::vector<std::string> barcodes);

    // Specification groups, the goods' own specification and its add-on goods;
    // none when the answer holds nothing.
    static QCoro::Task<std::optional<GoodsSpecModel>> querySpecsAndRelationGoods(std::optional<int64_t> id,
                                                                                 std::optional<std::string> barcode,
                                                                                 std::optional<int64_t> memberLevel);
    // The add-on goods of goods without specifications.
    static QCoro::Task<std::vector<GoodsBean>> queryRelationGoods(std::optional<int64_t> id,
                                                                  std::optional<int64_t> memberLevel);
    // The goods of the chosen specification values ("3,7"); empty when none matches.
    static QCoro::Task<std::vector<GoodsBean>> queryGoodsBySpec(std::string specs, std::optional<std::string> barcode,
                                                                std::optional<int64_t> memberLevel);
};
