#pragma once

// Goods as the back end sends them and as the station keeps them while
// selling: GoodsBaseBean (the back end's goods), GoodsBean (the same plus
// everything a cart line needs), categories, the goods list query, add-on
// relations, the promotion and member-price checks, and the scan answer.

#include <cstddef>
#include <functional>

#include "enums/desk_order_codes.h"
#include "enums/goods_codes.h"
#include "models/common_bean.h"
#include "models/record_fields.h"
#include "models/ticket_print_param.h"
#include "models/amount.h"

using JAmount = std::optional<Amount>;
using JAmountApart = jsonmap::Indirect<Amount>;

// A real field of another record as an amount field, and back; absent stays absent.
inline JAmount amountField(const JReal& value)
{
    return value ? JAmount(Amount::fromReal(*value)) : std::nullopt;
}
inline JReal realField(const JAmount& value)
{
    return value ? JReal(value->toReal()) : std::nullopt;
}

// The keys that the goods records share, in their table order, split around
// `memberDiscount` because only GoodsBaseBean gives it a read default.
#define ZARVEK_GOODS_KEYS_HEAD                                                                                         \
    JF(id), JF(name), JF(supplierId), JF(sellPrice), JF(buyPrice), JF(number), JF(type), JF(inventoryNum),             \
        JF(isDeleted), JF(shopId), JF(barcode), JF(supplierName), JF(resUrl), JF(spec), JF(unit), JF(brandId),         \
        JF(brand), JF(lableId), JF(lableName)
#define ZARVEK_GOODS_KEYS_TAIL                                                                                         \
    JF(parentId), JF(childId), JF(categoryName), JF(commission), JF(style), JF(discountType), JF(memberPrice),         \
        JF(activityName), JF(activityId), JF(foldUpFold), JF(fold), JF(minimumPrice), JF(goodsStatus),                 \
        JF(stockTakingStatus)

// The fields of goods that every goods record carries (no mappers of its own).
// Their texts and lists, and GoodsBean's, are kept apart (a pointer each, see
// record_fields.h): a cart holds one of these records per line, and on a line
// most of them are absent. So are GoodsBean's numbers that only some lines
// carry (a times card's, a return's, a kitchen ticket's, a table order's).
struct GoodsFields
{
    JInt id;
    JTextApart name;
    JInt supplierId;
    JAmount sellPrice;
    JAmount buyPrice;
    JAmount number;  // quantity; kilograms for weighed goods
    JInt type;       // GoodsType
    JReal inventoryNum;
    JBool isDeleted;
    JInt shopId;
    JTextApart barcode;
    JTextApart supplierName;
    JTextApart resUrl;
    JTextApart spec;
    JTextApart unit;
    JInt brandId;
    JTextApart brand;
    JInt lableId;
    JTextApart lableName;
    JAmount memberDiscount;  // percent; 100 is no discount
    JInt parentId;
    JInt childId;
    JTextApart categoryName;
    JReal commission;
    JInt style;
    JInt discountType;  // 1 by memberDiscount, 2 by memberPrice; absent counts as 1
    JAmount memberPrice;
    JTextApart activityName;
    JInt activityId;  // a promotion applies when activityId > 0 and fold > 0
    JInt foldUpFold;  // 1 stacks with the member discount
    JAmount fold;     // promotion discount rate in percent
    JAmount minimumPrice;
    JInt goodsStatus;  // 2 no longer sold
    JBool stockTakingStatus;
};

// Goods as the back end describes them: scan matches, associated goods.
struct GoodsBaseBean : GoodsFields
{
    JReal commodityCost;
    JTextApart shopName;

    GoodsBaseBean() : GoodsFields{} { memberDiscount = Amount(100); }

    // Plain identity, as for any object: a GoodsBean never equals a GoodsBaseBean.
    bool operator==(const GoodsBaseBean& other) const { return this == &other; }

    JSON_RECORD_DECLARE(GoodsBaseBean)
};

// Links a main line to one of its add-on lines.
struct ChargingRelationItem
{
    JInt commodityId;
    JReal commodityNumber;
    JText addMaterialId;
    JInt id;

    JSON_RECORD_DECLARE(ChargingRelationItem)
};

