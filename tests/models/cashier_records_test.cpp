/*
 * Checks the records behind the cashier desk: the keys they exchange as JSON, and the small rules
 * they carry. One test lists keys and value kinds for the records; the others build a record from
 * JSON or by hand, call its rule and look at the fields or the written text. The choosing helpers
 * share a pattern: a list is read, one index is chosen, and the earlier choice has to be gone.
 * Several tests pin values that a record fills in by itself.
 */
#include <gtest/gtest.h>

#include "models/cashier_desk_model.h"
#include "models/common_bean.h"
#include "models/record_table_check.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

namespace {

// Flattens the selection marks in group order and then value order, so one vector describes the
// whole offer. Both optional lists are dereferenced without a check and must therefore be present.
// A value without a mark counts as not chosen.
std::vector<bool> chosenValues(const GoodsSpecModel& model)
{
    std::vector<bool> chosen;
    for (const auto& group : *model.commShopSpecList)
        for (const auto& value : *group.list) chosen.push_back(value.isSelect.value_or(false));
    return chosen;
}

// Two groups with two values each, flattened by chosenValues to the order 10, 11, 20, 21. Value 11
// arrives already marked, which shows whether marking keeps what was sent. The value ids differ
// between the groups, so a match under the wrong group can be told apart.
const Json kOffered = {
    {{"id", 1},
     {"name", "大小"},
     {"list", {{{"id", 10}, {"specId", 1}}, {{"id", 11}, {"specId", 1}, {"isSelect", true}}}}},
    {{"id", 2}, {"name", "温度"}, {"list", {{{"id", 20}, {"specId", 2}}, {{"id", 21}, {"specId", 2}}}}}};

}  // namespace

