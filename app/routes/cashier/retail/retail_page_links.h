#pragma once
// What the retail checkout page opens that lives elsewhere in the till: the
// member dialogs and the settlement screen, which the main window installs at
// start as Installed<RetailPageLinks> (the page disables a button whose entry
// is not set); and, where a caller wants another one, the goods pane's first
// page (else the goods catalogue) and the editor of a cart line (else the
// goods information page).

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/goods_model.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/settled_cart.h"

class QWidget;

struct RetailPageLinks
{
    static constexpr const char* kInterfaceName = "RetailPageLinks";

    // The first page of the goods pane (nested navigator 4001).
    std::function<QWidget*()> goodsPane;
    // The goods information page for a cart line: the edited line, none when closed.
    std::function<QCoro::Task<std::optional<GoodsBean>>(GoodsBean line)> editCartLine;
    // The settlement screen for a sale or a return of the cart; the page does
    // not wait for it.
    std::function<void(SettleInfoParam param, SettledCart cart)> openSettlement;
    // The member log-in dialog, and the details of the logged-in member.
    std::function<void()> openMemberLogin;
    std::function<void(QString phone)> openMemberInfo;

    // The installed links; before installation a set with every entry off.
    static const RetailPageLinks& active();
};
