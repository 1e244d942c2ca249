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
    line->sellPrice = edited.sellPrice;
    line->number = edited.number;
    line->tastes = edited.tastes;
    line->remark = edited.remark;
    line->isPriceEdit = edited.isPriceEdit;
    line->chargings = edited.chargings;
    line->chargingRelationItems = edited.chargingRelationItems;
    GoodsCommonHandler::updateCommoditySalePrice(*line);
    cart.update();
}