// States for each record which keys it exchanges and what kind of value stands behind each. The
// tables are the expectation, so a deliberate change of a key or of its kind has to be made here
// too.
TEST(CashierRecords, KeyTables)
{
    // Similar names can have different kinds. The commodityId is an integer in
    // CombinedCommodityDetailModel but text in HangOrderGoodsInfo, and DeskModel holds isRelation
    // as an integer next to isRelationDeskFlag as a bool. Prices and quantities are reals, times
    // such as createTime are integers, yet the desk's useTime is text. The key msg is listed as
    // K::Any, and makeOrderGoodsMap holds a list of records under each map key, unlike the flat
    // makeOrderGoods.
    recordcheck::checkAll({
        table<GoodsSpecModel>(
            "GoodsSpecModel",
            {{"specs", K::RecordList}, {"commShopSpecList", K::RecordList}, {"associatedGoodsList", K::RecordList}}),
        table<DeskCategoryModel>("DeskCategoryModel", {{"id", K::Int}, {"areaName", K::Text}}),
        table<QueryDeskListParam>("QueryDeskListParam", {{"shopId", K::Int},
                                                         {"areaId", K::Int},
                                                         {"status", K::Int},
                                                         {"capacity", K::Int},
                                                         {"msg", K::Any},
                                                         {"spellIds", K::Text},
                                                         {"relationDesk", K::Int},
                                                         {"size", K::Int},
                                                         {"page", K::Int}}),
        table<DeskModel>("DeskModel", {{"id", K::Int},
                                       {"areaId", K::Int},
                                       {"areaName", K::Text},
                                       {"deskName", K::Text},
                                       {"status", K::Int},
                                       {"capacity", K::Int},
                                       {"dinersNum", K::Int},
                                       {"useTime", K::Text},
                                       {"relationDesk", K::Int},
                                       {"spellIds", K::Text},
                                       {"isRelation", K::Int},
                                       {"relationName", K::Text},
                                       {"select", K::Bool},
                                       {"isRelationDeskFlag", K::Bool},
                                       {"handleType", K::Int},
                                       {"makeOrderGoods", K::RecordList},
                                       {"makeOrderGoodsMap", K::MapOfRecordLists},
                                       {"modifyBeforeGood", K::Record},
                                       {"modifyAfterGood", K::Record},
                                       {"changeTableInfo", K::Text},
                                       {"showNumberOfDiners", K::Bool}}),
        table<AddCommodityByScanBarCodeParam>("AddCommodityByScanBarCodeParam", {{"id", K::Int},
                                                                                 {"shopId", K::Int},
                                                                                 {"userId", K::Int},
                                                                                 {"userName", K::Text},
                                                                                 {"barcode", K::Text},
                                                                                 {"name", K::Text},
                                                                                 {"sellPrice", K::Real},
                                                                                 {"buyPrice", K::Real},
                                                                                 {"parentId", K::Int},
                                                                                 {"childId", K::Int},
                                                                                 {"inventoryNum", K::Real},
                                                                                 {"type", K::Int},
                                                                                 {"resUrl", K::Text},
                                                                                 {"spec", K::Text},
                                                                                 {"unit", K::Text},
                                                                                 {"status", K::Int},
                                                                                 {"onlinePrice", K::Real},
                                                                                 {"from", K::Int},
                                                                                 {"discountType", K::Int}}),
        table<CombinedCommodityDetailModel>("CombinedCommodityDetailModel", {{"id", K::Int},
                                                                             {"commodityId", K::Int},
                                                                             {"name", K::Text},
                                                                             {"number", K::Real},
                                                                             {"type", K::Int},
                                                                             {"resUrl", K::Text},
                                                                             {"spec", K::Text}}),
        table<QueryShopGoodsInventoryBean>("QueryShopGoodsInventoryBean", {{"id", K::Int},
                                                                           {"shopId", K::Int},
                                                                           {"name", K::Text},
                                                                           {"barcode", K::Text},
                                                                           {"sellPrice", K::Real},
                                                                           {"type", K::Int},
                                                                           {"spec", K::Text},
                                                                           {"brand", K::Text},
                                                                           {"unit", K::Text},
                                                                           {"commodityCost", K::Real},
                                                                           {"style", K::Int},
                                                                           {"inControl", K::Bool},
                                                                           {"viceBarcode", K::Text},
                                                                           {"shopName", K::Text},
                                                                           {"address", K::Text},
                                                                           {"remark", K::Text},
                                                                           {"categoryName", K::Text},
                                                                           {"putawayStatus", K::Int},
                                                                           {"isDeleted", K::Bool},
                                                                           {"commission", K::Real},
                                                                           {"attribute", K::Int},
                                                                           {"buyPrice", K::Real},
                                                                           {"onlinePrice", K::Real},
                                                                           {"inventoryManage", K::Bool},
                                                                           {"activityTime", K::Int},
                                                                           {"updateTime", K::Int},
                                                                           {"parentId", K::Int},
                                                                           {"inventoryNum", K::Real},
                                                                           {"goodsStatus", K::Int},
                                                                           {"createTime", K::Int},
                                                                           {"labelPrinting", K::Bool}}),
        table<HangOrderInfo>("HangOrderInfo", {{"orderId", K::Text},
                                               {"cashierId", K::Int},
                                               {"createTime", K::Int},
                                               {"waiterId", K::Int},
                                               {"waiterName", K::Text},
                                               {"numberCard", K::Text},
                                               {"memberPhone", K::Text},
                                               {"detail", K::RecordList}}),
        table<HangOrderGoodsInfo>("HangOrderGoodsInfo", {{"orderId", K::Text},
                                                         {"commodityId", K::Text},
                                                         {"commodityName", K::Text},
                                                         {"commoditySalesPrice", K::Real},
                                                         {"commodityBuyingPrice", K::Real},
                                                         {"commodityNumber", K::Real},
                                                         {"commodityType", K::Int},
                                                         {"commoditySpecifications", K::Text},
                                                         {"commodityUnit", K::Text},
                                                         {"barCode", K::Text},
                                                         {"commodityImageUrl", K::Text},
                                                         {"isNoCode", K::Bool},
                                                         {"originalPrice", K::Real},
                                                         {"memberPrice", K::Real},
                                                         {"discountType", K::Int},
                                                         {"isPriceEdit", K::Bool},
                                                         {"commission", K::Real},
                                                         {"style", K::Int},
                                                         {"salesmanId", K::Int},
                                                         {"salesman", K::Text},
                                                         {"note", K::Text},
                                                         {"tastes", K::Text},
                                                         {"parentId", K::Int},
                                                         {"childId", K::Int},
                                                         {"activityName", K::Text},
                                                         {"activityId", K::Int},
                                                         {"foldUpFold", K::Int},
                                                         {"fold", K::Real},
                                                         {"commodityExtraType", K::Int},
                                                         {"updateType", K::Int},
                                                         {"sunId", K::Text},
                                                         {"addMaterialId", K::Text}}),
        table<CardPayBankModel>("CardPayBankModel",
                                {{"name", K::Text}, {"id", K::Int}, {"shopId", K::Int}, {"select", K::Bool}}),
    });
}

