#pragma once
// The retail checkout page's scan action: one scanned code looked up and its
// goods put into the retail cart, a weighed-goods label read for its weight
// and price on the way. The page calls queryGoodsByBarcode with each code the
// scanner field submits (the field is cleared at submission); codes scanned in
// quick succession run side by side and each adds its goods once, in the order
// scanned (ScanOrder).

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

#include "framework/common_loading_proxy.h"
#include "models/goods_model.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"

class RetailScanAction
{
public:
    // Looks `scanned` up and adds what it finds to the registered retail cart,
    // in its `turn` among the till's scans. Completes when the goods is in the
    // cart, or nothing was added: then the code is named in a lasting message
    // with the reason, unless the cashier was asked and chose so.
    static QCoro::Task<> queryGoodsByBarcode(QString scanned, std::optional<CommonLoadingProxy> loadingProxy,
                                             std::optional<ScanCodeDialogs> dialogs = std::nullopt,
                                             ScanOrder::Turn turn = {});

    // Marks the goods as scanned and, for weighed goods, reads the weight and
    // the label price from the text as scanned (never from the rewritten
    // lookup code). A code too short to hold the weight, and a weight of 0,
    // leave the quantity at 0 so that the cart asks for the weight; a total
    // price cannot be spread over a weight of 0 and is then not read.
    static void readWeighedGoodsLabel(GoodsBean& goods, const QString& scanned);

    // Hands the goods to the cart: a label price keeps a line of its own,
    // anything else is priced and merged by the cart's rules.
    // False when nothing was added (no cart, a line the cart refuses, no weight given).
    static QCoro::Task<bool> addToCart(GoodsBean goods);
    // A goods edited on the specification page replaces its line of the
    // registered retail cart, or joins it.
    static QCoro::Task<> applyEditedSpecGoods(GoodsBean edited);
};
