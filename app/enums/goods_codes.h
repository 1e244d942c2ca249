#pragma once
// The kinds of goods (a goods record's `type`) and of cart and order lines
// (`commodityExtraType`, `commodityType` on an order's lines). Every
// comparison with one of these codes reads this table.

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace GoodsType {
inline constexpr int64_t ordinary = 1;
inline constexpr int64_t weighed = 2;   // sold by weight, quantities in kilograms
inline constexpr int64_t combined = 3;  // a combination of other goods
inline constexpr int64_t withSpecifications = 4;
}  // namespace GoodsType

struct GoodsTypeRow
{
    int64_t code;
    bool weighed;
    bool combined;
    bool withSpecifications;
};

inline constexpr std::array<GoodsTypeRow, 4> kGoodsTypes = {{
    {GoodsType::ordinary, false, false, false},
    {GoodsType::weighed, true, false, false},
    {GoodsType::combined, false, true, false},
    {GoodsType::withSpecifications, false, false, true},
}};

namespace GoodsTypes {

// The row of a goods type; none for an unknown or absent one.
constexpr const GoodsTypeRow* row(std::optional<int64_t> code)
{
    return codeRow(kGoodsTypes, code);
}

constexpr bool weighed(std::optional<int64_t> code)
{
    return row(code) && row(code)->weighed;
}
constexpr bool combined(std::optional<int64_t> code)
{
    return row(code) && row(code)->combined;
}
constexpr bool withSpecifications(std::optional<int64_t> code)
{
    return row(code) && row(code)->withSpecifications;
}

}  // namespace GoodsTypes

// A line of a cart or an order: a main line, or an add-on line that belongs
// to a main line.
namespace GoodsLineKind {
inline constexpr int64_t main = 1;
inline constexpr int64_t addOn = 2;
}  // namespace GoodsLineKind
