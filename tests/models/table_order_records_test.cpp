/*
 * Checks the records that carry dishes between the table cart and the back end. A GoodsBean
 * becomes an OrderDetail through convertDetail and returns through convertGood; DeskOrderModel
 * groups details into a batch, DeskOrderType wraps a batch with its marks for the screen, and
 * MakeDeskOrderParam is what gets sent for a table. The tests follow a dish along this path and
 * pin where information changes form, such as lists sent as text, or where absent values are
 * replaced. They share the helpers dish and detailWith but no state.
 */
#include <gtest/gtest.h>

#include "models/desk_order_type.h"
#include "models/make_desk_order_param.h"
#include "models/common_bean.h"
#include "models/record_table_check.h"
#include "support/amount_literal.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

namespace {

// A dish as the table cart holds it, every field that a detail carries set.
GoodsBean dish()
{
    GoodsBean line;
    line.id = 42;
    line.name = "宫保鸡丁";
    // The original price and the selling price differ on purpose, 10 against 8. The price test
    // relies on it to see which of the two ends up in which field of the detail.
    line.originalSellPrice = 10;
    line.sellPrice = 8;
    line.buyPrice = 4.5_amt;
    line.number = 2;
    line.spec = "大份";
    line.unit = "份";
    line.barcode = "6901";
    line.resUrl = "https://img/1.png";
    line.type = 4;
    line.commission = 0.5;
    line.style = 2;
    line.remark = "少辣";
    // More than one id, so the text form needs a separator.
    line.tastes = std::vector<int64_t>{3, 7};
    line.parentId = 11;
    line.childId = 12;
    line.memberDiscount = 90;
    line.memberPrice = 7.5_amt;
    line.discountType = 2;
    line.isPriceEdit = true;
    line.commodityExtraType = 1;
    line.updateType = 3;
    // Also set because a detail carries it, as reason. The round trip test looks at it separately.
    line.returnReason = "上错";
    // The four values are commodityId, commodityNumber, addMaterialId and id, in that order, as
    // the JSON text in the relations test shows. commodityId and id are both 5 here.
    line.chargingRelationItems = std::vector<ChargingRelationItem>{{5, 1.0, "m-5", 5}};
    line.addMaterialId = "m-42";
    return line;
}

// Builds the detail by reading JSON, so that keys left out are absent in it, just as in an answer
// that doesn't send them.
OrderDetail detailWith(const Json& json)
{
    return OrderDetail::fromJson(json);
}

}  // namespace

// Lists the keys of the batch as read, the detail inside it, and the batch as sent. The two batch
// records look alike but differ in places: createTime is an Int when read and a Text when sent,
// and preOrderId, which takes any kind, exists only on the sending side. In a detail, tastes and
// sunId are Text although they stand for lists.
TEST(TableOrderRecords, KeyTables)
{
    recordcheck::checkAll({
        table<DeskOrderModel>("DeskOrderModel", {{"id", K::Int},
                                                 {"shopId", K::Int},
                                                 {"salesmanId", K::Int},
                                                 {"salesman", K::Text},
                                                 {"areaId", K::Int},
                                                 {"areaName", K::Text},
                                                 {"tableId", K::Int},
                                                 {"deskName", K::Text},
                                                 {"createTime", K::Int},
                                                 {"number", K::Text},
                                                 {"isDelete", K::Int},
                                                 {"peopleNum", K::Int},
                                                 {"fictitiousId", K::Int},
                                                 {"isFictitious", K::Bool},
                                                 {"details", K::RecordList}}),
        table<OrderDetail>("OrderDetail", {{"commodityId", K::Int},
                                           {"name", K::Text},
                                           {"totalPrice", K::Real},
                                           {"price", K::Real},
                                           {"discountAfterPrice", K::Real},
                                           {"buyingPrice", K::Real},
                                           {"count", K::Real},
                                           {"specification", K::Text},
                                           {"unit", K::Text},
                                           {"barcode", K::Text},
                                           {"picPath", K::Text},
                                           {"type", K::Int},
                                           {"commission", K::Real},
                                           {"style", K::Int},
                                           {"salesmanId", K::Int},
                                           {"salesman", K::Text},
                                           {"tastes", K::Text},
                                           {"note", K::Text},
                                           {"parentId", K::Int},
                                           {"childId", K::Int},
                                           {"memberDiscount", K::Real},
                                           {"memberPrice", K::Real},
                                           {"memberType", K::Int},
                                           {"editPrice", K::Bool},
                                           {"commodityType", K::Int},
                                           {"specsIds", K::Text},
                                           {"updateType", K::Int},
                                           {"reason", K::Text},
                                           {"sunId", K::Text},
                                           {"addMaterialId", K::Text}}),
        table<MakeDeskOrderParam>("MakeDeskOrderParam", {{"preOrderId", K::Any},
                                                         {"shopId", K::Int},
                                                         {"salesmanId", K::Int},
                                                         {"salesman", K::Text},
                                                         {"areaId", K::Int},
                                                         {"areaName", K::Text},
                                                         {"tableId", K::Int},
                                                         {"deskName", K::Text},
                                                         {"createTime", K::Text},
                                                         {"details", K::RecordList},
                                                         {"number", K::Text},
                                                         {"isDelete", K::Int},
                                                         {"peopleNum", K::Int},
                                                         {"fictitiousId", K::Int},
                                                         {"isFictitious", K::Bool}}),
    });
}

