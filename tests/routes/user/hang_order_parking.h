#pragma once
// Parks an order of one tea for a cashier in the open record boxes, as the
// retail page's hang-order button does for the logged-in one.

#include <QString>

#include <cstdint>
#include <qcoro/qcorotask.h>

#include "common/global.h"
#include "support/amount_literal.h"
#include "routes/common/service/hang_order_service.h"
#include "utils/sp_util.h"

// One cup of tea as a cart line.
inline GoodsBean teaLine()
{
    GoodsBean tea;
    tea.id = 1;
    tea.name = "奶茶";
    tea.sellPrice = 12.5_amt;
    tea.originalSellPrice = 12.5_amt;
    tea.number = 1;
    tea.type = 1;
    tea.addMaterialId = "L1";
    tea.commodityExtraType = 1;
    return tea;
}

inline void parkOrderOf(int64_t userId)
{
    const auto loggedIn = Global::getUserId();
    SpUtil::putInt(QStringLiteral("userId"), userId);
    HangOrderCart cart;
    cart.settleGoods = {teaLine()};
    QCoro::waitFor(HangOrderService().hangOrder(cart));
    SpUtil::putInt(QStringLiteral("userId"), loggedIn);
}

inline size_t parkedOrdersOf(int64_t userId)
{
    return HangOrderService().queryOrdersByUserId(userId).size();
}