// Marking goes by the pair of group id and value id. A choice that finds no such pair leaves the
// offer as it was.
TEST(CashierRecords, ChosenSpecificationsAreMarkedGroupByGroup)
{
    // The third case chooses 10 in group 1 and 21 in group 2 and expects true, true, false, true:
    // value 11 keeps the mark it came with, so marking adds and does not clear. In the last case
    // value 10 is named under group 2, where it does not exist, and the value 10 of group 1 must
    // stay unmarked.
    const struct
    {
        Json specs;
        std::vector<bool> chosen;
    } cases[] = {
        {nullptr, {false, true, false, false}},                                              // as sent
        {Json::array({{{"id", 2}, {"list", Json::array()}}}), {false, true, false, false}},  // a group without values
        {Json::array({{{"id", 1}, {"list", {{{"id", 10}}}}}, {{"id", 2}, {"list", {{{"id", 21}}}}}}),
         {true, true, false, true}},
        {Json::array({{{"id", 2}, {"list", {{{"id", 10}}}}}}),
         {false, true, false, false}},  // value id of another group
    };
    for (const auto& c : cases) {
        // Puts the chosen specs into the failure message, since the loop runs the same checks for
        // each case.
        SCOPED_TRACE(c.specs.dump());
        // Marking changes the model in place, so each case reads a new one from the constant offer
        // and no mark carries over to the next.
        auto model = GoodsSpecModel::fromJson({{"specs", c.specs}, {"commShopSpecList", kOffered}});
        model.markChosenSpecs();
        EXPECT_EQ(chosenValues(model), c.chosen);
    }
}

// The element type alone does not tell how a record is filled; the reader used for the list does.
// With the base reader a missing memberDiscount becomes 100, whereas the desk's modifyBeforeGood,
// tested further down, leaves it unset.
TEST(CashierRecords, AssociatedGoodsReadWithTheBaseReader)
{
    const auto model = GoodsSpecModel::fromJson({{"associatedGoodsList", {{{"id", 5}, {"sellPrice", 2}}}}});
    // A reference into the list held by the model, which has to outlive it.
    const GoodsBaseBean& addOn = (*model.associatedGoodsList)[0];
    EXPECT_EQ(addOn.memberDiscount, Amount(100));
    // The JSON integer 2 is accepted for an amount field.
    EXPECT_EQ(addOn.sellPrice, Amount(2));
}

// Reading the list marks no area. The first one is chosen by an explicit call, so code that shows
// a new list has to make that call itself.
TEST(CashierRecords, AFreshAreaListChoosesItsFirstArea)
{
    // The page is read first and its items are turned into records in a second step, which is
    // where the record type is named.
    auto areas = PageModel::fromJson({{"list", {{{"id", 1}}, {{"id", 2}}, {{"id", 3}}}}}).items<DeskCategoryModel>();
    for (const auto& area : areas) EXPECT_FALSE(area.isChosen);
    // The argument is a position in the list counted from zero, not an area id: here 0 stands for
    // the area with id 1.
    DeskCategoryModel::choose(areas, 0);
    EXPECT_TRUE(areas[0].isChosen);
    // A second choice replaces the first. Area 0 must lose its mark, so at most one area in the
    // list is chosen afterwards.
    DeskCategoryModel::choose(areas, 2);
    EXPECT_FALSE(areas[0].isChosen || areas[1].isChosen);
    EXPECT_TRUE(areas[2].isChosen);
    // The mark is local state of the list and must not travel with the record's JSON.
    EXPECT_FALSE(areas[2].toJson().contains("isChosen"));
}

// The test does not set capacity, yet 1 is written, so the value comes from the record itself. The
// other fields left alone are sent as null instead of being dropped.
TEST(CashierRecords, TableListQuerySendsCapacityOne)
{
    QueryDeskListParam query;
    query.shopId = 88;
    query.size = 20;
    query.page = 1;
    EXPECT_EQ(JsonText::dump(query.toJson()),
              R"({"shopId":88,"areaId":null,"status":null,"capacity":1,"msg":null,"spellIds":null,)"
              R"("relationDesk":null,"size":20,"page":1})");
}

// Reads a partial answer: keys that are missing must be told apart from keys that are present but
// empty.
TEST(CashierRecords, TableAnswer)
{
    // Json::array() spells out a list without elements, so makeOrderGoods is present and empty
    // while makeOrderGoodsMap is missing altogether.
    const auto desk = DeskModel::fromJson({{"id", 7},
                                           {"status", 3},
                                           {"useTime", "90"},
                                           {"modifyBeforeGood", {{"id", 1}, {"name", "汤"}}},
                                           {"makeOrderGoods", Json::array()}});
    EXPECT_EQ(desk.useTime, "90");
    EXPECT_FALSE(desk.makeOrderGoodsMap.has_value());
    // The presence check has to stop the test on failure, because the next line dereferences the
    // optional. An empty list is kept as an empty list and does not become unset.
    ASSERT_TRUE(desk.makeOrderGoods.has_value());
    EXPECT_TRUE(desk.makeOrderGoods->empty());
    ASSERT_TRUE(desk.modifyBeforeGood.has_value());
    EXPECT_FALSE(desk.modifyBeforeGood->memberDiscount.has_value());  // the GoodsBean reader
    // The input has no attribute, so the 0 is filled in while reading, although memberDiscount in
    // the same record stays unset.
    EXPECT_EQ(desk.modifyBeforeGood->attribute, 0);
    EXPECT_TRUE(desk.toJson()["makeOrderGoodsMap"].is_null());

    // The map goes from a text key to a list of goods; here one key holds two records, which must
    // stay together in its list.
    const auto grouped = DeskModel::fromJson({{"makeOrderGoodsMap", {{"热菜", {{{"id", 1}}, {{"id", 2}}}}}}});
    EXPECT_EQ(grouped.makeOrderGoodsMap->at("热菜").size(), 2u);
    // A number is not turned into text: 90 without quotes is refused, while "90" above is
    // accepted.
    EXPECT_THROW(DeskModel::fromJson({{"useTime", 90}}), jsonmap::JsonTypeError);
}