// Taste ids travel as one text joined by commas. The way there and back isn't exact: an empty list
// and an absent one both become an empty text, and that text is read back as absent.
TEST(TableOrderRecords, TastesJoinAndSplit)
{
    const struct
    {
        JList<int64_t> ids;
        const char* text;
    } joins[] = {{std::vector<int64_t>{3, 7}, "3,7"},
                 {std::vector<int64_t>{5}, "5"},
                 {std::vector<int64_t>{}, ""},
                 {std::nullopt, ""}};
    for (const auto& c : joins) {
        GoodsBean line;
        line.tastes = c.ids;
        EXPECT_EQ(OrderDetail::convertDetail(line).tastes, c.text);
    }

    // A piece that isn't a number becomes 0 and keeps its place: "3,x,7" gives 3, 0, 7, and the
    // empty piece in "4,,-2" gives 4, 0, -2. Negative numbers are read as such. An empty or absent
    // text gives no list, not a list with a single 0.
    const struct
    {
        JText text;
        JList<int64_t> ids;
    } splits[] = {{"3,x,7", std::vector<int64_t>{3, 0, 7}},
                  {"5", std::vector<int64_t>{5}},
                  {"4,,-2", std::vector<int64_t>{4, 0, -2}},
                  {"", std::nullopt},
                  {std::nullopt, std::nullopt}};
    for (const auto& c : splits) {
        OrderDetail detail;
        detail.tastes = c.text;
        // convertGood reads the relations as well. The text "null" means there are none, so the
        // outcome of a row depends on tastes alone.
        detail.sunId = "null";
        EXPECT_EQ(OrderDetail::convertGood(detail).tastes, c.ids) << c.text.value_or("<absent>");
    }
}

// price is the selling price 8 if the line was edited by hand and the original price 10 otherwise,
// an absent mark counting as not edited. discountAfterPrice is the selling price in the three
// cases.
TEST(TableOrderRecords, PriceIsTheManualPriceOnlyWhenEdited)
{
    GoodsBean line = dish();
    for (const JBool edited : {JBool(true), JBool(false), JBool()}) {
        line.isPriceEdit = edited;
        const OrderDetail detail = OrderDetail::convertDetail(line);
        EXPECT_EQ(detail.price, edited.value_or(false) ? 8.0 : 10.0);
        EXPECT_EQ(detail.discountAfterPrice, 8.0);
        // The dish has number 2, yet totalPrice is 10 and not 20: it holds the original price of
        // one piece, and the number goes separately as count.
        EXPECT_EQ(detail.totalPrice, 10.0);
        // Although absent acts like false in choosing the price, the mark itself is passed on
        // unchanged, so absent stays absent.
        EXPECT_EQ(detail.editPrice, edited);
    }
}

