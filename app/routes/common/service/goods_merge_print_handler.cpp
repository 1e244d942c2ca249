/*
 * Folds goods lines that would print alike into one line with a count. Each line first gets a text
 * key built from the parts that must agree; a second pass then keeps the first line of each key
 * and counts the later ones on it. The taste and add-on parts of the key keep their list order, so
 * the same tastes in another order make a different key.
 */
#include "routes/common/service/goods_merge_print_handler.h"

#include <unordered_map>

#include "models/amount.h"
#include "models/json_mapping.h"
#include "routes/common/service/goods_line_text.h"
#include "utils/numer_util.h"

namespace {

const std::string kNull = "null";

std::string fixed(const std::optional<Amount>& value, int digits)
{
    // A missing price or quantity counts as zero.
    return value.value_or(0).toFixed(digits).toStdString();
}

}  // namespace

std::optional<std::string> GoodsMergePrintHandler::getRelationString(
    const std::optional<std::vector<ChargingRelationItem>>& items)
{
    if (!items || items->empty()) return std::nullopt;
    std::string text;
    for (const ChargingRelationItem& item : *items) {
        // The semicolon separates items and the colon splits id from quantity: goods 12 and 8,
        // both without a quantity, give "12:null;8:null".
        if (!text.empty()) text += ';';
        text += item.commodityId ? std::to_string(*item.commodityId) : kNull;
        text += ':';
        // Three decimals: add-ons of 2.5 and of 3 must not look alike.
        text +=
            item.commodityNumber ? NumberUtil::formatDoubleNumber(*item.commodityNumber, 3, true).toStdString() : kNull;
    }
    return text;
}

std::string GoodsMergePrintHandler::mergeKeyOf(const GoodsBean& goods)
{
    // The six parts as a JSON array of texts: the quoting keeps a remark from
    // running into the next part, so equal keys mean equal parts.
    jsonmap::Json parts = jsonmap::Json::array();
    parts.push_back(goods.id ? std::to_string(*goods.id) : kNull);
    // Fixed decimals make equal values equal texts, so 1.5 and 1.50 do not split a group. A
    // missing price and a price of 0 share one text.
    parts.push_back(fixed(goods.sellPrice, 2));
    parts.push_back(fixed(goods.number, 3));
    parts.push_back(goods.remark.value_or(kNull));
    parts.push_back(GoodsLineText::tasteIds(goods.tastes).value_or(kNull));
    parts.push_back(getRelationString(goods.chargingRelationItems).value_or(kNull));
    // The replace handler substitutes invalid UTF-8 in a remark; the default handler would throw
    // and stop the whole merge.
    return parts.dump(-1, ' ', false, jsonmap::Json::error_handler_t::replace);
}

void GoodsMergePrintHandler::mergeWithGoodsBeans(std::vector<GoodsBean>* goodsBeans)
{
    if (goodsBeans == nullptr || goodsBeans->empty()) return;

    // Every line needs its key before the next loop, which dereferences mergeKey without a check.
    for (GoodsBean& goods : *goodsBeans) goods.mergeKey = mergeKeyOf(goods);

    std::vector<GoodsBean> kept;
    // Holds positions in `kept` and not pointers, because push_back may move the elements.
    std::unordered_map<std::string, std::size_t> indexByKey;
    for (GoodsBean& goods : *goodsBeans) {
        const auto found = indexByKey.find(*goods.mergeKey);
        if (found == indexByKey.end()) {
            goods.mergeCount = 1.0;
            indexByKey.emplace(*goods.mergeKey, kept.size());
            kept.push_back(goods);
        } else {
            GoodsBean& first = kept[found->second];
            // Only the count grows; the quantity stays that of one line. Lines A, B, A become A
            // with 2 and B with 1.
            first.mergeCount = first.mergeCount.value_or(1.0) + 1.0;
        }
    }
    *goodsBeans = std::move(kept);
}
