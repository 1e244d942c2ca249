#pragma once

// Records of the goods management side: the weighed goods that go to the
// scales, suppliers for price labels, and the stock-in order.

#include <map>

#include "enums/stock_in_codes.h"
#include "models/goods_model.h"

// A goods of the shop's weighed goods list (for the scale uploads).
struct GoodsInfo : GoodsFields
{
    JBool selectedStatus;

    JSON_RECORD_DECLARE(GoodsInfo)
};

// A supplier of the shop.
struct SupplierBean
{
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
    static std::map<int64_t, SupplierBean> byId(const std::vector<SupplierBean>& suppliers);

    JSON_RECORD_DECLARE(SupplierBean)
};

// One line of a stock-in order, made from one line of the stock cart.
struct StockGoodsInfoBean
{
    JInt id;  // always absent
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
    JReal totalPrice;  // qty x commodityCost, exact in decimal
    JInt aiCount;      // main lines of the stock cart

    JSON_RECORD_DECLARE(StockGoodsInfoBean)
};

// One stock-in order: POST "/api/commodity-server/shopInventory/inBound".
struct StockMakeOrderParam
{
    JInt shopId;
    JInt type = StockInOrderType::stockIn;
    JText remarks;
    JList<StockGoodsInfoBean> list;
    JText orderNumber2;  // always absent
    JInt userId;
    JText userName;
    JInt status;  // StockInStatus
    JInt payStatus = 0;
    JText accessTime;  // local time, year-month-day hour:minute:second
    JReal totalPrice;  // purchase total of the cart
    JInt hqId;
    JBool isHq;

    JSON_RECORD_DECLARE(StockMakeOrderParam)
};
