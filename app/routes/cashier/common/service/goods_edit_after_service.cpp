#include "routes/cashier/common/service/goods_edit_after_service.h"

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"

QCoro::Task<> GoodsEditAfterService::doEditAfter(ShopCartForRetailController& cart, GoodsBean edited)
{
    bool sameGoodsInCart = false;
    for (const GoodsBean& line : cart.goodsLines())
        if (edited.id && line.id == edited.id) sameGoodsInCart = true;
    GoodsCommonHandler::updateRelationChargingItems(edited);

    if (!sameGoodsInCart) {
        // Another specification is other goods: the old line goes, the edited goods come in.
        // Observers see one change: the removal is told with the addition.
        const bool removed = cart.removeOneByLocalId(edited.beforeEditSpecMaterialId, false);
        auto add = continueWhileAlive(&cart, cart.add(std::move(edited)),
                                      [removed](ShopCartForRetailController* alive, bool added) {
                                          if (removed && !added) alive->update();
                                      });
        co_await std::move(add);
        co_return;
    }
    GoodsBean* line = cart.lineByLocalId(edited.addMaterialId);
    if (!line) {
        ToastMan::show(trKey(QStringLiteral("str_xgspfsyc")));
        co_return;
    }
    GoodsBean changed = *line;
    changed.sellPrice = edited.sellPrice;
    changed.number = edited.number;
    changed.tastes = edited.tastes;
    changed.remark = edited.remark;
    changed.isPriceEdit = edited.isPriceEdit;
    changed.chargings = edited.chargings;
    changed.chargingRelationItems = edited.chargingRelationItems;
    GoodsCommonHandler::updateCommoditySalePrice(changed);
    // Checked as adding checks a line: the add-on lines come with the member
    // terms the goods page was answered with.
    if (const std::optional<QString> refusal = GoodsCommonHandler::saleLineRefusal(changed)) {
        ToastMan::show(*refusal);
        co_return;
    }
    *line = std::move(changed);
    cart.update();
}
