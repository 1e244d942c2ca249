#include "routes/setting/label/service/supplier_service.h"

std::map<int64_t, SupplierBean> SupplierService::supplierCache;
