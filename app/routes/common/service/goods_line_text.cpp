/*
 * Flattens the tastes and add-on relations of a goods line into single texts, returning none
 * instead of an empty text when there is nothing to write.
 */
#include "routes/common/service/goods_line_text.h"
#include "models/json_mapping_impl.h"

namespace GoodsLineText {

std::optional<std::string> tasteIds(const std::optional<std::vector<int64_t>>& tastes)
{
    if (!tastes || tastes->empty()) return std::nullopt;
    std::string joined;
    for (const int64_t id : *tastes) {
        // The comma precedes each id except the first, so 3 and 7 give "3,7".
        if (!joined.empty()) joined += ',';
        joined += std::to_string(id);
    }
    return joined;
}

std::optional<std::string> relationItems(const std::optional<std::vector<ChargingRelationItem>>& items)
{
    if (!items || items->empty()) return std::nullopt;
    return JsonText::dump(jsonmap::Codec<std::vector<ChargingRelationItem>>::write(*items));
}

}  // namespace GoodsLineText
