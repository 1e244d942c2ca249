/*
 * Checks the goods, supplier and stock-in records: their JSON keys, their defaults, and the way
 * settle lines become the lines of a stock-in order. The helper stockLine makes the cart lines;
 * StockInLines turns them into StockGoodsInfoBean records and adds up the purchase total, and
 * StockMakeOrderParam carries the result as its list. The amounts are compared exactly, without a
 * tolerance, so the arithmetic behind them must not leave binary rounding remains.
 */
#include <gtest/gtest.h>

#include "models/common_bean.h"
#include "models/goods_management_model.h"
#include "models/record_table_check.h"
#include "routes/setting/management/service/stock_in_lines.h"
#include "support/amount_literal.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

namespace {

// Makes a settle line with just the fields these tests look at. The cost may be absent, which
// stands for goods without a known purchase price. extraType 1 marks a main line, the default, and
// 2 an add-on line.
GoodsBean stockLine(int64_t id, JReal cost, JAmount number, int64_t extraType = 1)
{
    GoodsBean line;
    line.id = id;
    line.name = "货" + std::to_string(id);
    line.commodityCost = cost;
    line.number = number;
    // The same price on every line and different from the costs used below, so a total computed
    // from the selling price instead of the cost would show at once.
    line.sellPrice = 9.9_amt;
    line.commodityExtraType = extraType;
    return line;
}

}  // namespace

// Lists the keys and value kinds of the four records. The same key can have different kinds:
// isDeleted is a Bool in GoodsInfo but an Int in SupplierBean. In StockMakeOrderParam the key list
// is a RecordList, meaning nested records and not plain values.
TEST(StockRecords, KeyTables)
{
    recordcheck::checkAll({
        table<GoodsInfo>("GoodsInfo", {{"id", K::Int},
                                       {"name", K::Text},
                                       {"supplierId", K::Int},
                                       {"sellPrice", K::Real},
                                       {"buyPrice", K::Real},
                                       {"number", K::Real},
                                       {"type", K::Int},
                                       {"inventoryNum", K::Real},
                                       {"isDeleted", K::Bool},
                                       {"shopId", K::Int},
                                       {"barcode", K::Text},
                                       {"supplierName", K::Text},
                                       {"resUrl", K::Text},
                                       {"spec", K::Text},
                                       {"unit", K::Text},
                                       {"brandId", K::Int},
                                       {"brand", K::Text},
                                       {"lableId", K::Int},
                                       {"lableName", K::Text},
                                       {"memberDiscount", K::Real},
                                       {"parentId", K::Int},
                                       {"childId", K::Int},
                                       {"categoryName", K::Text},
                                       {"commission", K::Real},
                                       {"style", K::Int},
                                       {"discountType", K::Int},
                                       {"memberPrice", K::Real},
                                       {"activityName", K::Text},
                                       {"activityId", K::Int},
                                       {"foldUpFold", K::Int},
                                       {"fold", K::Real},
                                       {"minimumPrice", K::Real},
                                       {"goodsStatus", K::Int},
                                       {"stockTakingStatus", K::Bool},
                                       {"selectedStatus", K::Bool}}),
        table<SupplierBean>("SupplierBean", {{"id", K::Int},
                                             {"supplierName", K::Text},
                                             {"supplierContacts", K::Text},
                                             {"supplierTel", K::Text},
                                             {"managementType", K::Int},
                                             {"businessStatus", K::Int},
                                             {"accountStatus", K::Int},
                                             {"settlementType", K::Int},
                                             {"settlementTime", K::Int},
                                             {"shareType", K::Int},
                                             {"minimumGuarantee", K::Real},
                                             {"selectStatus", K::Bool},
                                             {"salesmanId", K::Int},
                                             {"appointmentPrice", K::Int},
                                             {"deliveryCycle", K::Int},
                                             {"bankAccount", K::Text},
                                             {"accountBank", K::Text},
                                             {"registrationNumber", K::Text},
                                             {"businessLicense", K::Text},
                                             {"authorizeSupplierId", K::Int},
                                             {"authorizeSupplier", K::Bool},
                                             {"supplierAddress", K::Text},
                                             {"supplierRemark", K::Text},
                                             {"isDeleted", K::Int},
                                             {"createDate", K::Int},
                                             {"reason", K::Text}}),
        table<StockMakeOrderParam>("StockMakeOrderParam", {{"shopId", K::Int},
                                                           {"type", K::Int},
                                                           {"remarks", K::Text},
                                                           {"list", K::RecordList},
                                                           {"orderNumber2", K::Text},
                                                           {"userId", K::Int},
                                                           {"userName", K::Text},
                                                           {"status", K::Int},
                                                           {"payStatus", K::Int},
                                                           {"accessTime", K::Text},
                                                           {"totalPrice", K::Real},
                                                           {"hqId", K::Int},
                                                           {"isHq", K::Bool}}),
        table<StockGoodsInfoBean>(
            "StockGoodsInfoBean",
            {{"id", K::Int},         {"brandId", K::Int},   {"brand", K::Text},      {"commodityName", K::Text},
             {"sellPrice", K::Real}, {"spec", K::Text},     {"unit", K::Text},       {"barcode", K::Text},
             {"shopId", K::Int},     {"name", K::Text},     {"shopName", K::Text},   {"commodityCost", K::Real},
             {"remark", K::Text},    {"buyPrice", K::Real}, {"resUrl", K::Text},     {"commodityId", K::Int},
             {"qty", K::Real},       {"price", K::Real},    {"totalPrice", K::Real}, {"aiCount", K::Int}}),
    });
}

