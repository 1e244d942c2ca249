#pragma once
// The back-end calls of the order tab: a page of the shop's in-store orders,
// one order by id, a sign-bill order (converted to an order) and the member
// of an order. Each fails with HttpError; an answer whose data is not of the
// expected kind (a list answer without data, say) fails as well.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "models/common_bean.h"
#include "models/member_model.h"
#include "models/order_model.h"

class OrderService
{
public:
    static constexpr int kPageSize = 20;

    // One page of the order list; `query` already holds the page and filters.
    static QCoro::Task<PageModel> offlineOrders(QueryOfflineOrdersParam query);
    // The order of `orderId`; none when the answer carries none.
    static QCoro::Task<std::optional<OrderDetailBean>> orderById(int64_t orderId);
    // A sign-bill order, converted; none when the answer carries no order or no lines.
    static QCoro::Task<std::optional<OrderDetailBean>> signBillOrder(int64_t orderId);
    // The member of an order's phone; none when the back end knows none.
    static QCoro::Task<std::optional<MemberInfoBean>> memberByPhone(QString phone);
};