// chargingRelationItems is sent as JSON text inside the string field sunId. Absent becomes the
// text "null" and an empty list becomes "[]", so unlike the tastes, these two can still be told
// apart after the way back.
TEST(TableOrderRecords, RelationsTravelAsJsonText)
{
    GoodsBean line;
    // Cleared so that the 1 expected below has to come from convertDetail, which fills in 1 for an
    // absent updateType, and not from the line itself.
    line.updateType.reset();
    OrderDetail detail = OrderDetail::convertDetail(line);
    EXPECT_EQ(detail.updateType, 1);
    EXPECT_EQ(detail.sunId, "null");
    EXPECT_FALSE(OrderDetail::convertGood(detail).chargingRelationItems.has_value());

    line.chargingRelationItems = std::vector<ChargingRelationItem>{};
    detail = OrderDetail::convertDetail(line);
    EXPECT_EQ(detail.sunId, "[]");
    const auto back = OrderDetail::convertGood(detail).chargingRelationItems;
    // Ends the test here if the list is absent, since the next line reads through it.
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->empty());

    detail = OrderDetail::convertDetail(dish());
    EXPECT_EQ(detail.sunId, R"([{"commodityId":5,"commodityNumber":1.0,"addMaterialId":"m-5","id":5}])");
    // In the detail's JSON the relations are a string with escaped quotes, not a nested array.
    // Writing an array here would change the kind of sunId, which the key table lists as Text.
    EXPECT_EQ(JsonText::dump(detail.toJson()["sunId"]),
              R"("[{\"commodityId\":5,\"commodityNumber\":1.0,\"addMaterialId\":\"m-5\",\"id\":5}]")");
}

// A missing or empty sunId is accepted as having no relations, while a text that holds something
// other than a relation list is rejected. That way a damaged answer shows up instead of quietly
// losing the add-ons of a dish.
TEST(TableOrderRecords, DetailsFromOtherClients)
{
    // No sunId, or an empty one: no relations, and the dish is still read.
    EXPECT_FALSE(OrderDetail::convertGood(detailWith({{"commodityId", 1}})).chargingRelationItems);
    EXPECT_FALSE(OrderDetail::convertGood(detailWith({{"sunId", ""}})).chargingRelationItems);
    // Anything else that is not a relation list is a broken answer.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // The cases are a string where a number belongs, an object, a bare number, a list of numbers,
    // a text that breaks off, a number too large for a double, and 5000 nested brackets. Whether
    // the text fails to parse or merely has the wrong shape, the caller gets the same
    // JsonTypeError and needs to catch just that one.
    for (const std::string& broken :
         {std::string("[{\"commodityId\":\"5\"}]"), std::string("{\"a\":1}"), std::string("5"), std::string("[5]"),
          std::string("[{"), std::string("[{\"commodityId\":1e400}]"), deep}) {
        // Names the case in a failure message. Cut to 40 characters because the nested text is
        // 10,000 characters long.
        SCOPED_TRACE(broken.substr(0, 40));
        EXPECT_THROW(OrderDetail::convertGood(detailWith({{"sunId", broken}})), jsonmap::JsonTypeError);
    }
}

// convertGood assigns what the detail carries even when it is absent, so the constructor's values
// for these fields don't survive: memberDiscount, for one, starts at 100 in a new line and is
// absent afterwards. Fields that a detail doesn't carry keep their defaults.
TEST(TableOrderRecords, AnAbsentValueOverwritesTheLineDefaults)
{
    const GoodsBean line = OrderDetail::convertGood(detailWith({{"commodityId", 1}, {"sunId", "null"}}));
    EXPECT_FALSE(line.isPriceEdit.has_value());
    EXPECT_FALSE(line.updateType.has_value());
    EXPECT_FALSE(line.commodityExtraType.has_value());
    EXPECT_FALSE(line.memberDiscount.has_value());
    EXPECT_EQ(line.isSelect, false);  // not carried by a detail: the constructor's
    EXPECT_EQ(line.attribute, 0);
}

// Sends a full dish through convertDetail, toJson, fromJson and convertGood and expects the same
// values back. A field newly added to the detail has to be set in dish and copied to expected as
// well, or this test doesn't cover it.
TEST(TableOrderRecords, ALineSurvivesTheWayToTheBackEndAndBack)
{
    const GoodsBean original = dish();
    const GoodsBean back =
        OrderDetail::convertGood(OrderDetail::fromJson(OrderDetail::convertDetail(original).toJson()));

    GoodsBean expected;  // constructor defaults, then what a detail carries
    expected.id = original.id;
    expected.name = original.name;
    expected.originalSellPrice = original.originalSellPrice;
    expected.sellPrice = original.sellPrice;
    expected.buyPrice = original.buyPrice;
    expected.number = original.number;
    expected.spec = original.spec;
    expected.unit = original.unit;
    expected.barcode = original.barcode;
    expected.resUrl = original.resUrl;
    expected.type = original.type;
    expected.commission = original.commission;
    expected.style = original.style;
    expected.remark = original.remark;
    expected.tastes = original.tastes;
    expected.parentId = original.parentId;
    expected.childId = original.childId;
    expected.memberDiscount = original.memberDiscount;
    expected.memberPrice = original.memberPrice;
    expected.discountType = original.discountType;
    expected.isPriceEdit = original.isPriceEdit;
    expected.commodityExtraType = original.commodityExtraType;
    expected.updateType = original.updateType;
    expected.chargingRelationItems = original.chargingRelationItems;
    expected.addMaterialId = original.addMaterialId;

    // Comparing the JSON covers the fields in one step and also catches a value that appears where
    // expected has a default.
    EXPECT_EQ(back.toJson(), expected.toJson());
    // Checked on its own: expected has no returnReason and the JSON is still equal, so that
    // comparison doesn't see this field.
    EXPECT_EQ(back.returnReason, "上错");
}

// convertGoods turns the details of a batch into cart lines and stamps them with the batch's own
// data; covertOrderModels wraps whole batches, their dishes included, for the screen.
TEST(TableOrderRecords, BatchesBecomeCartLines)
{
    // The createTime is beyond the range of 32 bits, so it needs a 64-bit field all the way. The
    // two details use both texts for having no relations, "null" and "[]".
    const auto batch = DeskOrderModel::fromJson(
        {{"id", 900},
         {"tableId", 7},
         {"createTime", 1700000000000},
         {"number", "P1"},
         {"isDelete", 0},
         {"details", {{{"commodityId", 1}, {"sunId", "null"}}, {{"commodityId", 2}, {"sunId", "[]"}}}}});
    const auto lines = batch.convertGoods();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        // The three stamped values come from the batch: tableId 7, its isDelete 0 as orderStatus,
        // and its id 900 as deskOrderId. A detail knows none of them.
        EXPECT_EQ(line.tableId, 7);
        EXPECT_EQ(line.orderStatus, 0);
        EXPECT_EQ(line.deskOrderId, 900);
    }
    EXPECT_EQ(lines[1].id, 2);
    // A batch without details gives an empty list of lines, and further down an absent list of
    // batches gives an empty list of wrapped ones.
    EXPECT_TRUE(DeskOrderModel::fromJson({{"id", 1}}).convertGoods().empty());

    const auto types = DeskOrderType::covertOrderModels(std::vector<DeskOrderModel>{batch});
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].id, 900);
    EXPECT_EQ(types[0].createTime, 1700000000000);
    EXPECT_EQ(types[0].number, "P1");
    EXPECT_EQ(types[0].isDelete, 0);
    EXPECT_FALSE(types[0].isSelectAll || types[0].isOpen);
    EXPECT_EQ(types[0].goodsBeanList.size(), 2u);
    EXPECT_TRUE(DeskOrderType::covertOrderModels(std::nullopt).empty());

    const DeskOrderType fresh = DeskOrderType::creadDeskType(DeskModel{});
    EXPECT_TRUE(fresh.goodsBeanList.empty());
    // A batch opened for a table but not yet sent has no identity. On optional fields the operator
    // || asks whether a value is present, not what it is.
    EXPECT_FALSE(fresh.id || fresh.isDelete || fresh.createTime || fresh.number);
}

