#include "models/goods_management_model.h"

#include "models/json_mapping_impl.h"

#include "utils/arithmetic_computor.h"

namespace {

double costOf(const GoodsBean &line) {
    return ArithmeticComputor::multiply(line.commodityCost.value_or(0.0), line.number.value_or(0.0));
}

} // namespace

std::map<int64_t, SupplierBean> SupplierBean::byId(const std::vector<SupplierBean> &suppliers) {
    std::map<int64_t, SupplierBean> table;
    for (const auto &supplier : suppliers) table[supplier.id.value_or(0)] = supplier;
    return table;
}

StockGoodsInfoBean StockGoodsInfoBean::fromLine(const GoodsBean &line, int64_t aiCount) {
    StockGoodsInfoBean bean;
    bean.brandId = line.brandId;
    bean.brand = line.brand;
    bean.commodityName = line.name;
    bean.sellPrice = line.sellPrice;
    bean.spec = line.spec;
    bean.unit = line.unit;
    bean.barcode = line.barcode;
    bean.shopId = line.shopId;
    bean.name = line.name;
    bean.shopName = line.shopName;
    bean.commodityCost = line.commodityCost;
    bean.remark = line.remark;
    bean.buyPrice = line.buyPrice;
    bean.resUrl = line.resUrl;
    bean.commodityId = line.id;
    bean.qty = line.number;
    bean.price = line.sellPrice;
    bean.totalPrice = costOf(line);
    bean.aiCount = aiCount;
    return bean;
}

std::vector<StockGoodsInfoBean> StockGoodsInfoBean::fromSettleLines(const std::vector<GoodsBean> &lines) {
    int64_t mainLines = 0;
    for (const auto &line : lines)
        if (line.commodityExtraType != 2) ++mainLines;
    std::vector<StockGoodsInfoBean> beans;
    beans.reserve(lines.size());
    for (const auto &line : lines) beans.push_back(fromLine(line, mainLines));
    return beans;
}

double StockMakeOrderParam::purchaseTotal(const std::vector<GoodsBean> &lines) {
    double total = 0.0;
    for (const auto &line : lines) total = ArithmeticComputor::add(total, costOf(line));
    return total;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(GoodsInfo, ZARVEK_GOODS_KEYS_HEAD, JF(memberDiscount), ZARVEK_GOODS_KEYS_TAIL, JF(selectedStatus))
JSON_RECORD_DEFINE(SupplierBean, JF(id), JF(supplierName), JF(supplierContacts), JF(supplierTel), JF(managementType), JF(businessStatus), JF(accountStatus), JF(settlementType), JF(settlementTime), JF(shareType), JF(minimumGuarantee), JF(selectStatus), JF(salesmanId), JF(appointmentPrice), JF(deliveryCycle), JF(bankAccount), JF(accountBank), JF(registrationNumber), JF(businessLicense), JF(authorizeSupplierId), JF(authorizeSupplier), JF(supplierAddress), JF(supplierRemark), JF(isDeleted), JF(createDate), JF(reason))
JSON_RECORD_DEFINE(StockGoodsInfoBean, JF(id), JF(brandId), JF(brand), JF(commodityName), JF(sellPrice), JF(spec), JF(unit), JF(barcode), JF(shopId), JF(name), JF(shopName), JF(commodityCost), JF(remark), JF(buyPrice), JF(resUrl), JF(commodityId), JF(qty), JF(price), JF(totalPrice), JF(aiCount))
JSON_RECORD_DEFINE(StockMakeOrderParam, JF(shopId), JF(type), JF(remarks), JF(list), JF(orderNumber2), JF(userId), JF(userName), JF(status), JF(payStatus), JF(accessTime), JF(totalPrice), JF(hqId), JF(isHq))
