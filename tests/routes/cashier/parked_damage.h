#pragma once
// A parked order as a damaged store holds it: parked whole, then one line's
// stored record written over (the store keeps reals as they were written, so
// one may be NaN or infinite).

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "enums/goods_codes.h"
#include "models/goods_model.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/hang_order_goods_entity.h"
#include "routes/common/service/hang_order_service.h"

// `main` with `addOn` as its one add-on line, related as the cart relates them.
inline GoodsBean withAddOn(GoodsBean main, GoodsBean addOn)
{
    addOn.commodityExtraType = GoodsLineKind::addOn;
    main.chargings = std::vector<GoodsBean>{std::move(addOn)};
    GoodsCommonHandler::updateRelationChargingItems(main);
    return main;
}

// Parks the order, then applies `damage` to the stored record of the one line named `damaged`.
inline void parkWithDamagedLine(const HangOrderCart& parked, const char* damaged,
                                const std::function<void(HangOrderGoodsEntity&)>& damage)
{
    QCoro::waitFor(HangOrderService().hangOrder(parked));
    int written = 0;
    for (const auto& record : DataBaseManager::getInstance().hangOrderGoodsBox().values())
        if (record->commodityName == QString::fromUtf8(damaged)) {
            damage(*record);
            ++written;
        }
    ASSERT_EQ(written, 1);
}