// Batches with the same isDelete are merged into the first of them, which keeps its id and
// createTime and gains the later ones' details at its end. The result follows the order in which
// the states first appear: 0 from batch 1, -1 from batch 2, 1 from batch 4.
TEST(TableOrderRecords, BatchesOfOneStateMerge)
{
    const auto batches =
        PageModel::fromJson({{"list",
                              {{{"id", 1}, {"createTime", 100}, {"isDelete", 0}, {"details", {{{"commodityId", 11}}}}},
                               {{"id", 2}, {"createTime", 200}, {"isDelete", -1}, {"details", {{{"commodityId", 21}}}}},
                               {{"id", 3}, {"createTime", 300}, {"isDelete", 0}, {"details", {{{"commodityId", 12}}}}},
                               {{"id", 4}, {"isDelete", 1}},
                               {{"id", 5}, {"isDelete", 1}, {"details", {{{"commodityId", 41}}}}},
                               {{"id", 6}, {"isDelete", -1}}}}})
            .items<DeskOrderModel>();
    const auto merged = DeskOrderModel::mergeSameState(batches);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].id, 1);
    EXPECT_EQ(merged[0].createTime, 100);
    ASSERT_EQ(merged[0].details->size(), 2u);
    EXPECT_EQ((*merged[0].details)[1].commodityId, 12);
    EXPECT_EQ(merged[1].id, 2);
    // Batch 6 has the same state but no details, so batch 2 keeps the single one it had.
    EXPECT_EQ(merged[1].details->size(), 1u);
    EXPECT_EQ(merged[2].id, 4);  // it had no details and takes the later batch's
    ASSERT_TRUE(merged[2].details);
    EXPECT_EQ((*merged[2].details)[0].commodityId, 41);
}

