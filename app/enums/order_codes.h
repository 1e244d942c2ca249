#pragma once
// The codes of an order: the types the order list filters by and the order
// details show, the types of an order record, and where an order was made.
// Every comparison with one of these codes reads this table.

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

// The type of an order record as the back end keeps it.
namespace OrderRecordType {
inline constexpr int64_t sale = 1;
inline constexpr int64_t memberRecharge = 2;
inline constexpr int64_t timesCardPurchase = 9;
inline constexpr int64_t timesCardUse = 10;
}  // namespace OrderRecordType

// The order list's types (its filter and the details' `orderType` once
// prepared).
namespace OrderListType {
inline constexpr int64_t all = 0;  // the list filter: every type
inline constexpr int64_t sale = 1;
inline constexpr int64_t refund = 2;
inline constexpr int64_t recharge = 3;
inline constexpr int64_t signBill = 4;
inline constexpr int64_t selfService = 8;
}  // namespace OrderListType

// The ticket an order of the list reprints.
enum class OrderReprint { none, sale, refund, recharge, signBill };

struct OrderListTypeRow
{
    int64_t code;
    const char* filterKey;  // the list filter's text
    const char* textKey;    // a row's and the details' text
    OrderReprint reprint;
};

// In the order of the list filter; the times-card orders show as sales and
// have no filter of their own.
inline constexpr std::array<OrderListTypeRow, 8> kOrderListTypes = {{
    {OrderListType::all, "str_quanbudingdan", nullptr, OrderReprint::none},
    {OrderListType::sale, "str_xianxiaxiaoshou", "str_xiaoxiaxiaoshou", OrderReprint::sale},
    {OrderListType::refund, "str_xianxiatuihuo", "str_xiaoxiatuihuo", OrderReprint::refund},
    {OrderListType::recharge, "str_huiyuanchongzhi", "str_huiyuanchongzhi", OrderReprint::recharge},
    {OrderListType::signBill, "str_qiandanxiaoshou", "str_qiandanxiaoshou", OrderReprint::signBill},
    {OrderListType::selfService, "str_zizushouying", "str_zizushouying", OrderReprint::sale},
    {OrderRecordType::timesCardPurchase, nullptr, "str_xiaoxiaxiaoshou", OrderReprint::sale},
    {OrderRecordType::timesCardUse, nullptr, "str_xiaoxiaxiaoshou", OrderReprint::sale},
}};

namespace OrderListTypes {

// The row of a type; none for an unknown or absent one.
constexpr const OrderListTypeRow* row(std::optional<int64_t> code)
{
    return codeRow(kOrderListTypes, code);
}

// The translation key of a type's text; none for a type without one.
constexpr const char* textKey(std::optional<int64_t> code)
{
    return row(code) ? row(code)->textKey : nullptr;
}

// The ticket an order of the type reprints; none for an unknown type.
constexpr OrderReprint reprint(std::optional<int64_t> code)
{
    return row(code) ? row(code)->reprint : OrderReprint::none;
}

}  // namespace OrderListTypes

// Where an order was made (`orderSource`).
namespace OrderSource {
inline constexpr int64_t till = 3;  // at this cashier program's till
}  // namespace OrderSource
