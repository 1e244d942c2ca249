/*
 * Takes one scan from the lookup to the table cart. Found goods come back through a callback, have
 * their label read and go to addToCart; goods edited in the information page go through
 * applyEditedGoods instead, and the lookup is then given an empty result so that they are not
 * added twice. The cart may be destroyed during a wait, so it is held by QPointer and changed
 * inside continueWhileAlive.
 */
#include "routes/cashier/restaurant/service/desk_scan_action.h"

#include <QPointer>

#include <functional>
#include <utility>

#include "framework/installed.h"
#include "framework/toast_man.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/service/weighed_goods_label.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"

namespace {

using SpecEditor = std::function<QCoro::Task<std::optional<GoodsBean>>(ScanCodeQueryResultBean answer)>;

// The goods information page of a scan, its result put into the table cart;
// the scan is told that nothing is left for it to add.
QCoro::Task<std::optional<GoodsBean>> editIntoTableCart(SpecEditor edit, QPointer<DeskCartForRetailController> cart,
                                                        ScanCodeQueryResultBean answer)
{
    auto editing = edit(std::move(answer));
    auto applying =
        continueWhileAlive(cart.data(), std::move(editing),
                           [](DeskCartForRetailController* held, std::optional<GoodsBean> edited) -> QCoro::Task<> {
                               // The page gave no result, so the cart stays as it is.
                               if (!edited) co_return;
                               auto apply = DeskScanAction::applyEditedGoods(held, std::move(*edited));
                               co_await std::move(apply);
                           });
    co_await std::move(applying);
    co_return std::nullopt;
}

// A task that is finished from the start. It gives continueWhileAlive something to follow, so that
// the add runs under the same check on the cart as the other steps.
QCoro::Task<> scanLookedUp()
{
    co_return;
}

}  // namespace

QCoro::Task<> DeskScanAction::addToCart(DeskCartForRetailController* cart, GoodsBean goods)
{
    // An unset flag counts as no label price.
    if (goods.isPriceEdit.value_or(false)) {
        auto adding = cart->addScanCode(std::move(goods));
        co_await std::move(adding);
    } else {
        auto adding = cart->add(std::move(goods));
        co_await std::move(adding);
    }
}

QCoro::Task<> DeskScanAction::applyEditedGoods(DeskCartForRetailController* cart, GoodsBean edited)
{
    bool held = false;
    // Searches the dishes of each table in the cart, not just the current one, until one matches.
    // A result without an addMaterialId matches nothing and is added as a new dish.
    for (std::size_t i = 0; i < cart->deskCount() && !held; ++i)
        for (const GoodsBean& dish : cart->table(i)->dishes().lines())
            held = held || (edited.addMaterialId && dish.addMaterialId == edited.addMaterialId);
    if (held) {
        // The page brings the add-on lines at their list prices: a member
        // logged in has them at hers.
        auto replacing = continueWhileAlive(
            cart, cart->addOnsAtMemberPrices(std::move(edited)),
            [](DeskCartForRetailController* alive, GoodsBean priced) { alive->updateOneBylocalId(priced); });
        co_await std::move(replacing);
        co_return;
    }
    // `edited` is still whole here, because the branch that moves it away has returned.
    auto adding = cart->add(std::move(edited));
    co_await std::move(adding);
}

QCoro::Task<> DeskScanAction::queryGoodsByBarcode(QString scanned, DeskCartForRetailController* cart,
                                                  std::optional<CommonLoadingProxy> loadingProxy,
                                                  std::optional<ScanCodeDialogs> dialogs, ScanOrder::Turn turn)
{
    // Becomes null when the cart is destroyed during the lookup, where the raw pointer would
    // dangle.
    const QPointer<DeskCartForRetailController> tableCart(cart);
    ScanCodeDialogs used;
    // The caller's dialogs win over the installed ones. With neither, `used` keeps its defaults.
    if (dialogs)
        used = std::move(*dialogs);
    else if (const ScanCodeDialogs* installed = Installed<ScanCodeDialogs>::get())
        used = *installed;
    // The page's result goes to this table's cart; the scan itself then adds nothing.
    if (SpecEditor edit = used.editSpecGoods) {
        // `edit` is a copy of the function being replaced, so the wrapper calls the old editor and
        // not itself.
        used.editSpecGoods = [edit, tableCart](ScanCodeQueryResultBean answer) {
            return editIntoTableCart(edit, tableCart, std::move(answer));
        };
    }
    ScanCodeQueryCommodityService service;
    service.loadingProxy = std::move(loadingProxy);
    service.dialogs = std::move(used);
    service.turn = turn;
    service.keepRefusal = true;
    std::optional<GoodsBean> found;
    // Writes into a local of this coroutine, whose frame stays alive while the lookup is awaited.
    service.resultCallback = [&found](GoodsBean goods) { found = std::move(goods); };
    auto lookingUp = service.queryGoodsByBarcode(scanned);
    co_await std::move(lookingUp);
    if (service.refusal) ToastMan::nameUntakenCode(scanned, *service.refusal);
    if (!found) {
        // A scan with nothing to add gives up its turn too, or the scans behind it would go on
        // waiting.
        turn.pass();
        co_return;
    }
    // Must run before the goods are moved into the continuation, since addToCart chooses its way
    // by isPriceEdit, the mark of a label price.
    WeighedGoodsLabel::read(*found, scanned);
    // Started at once: the dish is in, or a weight is asked, before the next
    // scan's answer is taken.
    auto adding = continueWhileAlive(tableCart.data(), scanLookedUp(),
                                     [goods = std::move(*found)](DeskCartForRetailController* held) mutable {
                                         return addToCart(held, std::move(goods));
                                     });
    // Passed before the wait, so an add that is still open does not hold back the next scan.
    turn.pass();
    co_await std::move(adding);
}
