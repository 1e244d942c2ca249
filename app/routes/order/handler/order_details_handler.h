#pragma once
// What the order details make of an order as the back end sends it, before
// it is shown, returned or reprinted: the order list's type codes, each
// line's paid unit price and its share of the whole-order deductions, and the
// main lines with their add-on lines gathered under them. Also the texts of
// the details that depend on more than one field. Stateless.
//
// The deductions (points, reduction, wipe-off) are spread over the lines in
// cents: each line's share in proportion to its amount, floored to the cent,
// and the last line takes what is left, also when it is the only line. So the
// lines' paid amounts add up to what the order was paid, and a partial return
// never gives back more than a line was paid.

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "models/member_model.h"
#include "enums/order_codes.h"
#include "models/order_model.h"
#include "models/amount.h"

struct PreparedOrderDetails;

class OrderDetailsHandler
{
public:
    // Loads the order of a list row (a sign bill through the sign-bill
    // details), prepares it and looks up its member by phone. Fails with the
    // order request's failure.
    static QCoro::Task<PreparedOrderDetails> loadOrderDetails(OfflineOrderSimpleBean row);

    // Order-type codes after preHandleOrderInfo.
    static constexpr int64_t kSale = OrderListType::sale;
    static constexpr int64_t kReturn = OrderListType::refund;
    static constexpr int64_t kRecharge = OrderListType::recharge;
    static constexpr int64_t kSignBill = OrderListType::signBill;
    static constexpr int64_t kSelfService = OrderListType::selfService;

    // Gives the order its type of the order list (`OrderListType`,
    // order_codes.h): one the list row calls a sign bill is one; else a sale
    // naming the sale it returns becomes a return, and the back end's member
    // recharge (`OrderRecordType`) the list's recharge. The signer is the list
    // row's.
    static void preHandleOrderInfo(OrderDetailBean& order, const OfflineOrderSimpleBean& row);
    // Sets every line's averagePrice and, outside returns, its sumPrice (the
    // spread), and answers copies of the main lines, each with its add-on
    // lines in `charging`.
    static std::vector<OrderInfoGoodsBean> actionOrderGoodsList(OrderDetailBean& order);
    // The spread of the deductions over the lines (nothing for a return).
    static void computeGoodsActualReceiptsTotalAmount(OrderDetailBean& order);
    // The shares of `deduction` over lines of these amounts, as the lines'
    // paid amounts. Lines adding up to 0 or less keep their amounts.
    static std::vector<Amount> spreadDeduction(const std::vector<Amount>& lineAmounts, const Amount& deduction);
    // Copies of the main lines with copies of their add-on lines that their
    // relations name (the line kinds of `commodityType`: `GoodsLineKind`,
    // goods_codes.h), each add-on at most once per main line, in the order of
    // the add-on lines.
    static std::vector<OrderInfoGoodsBean> gatherAddOns(const std::vector<OrderInfoGoodsBean>& lines);

    static bool isReturn(const OrderDetailBean& order) { return order.orderType == kReturn; }
    // The return button is offered for sales and self-service orders.
    static bool canReturn(const OrderDetailBean& order)
    {
        return order.orderType == kSale || order.orderType == kSelfService;
    }

    // The payment line: the refund way of a return, else "Payment method:" and the pay way.
    static QString getPayType(const OrderDetailBean& order);
    // Dine in (0) or packed (any other); empty when missing.
    static QString diningText(std::optional<int64_t> dinnerType);
    // The larger of `point` and the number in `addPoint`, without its fraction.
    static int64_t earnedPoints(std::optional<double> point, const std::optional<std::string>& addPoint);

    // A return line's unit return price and return amount: from refundPrice
    // and refundCount when the line has no paid amount, else from sumPrice.
    struct ReturnLine
    {
        Amount unitPrice;
        Amount amount;
    };
    static ReturnLine returnLineAmounts(const OrderInfoGoodsBean& line);

    // An amount field with 2 decimals, "0.00" when missing.
    static QString money(const std::optional<double>& value);
    // A quantity with at most 3 decimals, no trailing zeros; "0" when missing.
    static QString quantity(const std::optional<double>& value);
    // The remark line of an order line: taste names and note.
    static QString remarkText(const OrderInfoGoodsBean& line);
};

// An order as the details page shows it: loaded, prepared and with its member.
struct PreparedOrderDetails
{
    std::optional<OrderDetailBean> order;   // none: the answer held no order
    std::vector<OrderInfoGoodsBean> lines;  // main lines with their add-on lines
    std::optional<MemberInfoBean> member;
    std::exception_ptr memberFailure;  // the member look-up failed (the order still shows)
};