// One goods, or one line of a cart (retail, table, stock-in), an add-on line,
// a returned line, a dish of a table order. Two beans are equal when their
// `id` is equal (two absent ids too): code that means one particular line
// searches by `addMaterialId` instead.
struct GoodsBean : GoodsBaseBean
{
    JTextApart addMaterialId;  // unique line id made on the station
    JTextApart beforeEditSpecMaterialId;
    JAmount originalSellPrice;  // list price, the base of the pricing rules
    JBool isPriceEdit = false;  // manual or label price
    JBool isSelect = false;     // ticked in the table cart
    JBool isNoCode = false;     // no-code line made at the till
    JTextApart remark;
    JInt orderStatus;  // DeskDishState at a table, RetailLineState in the retail cart
    JInt commodityExtraType = GoodsLineKind::main;
    JListApart<GoodsBean> chargings;  // add-on lines of this main line
    JListApart<ChargingRelationItem> chargingRelationItems;
    JIntApart timesCardId;  // a times card's line
    JIntApart consumeTimes;
    JInt goodsDiscountType;      // 1 promotion, 2 member, 3 manual or label price
    JInt operationTime;          // epoch milliseconds of the last change
    JAmount disscountAmount;     // (originalSellPrice - sellPrice) x number
    JListApart<int64_t> tastes;  // taste ids
    JAmountApart originalBuyNumber;
    JAmountApart refundPrice;  // a returned line
    JBool fromScanCodeAdd;     // left out of the promotion check
    JBool isEditMultiSpec;
    JInt tableId;
    JTextApart tableName;
    JBool newAdd;
    JInt useMemberFoldOrPriceStatus = 0;
    JNumber sumPrice = jsonmap::Number(0);
    JInt updateType = DishUpdateType::asMade;
    JTextApart relationInfoForKitchen;
    // Set only on the lines of a ticket being printed.
    jsonmap::Indirect<TicketPrintGoodsInfoBean> relationInfoCommodity;
    JIntApart serialNumber;  // a kitchen ticket's line
    JIntApart modifyStatus;
    JInt attribute = 0;  // 4 on weighed goods: a scan adds quantity 1
    JRealApart poolDeductionRate;
    JBool isAiDerection;

    // Kept on the station only; no mapper handles them.
    JTextApart mergeKey;      // key under which identical ticket lines merge
    JRealApart mergeCount;    // lines merged into this one; absent counts as 1
    JIntApart deskOrderId;    // stored table order the line came from
    JTextApart returnReason;  // reason entered when an ordered dish is returned

    bool operator==(const GoodsBean& other) const { return this == &other || id == other.id; }
    std::size_t hashCode() const { return id ? std::hash<int64_t>{}(*id) : 0; }

    // A new, independent bean from goods of either class (written, then read back).
    static GoodsBean from(const GoodsBaseBean& goods) { return jsonmap::copyViaJson<GoodsBean>(goods); }
    static GoodsBean from(const GoodsBean& goods) { return jsonmap::copyViaJson<GoodsBean>(goods); }

    JSON_RECORD_DECLARE(GoodsBean)
};

template <>
struct std::hash<GoodsBean>
{
    std::size_t operator()(const GoodsBean& goods) const { return goods.hashCode(); }
};

// A category of the shop's two-level tree.
struct GoodsCategoryBean
{
    JInt level;  // 1 first level, 2 second level
    JInt id;
    JInt shopId;
    JText categoryName;
    JInt parentId;  // a second-level category's first-level category
    JInt queue;     // sort position

    // State of the category choice dialog; no mapper handles it.
    JBool isSelected;                   // a second-level category is chosen
    JInt selectState;                   // first level: 1 chosen, 2 a child chosen, 0 neither
    JInt isExpanded;                    // 0 or 1
    JList<GoodsCategoryBean> children;  // its second-level categories

    JSON_RECORD_DECLARE(GoodsCategoryBean)
};

// Request of a page of goods (catalogue, search, stock-in lists, the whole list).
struct GoodsQueryParam : QueryPage
{
    JInt shopId;
    JInt type;         // always absent
    JInt parentId;     // chosen category, -1 for all; absent for searches
    JInt childId;      // always absent
    JBool login;       // a member is logged in at the till
    JInt memberLevel;  // the member's emlId
    JInt systemType = 1;
    JBool isStop = true;
    JBool queryStockTakingStatus = false;
    JText key;  // search text

    JSON_RECORD_DECLARE(GoodsQueryParam)
};

// One line of the promotion check.
struct CheckActivityGoodsParam
{
    JInt id;
    JInt shopId;
    JText barcode;
    JInt parentId;  // 0 when the line has none

