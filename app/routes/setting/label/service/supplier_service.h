#pragma once
// The shop's suppliers as the price-label print job knows them.

#include "models/goods_management_model.h"

#include <cstdint>
#include <map>

class SupplierService
{
public:
    // Suppliers by id for the whole run: filled by the printing page's supplier
    // query, never cleared; the print job reads the supplier names from it.
    static std::map<int64_t, SupplierBean> supplierCache;
};
