#pragma once
// What the retail checkout page opens that lives in other areas of the till:
// the member dialogs and the settlement screen, which their areas install when
// the main page starts (the page disables a button whose entry is not
// installed); and, where a caller wants another one, the goods pane's first
// page (else the goods catalogue) and the editor of a cart line (else the
// goods information page).

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/goods_model.h"
#include "models/order_model.h"

class QWidget;

struct RetailPageLinks {
    // The first page of the goods pane (nested navigator 4001).
    std::function<QWidget*()> goodsPane;
    // The goods information page for a cart line: the edited line, none when closed.
    std::function<QCoro::Task<std::optional<GoodsBean>>(GoodsBean line)> editCartLine;
    // The settlement screen for a sale or a return; the page does not wait for it.
    std::function<void(SettleInfoParam param)> openSettlement;
    // The member log-in dialog, and the details of the logged-in member.
    std::function<void()> openMemberLogin;
    std::function<void(QString phone)> openMemberInfo;

    // The set the program uses.
    static RetailPageLinks& installed();
};