    JSON_RECORD_DECLARE(CheckActivityGoodsParam)
};

// Promotion check of a cart: POST "api/es-server/activity/makeUpActivityPos".
struct CheckGoodsActivityInfoParam
{
    JBool login;
    JList<CheckActivityGoodsParam> commodityBases;

    // The check of `lines` in cart order; no-code lines and lines from a barcode
    // scan are left out. No request should be made when commodityBases is empty.
    static CheckGoodsActivityInfoParam fromLines(bool login, JInt shopId, const std::vector<GoodsBean>& lines);
    // The same from the lines where they are.
    static CheckGoodsActivityInfoParam fromLines(bool login, JInt shopId, const std::vector<const GoodsBean*>& lines);

    JSON_RECORD_DECLARE(CheckGoodsActivityInfoParam)
};

// The promotion valid now for one goods.
struct CheckActivityResult
{
    JInt id;
    JInt shopId;
    JText barcode;
    JInt parentId;
    JText activityName;
    JInt activityId;
    JInt foldUpFold;
    JReal fold;

    // The line's promotion is not this one (activityId, fold or foldUpFold differ).
    bool differsFrom(const GoodsBean& line) const;
    // Takes over activityId, activityName, fold and foldUpFold; re-pricing is the cart's.
    void applyTo(GoodsBean& line) const;

    JSON_RECORD_DECLARE(CheckActivityResult)
};

// One line of the member price check.
struct GoodsChecksEntity
{
    JReal buyingPrice;
    JReal memberPrice;  // always absent
    JInt commodityId;
    JText barcode;
    JReal memberDiscount;  // always absent

    static GoodsChecksEntity fromLine(const GoodsBean& line);

    JSON_RECORD_DECLARE(GoodsChecksEntity)
};

// Member price check after a member logs in: POST "api/order-server/shop/memAct/addPostMacParam".
struct GoodsCheckParam
{
    JBool isMember = true;
    JInt hqId;
    JInt shopId;
    JInt memberLevel;  // the member's emlId
    JList<GoodsChecksEntity> commodityChecks;

    // One entry per line, in the order given (main lines, then the add-on lines).
    static GoodsCheckParam fromLines(JInt hqId, JInt shopId, JInt memberLevel, const std::vector<GoodsBean>& lines);
    // The same from the lines where they are.
    static GoodsCheckParam fromLines(JInt hqId, JInt shopId, JInt memberLevel,
                                     const std::vector<const GoodsBean*>& lines);

    JSON_RECORD_DECLARE(GoodsCheckParam)
};

// Member prices of one goods for the logged-in member.
struct CheckGoodsAfterMemberLoginBean
{
    JReal buyingPrice;
    JReal memberPrice;
    JInt commodityId;
    JText barcode;
    JReal memberDiscount;

    // The member terms for `line`: memberDiscount (100 when absent) and memberPrice
    // (the line's originalSellPrice when absent). Re-pricing is the cart's.
    void applyTo(GoodsBean& line) const;

    JSON_RECORD_DECLARE(CheckGoodsAfterMemberLoginBean)
};

// One specification value.
struct Spec
{
    JInt id;
    JInt specId;
    JText value;
    JBool isSelect;

    JSON_RECORD_DECLARE(Spec)
};

// One specification group (for example a size) with its values.
struct SpecGroup
{
    JInt id;
    JText name;
    JList<Spec> list;

    JSON_RECORD_DECLARE(SpecGroup)
};

// Answer of a barcode scan.
struct ScanCodeQueryResultBean
{
    JInt isSpecs;  // 0 plain goods, 1 goods with specifications
    JList<SpecGroup> commShopSpecList;
    JList<GoodsBaseBean> associatedGoodsList;
    JText commodityName;
    JText barcode;
    JList<GoodsBaseBean> list;  // matches of a plain scan

    // What a plain scan (isSpecs 0) found.
    enum class PlainMatch {
        notFound,   // no match: "str_spbcz" unless the cashier may add goods
        found,      // exactly one sellable goods
        ambiguous,  // more than one match: "str_chaxunshibai"
        notSold,    // the one match has goodsStatus 2: "str_gspyts"
    };
    struct PlainResult
    {
        PlainMatch match;
        std::optional<GoodsBean> goods;  // set when found
    };
    PlainResult plainMatch() const;

    JSON_RECORD_DECLARE(ScanCodeQueryResultBean)
};
