/*
 * Takes one scanned code through the lookup, the reading of a weighed-goods label and the adding
 * to the cart. The lookup hands its goods back through a callback, and the turn is passed on
 * whether or not goods was found. A refused lookup and a failed adding are both told through
 * ToastMan.
 */
#include "routes/cashier/retail/service/retail_scan_action.h"

#include <memory>
#include <utility>

#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "routes/cashier/common/service/goods_edit_after_service.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "routes/cashier/common/service/weighed_goods_label.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "utils/log_util.h"

void RetailScanAction::readWeighedGoodsLabel(GoodsBean& goods, const QString& scanned)
{
    WeighedGoodsLabel::read(goods, scanned);
}

QCoro::Task<bool> RetailScanAction::addToCart(GoodsBean goods)
{
    auto* cart = Di::find<ShopCartForRetailController>();
    if (!cart) {
        MLog::d("RetailScanAction: no retail cart registered");
        co_return false;
    }
    // addScanCode never merges, so a line with a price of its own is not summed into another line
    // of the same goods.
    if (goods.isPriceEdit.value_or(false)) co_return co_await cart->addScanCode(std::move(goods));
    co_return co_await cart->add(std::move(goods));
}

QCoro::Task<> RetailScanAction::applyEditedSpecGoods(GoodsBean edited)
{
    auto* cart = Di::find<ShopCartForRetailController>();
    if (!cart) co_return;
    auto applying = GoodsEditAfterService::doEditAfter(*cart, std::move(edited));
    co_await std::move(applying);
}

QCoro::Task<> RetailScanAction::queryGoodsByBarcode(QString scanned, std::optional<CommonLoadingProxy> loadingProxy,
                                                    std::optional<ScanCodeDialogs> dialogs, ScanOrder::Turn turn)
{
    ScanCodeQueryCommodityService service;
    service.loadingProxy = std::move(loadingProxy);
    service.dialogs = std::move(dialogs);
    service.turn = turn;
    service.keepRefusal = true;
    // The goods found is added after the lookup returns, so that a weight
    // dialog opened by the cart is awaited here too.
    std::optional<GoodsBean> found;
    // Capturing the local by reference holds because the lookup is awaited in this same frame.
    service.resultCallback = [&found](GoodsBean goods) { found = std::move(goods); };
    service.specGoodsEdited = &RetailScanAction::applyEditedSpecGoods;
    co_await service.queryGoodsByBarcode(scanned);
    if (service.refusal) ToastMan::nameUntakenCode(scanned, *service.refusal);
    if (!found) {
        // Without this the scans after an unknown code would be left waiting for their turn.
        turn.pass();
        co_return;
    }
    readWeighedGoodsLabel(*found, scanned);
    // Started at once: the line is in, or the cart asks for a weight, before
    // the next scan's answer is taken.
    auto adding = addToCart(std::move(*found));
    // Passed before the adding is awaited, so an open weight dialog does not hold up the next
    // scan.
    turn.pass();
    if (!co_await std::move(adding)) ToastMan::nameUntakenCode(scanned, QString());
}
