#pragma once

// One dish line of a table order on the wire, in both directions, and its
// conversions to and from a cart line.

#include "models/goods_model.h"

struct OrderDetail
{
    JInt commodityId;  // GoodsBean id
    JText name;
    JReal totalPrice;          // the list unit price (not a line total): originalSellPrice
    JReal price;               // the manual price when edited, else the list price
    JReal discountAfterPrice;  // sellPrice
    JReal buyingPrice;
    JReal count;  // number
    JText specification;
    JText unit;
    JText barcode;
    JText picPath;  // resUrl
    JInt type;
    JReal commission;
    JInt style;
    JInt salesmanId;  // never set by the station
    JText salesman;   // never set by the station
    JText tastes;     // taste ids joined by ","; "" when none
    JText note;       // remark
    JInt parentId;
    JInt childId;
    JReal memberDiscount;
    JReal memberPrice;
    JInt memberType;     // discountType
    JBool editPrice;     // isPriceEdit
    JInt commodityType;  // commodityExtraType
    JText specsIds;      // never set by the station
    JInt updateType;     // DishUpdateType
    JText reason;        // returnReason
    JText sunId;         // chargingRelationItems as JSON text, "null" when none
    JText addMaterialId;

    // A detail from a cart line.
    static OrderDetail convertDetail(const GoodsBean& line);
    static std::vector<OrderDetail> convertDetaisList(const std::vector<GoodsBean>& lines);
    // A cart line from a detail. Throws jsonmap::JsonTypeError when `sunId`
    // holds something other than null or an array of relation items.
    static GoodsBean convertGood(const OrderDetail& detail);

    JSON_RECORD_DECLARE(OrderDetail)
};
