#pragma once
// The table cart screen's scan: one scanned code looked up, its weighed-goods
// label read by the retail checkout's rules, and the goods put into the table
// cart's current table (a label price keeps its own price). Goods with
// specifications go through the goods information page and then to this
// table's cart, never to the retail cart.

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

#include "framework/common_loading_proxy.h"
#include "models/goods_model.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"

class DeskCartForRetailController;

class DeskScanAction
{
public:
    // `dialogs`: those of the scan (the installed ones when none); their
    // goods information page hands its result to the table cart.
    // `turn`: the scan's place among the table's scans (ScanOrder); an answer
    // that gives nothing to add names the code in a lasting message.
    static QCoro::Task<> queryGoodsByBarcode(QString scanned, DeskCartForRetailController* cart,
                                             std::optional<CommonLoadingProxy> loadingProxy,
                                             std::optional<ScanCodeDialogs> dialogs = std::nullopt,
                                             ScanOrder::Turn turn = {});
    // A label price (isPriceEdit) keeps its line's price; anything else is priced by the cart.
    static QCoro::Task<> addToCart(DeskCartForRetailController* cart, GoodsBean goods);
    // A goods information page's result: it replaces the dish it was opened
    // for (same local id), or comes in as a new dish.
    static QCoro::Task<> applyEditedGoods(DeskCartForRetailController* cart, GoodsBean edited);
};
