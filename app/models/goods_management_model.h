#pragma once

// Records of the goods management side: the weighed goods that go to the
// scales, suppliers for price labels, and the stock-in order.

#include <map>

#include "models/goods_model.h"

// A goods of the shop's weighed goods list (for the scale uploads).
struct GoodsInfo : GoodsFields {
    JBool selectedStatus;

    JSON_RECORD(GoodsInfo, ZARVEK_GOODS_KEYS_HEAD, JF(memberDiscount), ZARVEK_GOODS_KEYS_TAIL, JF(selectedStatus))
};

// A supplier of the shop.
struct SupplierBean {
    JInt id;
    JText supplierName;
    JText supplierContacts;
    JText supplierTel;
    JInt managementType;
    JInt businessStatus;
    JInt accountStatus;
    JInt settlementType;
    JInt settlementTime;
    JInt shareType;
    JReal minimumGuarantee;
    JBool selectStatus;
    JInt salesmanId;
    JInt appointmentPrice;
    JInt deliveryCycle;
    JText bankAccount;
    JText accountBank;
    JText registrationNumber;
    JText businessLicense;
    JInt authorizeSupplierId;
    JBool authorizeSupplier;
    JText supplierAddress;
    JText supplierRemark;
    JInt isDeleted;
    JInt createDate;
    JText reason;

    // Suppliers by id, an absent id counting as 0; a later supplier with the same id wins.
    static std::map<int64_t, SupplierBean> byId(const std::vector<SupplierBean> &suppliers);

    JSON_RECORD(SupplierBean, JF(id), JF(supplierName), JF(supplierContacts), JF(supplierTel), JF(managementType),
                JF(businessStatus), JF(accountStatus), JF(settlementType), JF(settlementTime), JF(shareType),
                JF(minimumGuarantee), JF(selectStatus), JF(salesmanId), JF(appointmentPrice), JF(deliveryCycle),
                JF(bankAccount), JF(accountBank), JF(registrationNumber), JF(businessLicense),
                JF(authorizeSupplierId), JF(authorizeSupplier), JF(supplierAddress), JF(supplierRemark),
                JF(isDeleted), JF(createDate), JF(reason))
};

// One line of a stock-in order, made from one line of the stock cart.
struct StockGoodsInfoBean {
    JInt id;                 // always absent
    JInt brandId;
    JText brand;
    JText commodityName;
    JReal sellPrice;
    JText spec;
    JText unit;
    JText barcode;
    JInt shopId;
    JText name;
    JText shopName;
    JReal commodityCost;
    JText remark;
    JReal buyPrice;
    JText resUrl;
    JInt commodityId;
    JReal qty;
    JReal price;
    JReal totalPrice;        // qty x commodityCost, exact in decimal
    JInt aiCount;            // main lines of the stock cart

    static StockGoodsInfoBean fromLine(const GoodsBean &line, int64_t aiCount);
    // One line per entry of the stock cart's settle list (main lines, then the
    // add-on lines); aiCount is the number of main lines in it.
    static std::vector<StockGoodsInfoBean> fromSettleLines(const std::vector<GoodsBean> &lines);

    JSON_RECORD(StockGoodsInfoBean, JF(id), JF(brandId), JF(brand), JF(commodityName), JF(sellPrice), JF(spec),
                JF(unit), JF(barcode), JF(shopId), JF(name), JF(shopName), JF(commodityCost), JF(remark),
                JF(buyPrice), JF(resUrl), JF(commodityId), JF(qty), JF(price), JF(totalPrice), JF(aiCount))
};

// One stock-in order: POST "/api/commodity-server/shopInventory/inBound".
struct StockMakeOrderParam {
    JInt shopId;
    JInt type = 206;
    JText remarks;
    JList<StockGoodsInfoBean> list;
    JText orderNumber2;      // always absent
    JInt userId;
    JText userName;
    JInt status;             // 1 save, 2 save and approve
    JInt payStatus = 0;
    JText accessTime;        // local time, year-month-day hour:minute:second
    JReal totalPrice;        // purchase total of the cart
    JInt hqId;
    JBool isHq;

    // Sum of commodityCost x number over the settle list (absent values count
    // as 0), each product and the sum exact in decimal.
    static double purchaseTotal(const std::vector<GoodsBean> &lines);

    JSON_RECORD(StockMakeOrderParam, JF(shopId), JF(type), JF(remarks), JF(list), JF(orderNumber2), JF(userId),
                JF(userName), JF(status), JF(payStatus), JF(accessTime), JF(totalPrice), JF(hqId), JF(isHq))
};