// memberDiscount stays absent both after a read without the key and in a new GoodsInfo. This
// differs from GoodsBean, where a new line starts at 100, so code that moves goods between the two
// can't count on a number being there.
TEST(StockRecords, WeighedGoodsHaveNoDiscountDefault)
{
    EXPECT_FALSE(GoodsInfo::fromJson({{"id", 1}}).memberDiscount.has_value());
    EXPECT_FALSE(GoodsInfo().memberDiscount.has_value());
}

// byId builds a lookup table from id to supplier. A supplier without an id is filed under 0
// instead of being dropped, so a lookup of 0 can find a real entry.
TEST(StockRecords, SuppliersByIdWithAbsentAsZero)
{
    const auto suppliers =
        PageModel::fromJson({{"list", {{{"id", 4}, {"supplierName", "甲"}}, {{"supplierName", "无号"}}}}})
            .items<SupplierBean>();
    // This local name hides the table function brought in by the using declaration above, for the
    // rest of this test.
    const auto table = SupplierBean::byId(suppliers);
    EXPECT_EQ(table.at(4).supplierName, "甲");
    EXPECT_EQ(table.at(0).supplierName, "无号");
}

// Follows three settle lines through fromSettleLines and purchaseTotal. A line total is cost times
// number: 2.35 times 3 gives 7.05, a missing cost gives 0, and 0.1 times 0.2 gives 0.02.
TEST(StockRecords, LinesOfAStockInOrder)
{
    // Two main lines, the first with one add-on line: the settle list is main, main, add-on.
    const std::vector<GoodsBean> lines = {stockLine(1, 2.35, 3), stockLine(2, std::nullopt, 5),
                                          stockLine(3, 0.1, 0.2_amt, 2)};
    const auto beans = StockInLines::fromSettleLines(lines);
    // Stops the test if the count is wrong, because the lines below index the beans directly up to
    // 2.
    ASSERT_EQ(beans.size(), 3u);
    // aiCount is 2 on all three beans: the number of main lines in the order, not the number of
    // beans. The add-on line carries it too but isn't counted.
    for (const auto& bean : beans) EXPECT_EQ(bean.aiCount, 2);
    EXPECT_EQ(beans[0].totalPrice, 7.05);
    // A missing cost is sent as null although the line's total is 0.0, so a reader can still tell
    // an unknown cost from goods that cost nothing.
    EXPECT_TRUE(beans[1].toJson()["commodityCost"].is_null());
    EXPECT_EQ(beans[1].totalPrice, 0.0);
    // In plain double arithmetic 0.1 times 0.2 is 0.020000000000000004, which would fail this
    // exact comparison.
    EXPECT_EQ(beans[2].totalPrice, 0.02);
    // Pins key order and the mapping of fields. The goods id goes to commodityId while id stays
    // null, the name fills both commodityName and name, and price repeats the selling price 9.9.
    // totalPrice, however, comes from the cost, so it isn't qty times price.
    EXPECT_EQ(JsonText::dump(beans[0].toJson()),
              R"({"id":null,"brandId":null,"brand":null,"commodityName":"货1","sellPrice":9.9,"spec":null,)"
              R"("unit":null,"barcode":null,"shopId":null,"name":"货1","shopName":null,"commodityCost":2.35,)"
              R"("remark":null,"buyPrice":null,"resUrl":null,"commodityId":1,"qty":3.0,"price":9.9,)"
              R"("totalPrice":7.05,"aiCount":2})");

    // The sum of the three line totals: 7.05 + 0 + 0.02 = 7.07. Add-on lines count towards it.
    EXPECT_EQ(StockInLines::purchaseTotal(lines), 7.07);
    // Summing 0.1 and 0.2 as doubles gives 0.30000000000000004, so this fails as soon as the total
    // is added up in floating point without rounding.
    EXPECT_EQ(StockInLines::purchaseTotal({stockLine(1, 0.1, 1), stockLine(2, 0.2, 1)}), 0.3);
}

// type and payStatus are set by the constructor and sent as they are, while the caller supplies
// shopId and status.
TEST(StockRecords, StockInOrderSendsItsFixedValues)
{
    StockMakeOrderParam order;
    order.shopId = 88;
    order.status = 2;
    // No settle lines give an empty list, not an absent one.
    order.list = StockInLines::fromSettleLines({});
    const Json written = order.toJson();
    EXPECT_EQ(written["type"], 206);
    EXPECT_EQ(written["payStatus"], 0);
    // A field without a value is still written, as null. The empty list below is different: it
    // must arrive as [] and not as null.
    EXPECT_TRUE(written["orderNumber2"].is_null());
    EXPECT_EQ(written["list"], Json::array());
}
