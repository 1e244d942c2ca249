#pragma once
// The shop's shopping guides (salespeople) on the back end.

#include <qcoro/qcorotask.h>

#include <vector>

#include "models/shop_model.h"

class ShopAssistantService
{
public:
    // Every guide of the current shop that is not switched off, in the back
    // end's order. Fails with HttpError.
    static QCoro::Task<std::vector<ShopSaleManBean>> queryShoppingGuides();
};