// Maps a table's status to the key of a display text and not to the text itself. The statuses 4
// and 5 share one key, and a status outside 1 to 5 is treated like a missing one.
TEST(CashierRecords, TableStateTexts)
{
    const struct
    {
        JInt status;
        const char* key;
    } cases[] = {{1, "str_kongxian"},   {2, "str_weixiadan"},  {3, "str_yixiadan"},
                 {4, "str_yijiezhang"}, {5, "str_yijiezhang"}, {6, ""},
                 {std::nullopt, ""}};
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    for (const auto& c : cases) EXPECT_STREQ(DeskModel::statusTextKey(c.status), c.key);
}

// Fills in what a cashier would enter and checks the whole text, because much of it comes from the
// record: inventoryNum 0.0 and the value 1 for type, status, from and discountType are not set
// here.
TEST(CashierRecords, NewGoodsFromAnUnknownBarcode)
{
    AddCommodityByScanBarCodeParam goods;
    goods.shopId = 88;
    goods.barcode = "6900000000001";
    goods.name = "新品";
    // Goes through the setter because it writes two fields: both sellPrice and onlinePrice come
    // out as 12.5. The buyPrice is not touched and stays null.
    goods.setSellPrice(12.5);
    goods.parentId = 3;
    EXPECT_EQ(JsonText::dump(goods.toJson()),
              R"({"id":null,"shopId":88,"userId":null,"userName":null,"barcode":"6900000000001","name":"新品",)"
              R"("sellPrice":12.5,"buyPrice":null,"parentId":3,"childId":null,"inventoryNum":0.0,"type":1,)"
              R"("resUrl":null,"spec":null,"unit":null,"status":1,"onlinePrice":12.5,"from":1,"discountType":1})");
}

// A line that refers to no other line and has no tastes must still write those keys, with null as
// their value.
TEST(CashierRecords, HangLineWithoutRelationsWritesNull)
{
    HangOrderInfo order;
    order.orderId = "h1";
    HangOrderGoodsInfo line;
    line.orderId = "h1";
    line.commodityId = "42";
    line.updateType = 1;
    // The vector takes a copy of the line, so its fields have to be filled in before this point;
    // later changes to line would not reach the order.
    order.detail = std::vector<HangOrderGoodsInfo>{line};
    const Json written = order.toJson();
    EXPECT_TRUE(written["detail"][0]["sunId"].is_null());
    EXPECT_TRUE(written["detail"][0]["tastes"].is_null());
    // The id is text and is written as the string "42", not as a number.
    EXPECT_EQ(written["detail"][0]["commodityId"], "42");
}

// Follows one list of banks from no choice through two choices, asking for the chosen name after
// each step.
TEST(CashierRecords, CardBankChoice)
{
    auto banks = PageModel::fromJson({{"list", {{{"name", "工行"}}, {{"name", "农行"}}, {{"name", "建行"}}}}})
                     .items<CardPayBankModel>();
    // With no bank chosen the result is the literal word "unSelect" and not an empty name, so
    // callers have to compare against that word.
    EXPECT_EQ(CardPayBankModel::selectedName(banks), "unSelect");
    // The position counts from zero, so 1 picks the second bank.
    CardPayBankModel::choose(banks, 1);
    EXPECT_EQ(CardPayBankModel::selectedName(banks), "农行");
    CardPayBankModel::choose(banks, 2);
    EXPECT_EQ(CardPayBankModel::selectedName(banks), "建行");
    // The second choice has to clear the first. selectedName alone might not show a mark left
    // behind, so the field is looked at directly.
    EXPECT_EQ(banks[1].select, false);
    // An empty list gives the same answer as a list without a choice, so callers need no check of
    // their own before asking.
    EXPECT_EQ(CardPayBankModel::selectedName({}), "unSelect");
}
