/*
 * Indexes a supplier list by id, and ties the members of the goods, supplier and stock-in records
 * to the JSON keys they are read from and written to.
 */
#include "models/goods_management_model.h"

#include "models/amount_codec.h"
#include "models/json_mapping_impl.h"

// The table holds copies, so it stays usable after the list is gone, and it iterates by ascending
// id; an empty list gives an empty table.
std::map<int64_t, SupplierBean> SupplierBean::byId(const std::vector<SupplierBean>& suppliers)
{
    std::map<int64_t, SupplierBean> table;
    // Assigning through operator[] is what lets a later duplicate replace an earlier one; insert
    // or emplace would keep the first. Ids 5, absent, 5, absent leave two entries, 0 and 5.
    for (const auto& supplier : suppliers) table[supplier.id.value_or(0)] = supplier;
    return table;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(GoodsInfo, ZARVEK_GOODS_KEYS_HEAD, JF(memberDiscount), ZARVEK_GOODS_KEYS_TAIL, JF(selectedStatus))
JSON_RECORD_DEFINE(SupplierBean, JF(id), JF(supplierName), JF(supplierContacts), JF(supplierTel), JF(managementType),
                   JF(businessStatus), JF(accountStatus), JF(settlementType), JF(settlementTime), JF(shareType),
                   JF(minimumGuarantee), JF(selectStatus), JF(salesmanId), JF(appointmentPrice), JF(deliveryCycle),
                   JF(bankAccount), JF(accountBank), JF(registrationNumber), JF(businessLicense),
                   JF(authorizeSupplierId), JF(authorizeSupplier), JF(supplierAddress), JF(supplierRemark),
                   JF(isDeleted), JF(createDate), JF(reason))
JSON_RECORD_DEFINE(StockGoodsInfoBean, JF(id), JF(brandId), JF(brand), JF(commodityName), JF(sellPrice), JF(spec),
                   JF(unit), JF(barcode), JF(shopId), JF(name), JF(shopName), JF(commodityCost), JF(remark),
                   JF(buyPrice), JF(resUrl), JF(commodityId), JF(qty), JF(price), JF(totalPrice), JF(aiCount))
JSON_RECORD_DEFINE(StockMakeOrderParam, JF(shopId), JF(type), JF(remarks), JF(list), JF(orderNumber2), JF(userId),
                   JF(userName), JF(status), JF(payStatus), JF(accessTime), JF(totalPrice), JF(hqId), JF(isHq))
