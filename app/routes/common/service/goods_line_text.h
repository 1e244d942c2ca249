#pragma once
// Texts made from a goods line for stores and tickets.

#include <optional>
#include <string>
#include <vector>

#include "models/goods_model.h"

namespace GoodsLineText {

// The taste ids in list order joined with ","; none for none or an empty list.
std::optional<std::string> tasteIds(const std::optional<std::vector<int64_t>>& tastes);

// The add-on relations as compact JSON text (an array of their objects); none
// for none or an empty list.
std::optional<std::string> relationItems(const std::optional<std::vector<ChargingRelationItem>>& items);

}  // namespace GoodsLineText
