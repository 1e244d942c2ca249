#pragma once
// Merges identical goods lines before a ticket is laid out: lines that agree in
// goods, price, quantity, remark, tastes and add-on items become one line whose
// `mergeCount` tells the ticket builders how many lines it stands for.

#include <optional>
#include <string>
#include <vector>

#include "models/goods_model.h"

class GoodsMergePrintHandler
{
public:
    // Keeps one line per merge key, at the place of its first line, with
    // `mergeCount` the number of lines that had the key; every line gets its
    // `mergeKey`. Nothing happens for null or an empty list.
    static void mergeWithGoodsBeans(std::vector<GoodsBean>* goodsBeans);
    static void mergeWithGoodsBeans(std::vector<GoodsBean>& goodsBeans) { mergeWithGoodsBeans(&goodsBeans); }

    // The add-on items as one text (goods id and quantity of each, in order);
    // none for none or an empty list.
    static std::optional<std::string> getRelationString(const std::optional<std::vector<ChargingRelationItem>>& items);

    // The merge key of one line (also stored in its `mergeKey` by the merge).
    static std::string mergeKeyOf(const GoodsBean& goods);
};
