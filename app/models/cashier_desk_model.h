#pragma once

// Records of the till and the restaurant tables: table areas, the table list
// query and the table itself, the specifications of a goods, a goods created
// from an unknown barcode, the parts of a combined goods, the stock of a goods
// per shop, hung orders and the banks of card payment.

#include <map>

#include "enums/goods_codes.h"
#include "models/desk_order_type.h"

// The specifications and associated goods of one goods.
struct GoodsSpecModel
{
    JList<SpecGroup> specs;                    // the values this goods has, group by group
    JList<SpecGroup> commShopSpecList;         // every group offered, each with all its values
    JList<GoodsBaseBean> associatedGoodsList;  // goods that can be added as add-ons

    // Marks as chosen each value of commShopSpecList whose id occurs in the
    // group of `specs` with the same group id; other values stay as sent.
    void markChosenSpecs();

    JSON_RECORD_DECLARE(GoodsSpecModel)
};

// One area of tables (hall, room, ...).
struct DeskCategoryModel
{
    JInt id;
    JText areaName;

    bool isChosen = false;  // the area tab currently chosen; no mapper handles it

    // Chooses the area at `index` and clears all others (a fresh list: index 0).
    static void choose(std::vector<DeskCategoryModel>& areas, std::size_t index);

    JSON_RECORD_DECLARE(DeskCategoryModel)
};

// The query of the table list (GET "/api/es-server/desk/deskList").
struct QueryDeskListParam
{
    JInt shopId;
    JInt areaId;
    JInt status;        // DeskModel status filter; null for all
    JInt capacity = 1;  // never changed
    JAny msg;           // never set
    JText spellIds;     // only when listing the tables merged with a table
    JInt relationDesk;  // only when listing the tables of a linked group
    JInt size;
    JInt page;

    JSON_RECORD_DECLARE(QueryDeskListParam)
};

// One restaurant table.
struct DeskModel
{
    JInt id;
    JInt areaId;
    JText areaName;
    JText deskName;
    JInt status;  // DeskStatus
    JInt capacity;
    JInt dinersNum;
    JText useTime;      // whole seconds as decimal digits
    JInt relationDesk;  // the linked group the table belongs to
    JText spellIds;     // the tables merged with this one
    JInt isRelation;    // DeskRelation
    JText relationName;
    JBool select;
    JBool isRelationDeskFlag;  // the linked group's own entry
    JInt handleType;           // why the next ticket prints: 1, 2, 3, 4, 5, 8
    JList<GoodsBean> makeOrderGoods;
    std::optional<std::map<std::string, std::vector<GoodsBean>>> makeOrderGoodsMap;
    std::optional<GoodsBean> modifyBeforeGood;
    std::optional<GoodsBean> modifyAfterGood;
    JText changeTableInfo;
    JBool showNumberOfDiners;

    // Kept on the station only; no mapper handles them.
    JBool isOpen;       // the table's batches are expanded in the cart pane
    JBool isSelectAll;  // every batch and dish ticked
    std::vector<DeskOrderType> orderTypeList;

    // Board text key of a table state ("" for another state).
    static const char* statusTextKey(JInt status);
    // Ticks or unticks every batch of the table and every dish in them.
    void setSelectAll(bool selected);

    JSON_RECORD_DECLARE(DeskModel)
};

// A new goods created from the till for an unknown barcode (POST "api/commodity-server/sPcommodity/save").
struct AddCommodityByScanBarCodeParam
{
    JInt id;  // the goods known elsewhere; null for a new one
    JInt shopId;
    JInt userId;
    JText userName;
    JText barcode;
    JText name;
    JReal sellPrice;
    JReal buyPrice;
    JInt parentId;             // the chosen category
    JInt childId;              // never set
    JReal inventoryNum = 0.0;  // opening stock; 0 when left empty
    JInt type = GoodsType::ordinary;
    JText resUrl;
    JText spec;
    JText unit;
    JInt status = 1;
    JReal onlinePrice;  // equal to sellPrice
    JInt from = 1;
    JInt discountType = 1;

    // Sets the sell price and the online price, which always equal it.
    void setSellPrice(JReal price)
    {
        sellPrice = price;
        onlinePrice = price;
    }

    JSON_RECORD_DECLARE(AddCommodityByScanBarCodeParam)
};

// One part of a combined goods.
struct CombinedCommodityDetailModel
{
    JInt id;
    JInt commodityId;
    JText name;
    JReal number;  // quantity of the part in one combined goods
    JInt type;
    JText resUrl;
    JText spec;

    JSON_RECORD_DECLARE(CombinedCommodityDetailModel)
};

// The stock of one goods in one shop of the chain.
struct QueryShopGoodsInventoryBean
{
    JInt id;
    JInt shopId;
    JText name;
    JText barcode;
    JReal sellPrice;
    JInt type;
    JText spec;
    JText brand;
    JText unit;
    JReal commodityCost;
    JInt style;
    JBool inControl;
    JText viceBarcode;
    JText shopName;
    JText address;
    JText remark;
    JText categoryName;
    JInt putawayStatus;
    JBool isDeleted;
    JReal commission;
    JInt attribute;
    JReal buyPrice;
    JReal onlinePrice;
    JBool inventoryManage;
    JInt activityTime;
    JInt updateTime;
    JInt parentId;
    JReal inventoryNum;
    JInt goodsStatus;
    JInt createTime;
    JBool labelPrinting;

    JSON_RECORD_DECLARE(QueryShopGoodsInventoryBean)
};

// One line of a hung order; a field-by-field copy of the stored goods record.
struct HangOrderGoodsInfo
{
    JText orderId;
    JText commodityId;  // the goods id as decimal text
    JText commodityName;
    JReal commoditySalesPrice;
    JReal commodityBuyingPrice;
    JReal commodityNumber;
    JInt commodityType;
    JText commoditySpecifications;
    JText commodityUnit;
    JText barCode;
    JText commodityImageUrl;
    JBool isNoCode;
    JReal originalPrice;
    JReal memberPrice;
    JInt discountType;
    JBool isPriceEdit;
    JReal commission;
    JInt style;
    JInt salesmanId;  // hanging stores none
    JText salesman;   // hanging stores none
    JText note;
    JText tastes;  // taste ids joined by ","; absent when none
    JInt parentId;
    JInt childId;
    JText activityName;
    JInt activityId;
    JInt foldUpFold;
    JReal fold;
    JInt commodityExtraType;
    JInt updateType;
    JText sunId;  // JSON text of the add-on relations; null when none
    JText addMaterialId;

    JSON_RECORD_DECLARE(HangOrderGoodsInfo)
};

// A suspended (hung) retail order as the hang-order dialog lists it.
struct HangOrderInfo
{
    JText orderId;
    JInt cashierId;
    JInt createTime;  // epoch milliseconds; newest first
    JInt waiterId;
    JText waiterName;
    JText numberCard;
    JText memberPhone;
    JList<HangOrderGoodsInfo> detail;

    JSON_RECORD_DECLARE(HangOrderInfo)
};

// A bank that the shop accepts for card payment.
struct CardPayBankModel
{
    JText name;
    JInt id;
    JInt shopId;
    JBool select;

    // Chooses the bank at `index` and clears all others.
    static void choose(std::vector<CardPayBankModel>& banks, std::size_t index);
    // The name of the first chosen bank, or "unSelect" when none is.
    static std::string selectedName(const std::vector<CardPayBankModel>& banks);

    JSON_RECORD_DECLARE(CardPayBankModel)
};
