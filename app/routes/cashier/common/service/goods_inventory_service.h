#pragma once
// How much of one goods each shop of the head office holds.

#include <QString>
#include <qcoro/qcorotask.h>

#include <vector>

#include "models/cashier_desk_model.h"

class GoodsInventoryService
{
public:
    // The stock rows of the goods with this barcode, one per shop, in the
    // back end's order. Fails with HttpError.
    static QCoro::Task<std::vector<QueryShopGoodsInventoryBean>> queryInventory(QString barcode);
};
