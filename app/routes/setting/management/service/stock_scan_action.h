#pragma once
// The stock-in page's scan: one scanned code looked up by the barcode service
// and its goods put into the stock cart, a 13-digit weight code read for its
// weight on the way. Goods with specifications reach the stock cart after the
// goods information page, not the retail cart.

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

#include "framework/common_loading_proxy.h"
#include "models/goods_model.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"

class StockScanAction
{
public:
    // Looks `scanned` up and adds what it finds to the registered stock cart.
    // Completes when the goods is in the cart (or nothing was added). Dialogs
    // are the installed ones unless given.
    // `turn`: the scan's place among the page's scans (ScanOrder); an answer
    // that gives nothing to add names the code in a lasting message.
    static QCoro::Task<> queryGoodsByBarcode(QString scanned, std::optional<CommonLoadingProxy> loadingProxy,
                                             std::optional<ScanCodeDialogs> dialogs = std::nullopt,
                                             ScanOrder::Turn turn = {});

    // Marks the goods as scanned; for weighed goods, a code of exactly 13
    // characters gives the weight in grams in its characters 8 to 12 (number
    // in kilograms), and a goods of attribute 4 counts 1 whatever the code.
    // Other codes leave the number the back end sent.
    static void readScannedWeight(GoodsBean& goods, const QString& scanned);

    // Into the registered stock cart; false when there is none or nothing was added.
    static QCoro::Task<bool> addToStockCart(GoodsBean goods);
};
