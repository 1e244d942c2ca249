#pragma once
// The shop's suppliers as the price-label print job knows them.

#include "models/goods_management_model.h"

#include <cstdint>
#include <map>
#include <qcoro/qcorotask.h>
#include <vector>

class SupplierService
{
public:
    static constexpr const char* kListPath = "api/commodity-server/supplier/list";

    // Suppliers by id for the whole run: filled by the printing page's supplier
    // query, never cleared; the print job reads the supplier names from it.
    static std::map<int64_t, SupplierBean> supplierCache;

    // The current shop's suppliers (first page of 9999, newest first), each put
    // into the cache under its id (0 for none; a later one replaces an earlier).
    // Fails with HttpError; the cache then keeps what it had.
    static QCoro::Task<std::vector<SupplierBean>> querySupplierList();
};
