#include "routes/setting/management/service/stock_scan_action.h"

#include "enums/goods_codes.h"

#include <utility>

#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/installed.h"
#include "routes/setting/management/controller/stock_cart_for_retail_controller.h"
#include "models/amount.h"
#include "utils/log_util.h"

namespace {

// The scan's dialogs with the goods information page's line sent to the stock
// cart; the barcode service then has nothing left to give the retail cart.
ScanCodeDialogs stockScanDialogs(std::optional<ScanCodeDialogs> given)
{
    ScanCodeDialogs dialogs;
    if (given)
        dialogs = std::move(*given);
    else if (const ScanCodeDialogs* installed = Installed<ScanCodeDialogs>::get())
        dialogs = *installed;
    if (auto edit = dialogs.editSpecGoods) {
        dialogs.editSpecGoods = [edit](ScanCodeQueryResultBean answer) -> QCoro::Task<std::optional<GoodsBean>> {
            auto editing = edit(std::move(answer));
            std::optional<GoodsBean> chosen = co_await std::move(editing);
            if (chosen) {
                chosen->fromScanCodeAdd = true;
                auto adding = StockScanAction::addToStockCart(std::move(*chosen));
                co_await std::move(adding);
            }
            co_return std::nullopt;
        };
    }
    return dialogs;
}

}  // namespace

void StockScanAction::readScannedWeight(GoodsBean& goods, const QString& scanned)
{
    goods.fromScanCodeAdd = true;
    if (!GoodsTypes::weighed(goods.type)) return;
    if (scanned.size() == 13) {
        bool digits = false;
        const long long grams = scanned.mid(7, 5).toLongLong(&digits);
        if (digits) goods.number = Amount(grams).divideKeepingTerminating(Amount(1000), 5);
    }
    if (goods.attribute == 4) goods.number = 1;
}

QCoro::Task<bool> StockScanAction::addToStockCart(GoodsBean goods)
{
    auto* cart = Di::find<StockCartForRetailController>();
    if (!cart) {
        MLog::d("StockScanAction: no stock cart registered");
        co_return false;
    }
    auto adding = cart->add(std::move(goods));
    co_return co_await std::move(adding);
}

QCoro::Task<> StockScanAction::queryGoodsByBarcode(QString scanned, std::optional<CommonLoadingProxy> loadingProxy,
                                                   std::optional<ScanCodeDialogs> dialogs, ScanOrder::Turn turn)
{
    ScanCodeQueryCommodityService service;
    service.loadingProxy = std::move(loadingProxy);
    service.dialogs = stockScanDialogs(std::move(dialogs));
    service.turn = turn;
    service.keepRefusal = true;
    // The goods found is added after the lookup returns, so that the quantity
    // dialog opened by the cart is awaited here too.
    std::optional<GoodsBean> found;
    service.resultCallback = [&found](GoodsBean goods) { found = std::move(goods); };
    auto looking = service.queryGoodsByBarcode(scanned);
    co_await std::move(looking);
    if (service.refusal) ToastMan::nameUntakenCode(scanned, *service.refusal);
    if (!found) {
        turn.pass();
        co_return;
    }
    readScannedWeight(*found, scanned);
    // Started at once: the line is in, or its quantity is asked, before the
    // next scan's answer is taken.
    auto adding = addToStockCart(std::move(*found));
    turn.pass();
    co_await std::move(adding);
}