// forDesk gathers the table, the shop, the guide, the time, the state and the dishes into one
// record to send. The guide's id and name go to salesmanId and salesman of the batch; those keys
// inside the detail stay null.
TEST(TableOrderRecords, SavedBatchOfATable)
{
    DeskModel desk = DeskModel::fromJson({{"id", 7},
                                          {"areaId", 2},
                                          {"areaName", "大厅"},
                                          {"deskName", "A1"},
                                          {"capacity", 4},
                                          {"dinersNum", 0},
                                          {"relationDesk", 70},
                                          {"isRelation", 1}});
    ShopSaleManBean guide;
    guide.id = 3;
    guide.assistantStaff = "小李";
    GoodsBean line;
    line.id = 1;
    line.originalSellPrice = 10;
    line.sellPrice = 10;
    line.number = 1;
    line.addMaterialId = "m1";

    const auto param = MakeDeskOrderParam::forDesk(desk, 88, guide, "2024-03-05 09:07:00", 0, {line});
    // Shows where the values end up. dinersNum is 0, so peopleNum falls back to the capacity 4;
    // relationDesk 70 becomes fictitiousId, and isRelation 1 becomes isFictitious true. Fields the
    // line never set still appear, either with a constructor value such as memberDiscount 100.0 or
    // as null.
    EXPECT_EQ(JsonText::dump(param.toJson()),
              R"({"preOrderId":null,"shopId":88,"salesmanId":3,"salesman":"小李","areaId":2,"areaName":"大厅",)"
              R"("tableId":7,"deskName":"A1","createTime":"2024-03-05 09:07:00","details":[{"commodityId":1,)"
              R"("name":null,"totalPrice":10.0,"price":10.0,"discountAfterPrice":10.0,"buyingPrice":null,)"
              R"("count":1.0,"specification":null,"unit":null,"barcode":null,"picPath":null,"type":null,)"
              R"("commission":null,"style":null,"salesmanId":null,"salesman":null,"tastes":"","note":null,)"
              R"("parentId":null,"childId":null,"memberDiscount":100.0,"memberPrice":null,"memberType":null,)"
              R"("editPrice":false,"commodityType":1,"specsIds":null,"updateType":1,"reason":null,"sunId":"null",)"
              R"("addMaterialId":"m1"}],"number":null,"isDelete":0,"peopleNum":4,"fictitiousId":70,)"
              R"("isFictitious":true})");

    desk.dinersNum = 3;
    EXPECT_EQ(MakeDeskOrderParam::forDesk(desk, 88, std::nullopt, "", -1, {}).peopleNum, 3);
    // An absent dinersNum isn't treated like 0: the capacity is still 4, yet peopleNum stays
    // absent.
    desk.dinersNum.reset();
    desk.isRelation = 0;
    const auto single = MakeDeskOrderParam::forDesk(desk, 88, std::nullopt, "", -1, {});
    EXPECT_FALSE(single.peopleNum.has_value());
    EXPECT_EQ(single.isFictitious, false);
    EXPECT_FALSE(single.salesmanId || single.salesman);
}

// A tick on the table goes down to its batches and from there to their dishes, and a tick on a
// batch reaches its own dishes.
TEST(TableOrderRecords, TickingABatchTicksItsDishes)
{
    DeskModel desk;
    desk.orderTypeList.push_back(DeskOrderType::covert(DeskOrderModel::fromJson(
        {{"id", 1}, {"isDelete", 0}, {"details", {{{"commodityId", 1}}, {{"commodityId", 2}}}}})));
    // A second batch without dishes: it must take the mark as well, though it has no lines to pass
    // it on to.
    desk.orderTypeList.push_back(DeskOrderType::creadDeskType(desk));
    desk.setSelectAll(true);
    EXPECT_EQ(desk.isSelectAll, true);
    for (const auto& batch : desk.orderTypeList) {
        EXPECT_EQ(batch.isSelectAll, true);
        for (const auto& line : batch.goodsBeanList) EXPECT_EQ(line.isSelect, true);
    }
    // Clearing a batch works the same way down; the second dish is looked at to show that the call
    // doesn't stop at the first.
    desk.orderTypeList[0].setSelectAll(false);
    EXPECT_EQ(desk.orderTypeList[0].goodsBeanList[1].isSelect, false);
}
