// Take-out records: key tables, the number kept as sent, the texts that stay
// texts, and the nested goods lines.

#include <gtest/gtest.h>

#include "models/take_out_model.h"
#include "record_table_check.h"
#include "utils/safe_util.h"

using jsonmap::Json;
using namespace recordcheck;

// Each table names a record's JSON keys and the kind of value every key takes, so a change to a
// record's keys or kinds has to be made here too. Similar data can have different kinds: in the
// detail record status is an integer, orderType a text and refundFail a boolean. The row for
// newTotalPrice carries a third value, 0, the number the record holds when the key is missing.
TEST(TakeOutRecords, KeyTablesNullsAndWrongKinds)
{
    checkAll({
        table<QueryTakeOutOrdersParam>("QueryTakeOutOrdersParam", {{"status", K::Int},
                                                                   {"startTime", K::Text},
                                                                   {"endTime", K::Text},
                                                                   {"keyword", K::Text},
                                                                   {"page", K::Int},
                                                                   {"size", K::Int}}),
        table<TakeOutOrderModel>("TakeOutOrderModel", {{"id", K::Int},
                                                       {"status", K::Int},
                                                       {"orderNo", K::Text},
                                                       {"amount", K::Real},
                                                       {"createTime", K::Text},
                                                       {"memberPhone", K::Text},
                                                       {"readStatus", K::Int}}),
        table<TakeOutOrderDetailModel>("TakeOutOrderDetailModel",
                                       {{"id", K::Int},
                                        {"orderNo", K::Text},
                                        {"orderType", K::Text},
                                        {"status", K::Int},
                                        {"paySoft", K::Int},
                                        {"createTime", K::Text},
                                        {"discount", K::Real},
                                        {"memberId", K::Int},
                                        {"memberCardNo", K::Text},
                                        {"memberDiscount", K::Real},
                                        {"memberLevel", K::Text},
                                        {"memberName", K::Text},
                                        {"memberPhone", K::Text},
                                        {"memberSex", K::Text},
                                        {"operation", K::Text},
                                        {"paidAmount", K::Real},
                                        {"preferential", K::Real},
                                        {"totalPrice", K::Real},
                                        {"sendAddress", K::Text},
                                        {"sendAmount", K::Real},
                                        {"sendPhone", K::Text},
                                        {"sendUserName", K::Text},
                                        {"isOrderTimeOut", K::Bool},
                                        {"isReceipt", K::Int},
                                        {"originalOrderNo", K::Text},
                                        {"refundAmount", K::Real},
                                        {"refundDesc", K::Text},
                                        {"refundFail", K::Bool},
                                        {"remark", K::Text},
                                        {"addPoint", K::Int},
                                        {"point", K::Int},
                                        {"balance", K::Real},
                                        {"sendType", K::Int},
                                        {"reservedMobile", K::Text},
                                        {"pickUpDate", K::Text},
                                        {"pointDeductionAmount", K::Real},
                                        {"pointDeduction", K::Int},
                                        {"takeOutFoodOrderCommodityInfoVOS", K::RecordList}}),
        table<TakeOutCommodityVOS>("TakeOutCommodityVOS", {{"id", K::Int},
                                                           {"categoryId", K::Int},
                                                           {"barcode", K::Text},
                                                           {"commodityName", K::Text},
                                                           {"count", K::Real},
                                                           {"specification", K::Text},
                                                           {"resUrl", K::Text},
                                                           {"type", K::Int},
                                                           {"averagePrice", K::Real},
                                                           {"discountPrice", K::Real},
                                                           {"price", K::Real},
                                                           {"totalPrice", K::Real},
                                                           {"addMaterialId", K::Text},
                                                           {"commodityType", K::Int},
                                                           {"sunId", K::Text},
                                                           {"originalNumber", K::Real},
                                                           {"charging", K::RecordList},
                                                           {"newTotalPrice", K::Number, 0}}),
        table<TakeOutSettingModel>("TakeOutSettingModel", {{"timeOut", K::Int},
                                                           {"receipt", K::Int},
                                                           {"date", K::Text},
                                                           {"sendSettingShop", K::Int},
                                                           {"sendSettingUser", K::Int}}),
    });
}

// Fields left unset are still written, as null, so the request has all six keys whatever the
// search is. The comparison is on the whole dumped text, which also fixes the order of the keys:
// status first, size last.
TEST(TakeOutRecords, ListRequestForAllOrdersWithSearchTextSendsNoStatusOrDates)
{
    QueryTakeOutOrdersParam param;
    param.keyword = "TO2024";
    param.page = 1;
    param.size = 20;
    EXPECT_EQ(JsonText::dump(param.toJson()),
              R"({"status":null,"startTime":null,"endTime":null,"keyword":"TO2024","page":1,"size":20})");
}

// The field keeps the kind of number it was given, unlike a real such as count, which turns an
// incoming 2 into 2.0. Each case sends one value through fromJson and toJson and looks at the text
// that comes out.
TEST(TakeOutRecords, NewTotalPriceKeepsTheNumberAsSentAndDefaultsToZero)
{
    struct Case
    {
        Json sent;
        std::string written;
    };
    // The pair 12 and 12.0 is the telling one: the same amount has to leave in the two different
    // spellings it arrived in. The first case covers a line without the key, which must be written
    // as 0 and not as null.
    const std::vector<Case> cases = {
        {nullptr, "0"},
        {12, "12"},
        {12.0, "12.0"},
        {12.5, "12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.dump());
        Json line = {{"id", 1}};
        // A null in the case table means that the key is left out of the line, so that case
        // exercises the default for a missing key.
        if (!c.sent.is_null()) line["newTotalPrice"] = c.sent;
        const Json written = TakeOutCommodityVOS::fromJson(line).toJson();
        // Comparing dumped text rather than numbers is what tells 12 from 12.0.
        EXPECT_EQ(JsonText::dump(written["newTotalPrice"]), c.written);
    }
}

// No conversion takes place between the text "3" and the number 3. The second call differs from
// the first in that one value, and fromJson throws instead of returning an order with orderType
// unset.
TEST(TakeOutRecords, OrderTypeIsATextAndANumberThereFailsTheWholeOrder)
{
    const TakeOutOrderDetailModel order = TakeOutOrderDetailModel::fromJson({{"orderNo", "A1"}, {"orderType", "3"}});
    EXPECT_EQ(order.orderType, "3");
    EXPECT_THROW(TakeOutOrderDetailModel::fromJson({{"orderNo", "A1"}, {"orderType", 3}}), jsonmap::JsonTypeError);
}

// Follows one order through three levels, order, goods line and add-on, first reading it, then
// writing it back, then reading it again with one value spoiled.
TEST(TakeOutRecords, DetailReadsNestedLinesAndTheirAddOnsInOrder)
{
    // The sunId value is a text that happens to contain JSON, hence the escaped quotes. The record
    // types it as text, so it is not read as a list, while charging beside it is a real list of
    // records.
    const Json answer = JsonText::parse(R"({
        "id": 9, "orderNo": "W1", "paySoft": -1, "status": 2, "isOrderTimeOut": false,
        "takeOutFoodOrderCommodityInfoVOS": [
            {"id": 1, "commodityName": "奶茶", "count": 2, "price": 12.5, "commodityType": 1,
             "sunId": "[{\"commodityId\":5,\"commodityNumber\":1.0,\"addMaterialId\":\"m5\",\"id\":5}]",
             "charging": [{"id": 5, "commodityName": "珍珠", "commodityType": 2, "addMaterialId": "m5"}]},
            {"id": 2, "commodityName": "蛋糕", "count": 1, "newTotalPrice": 8}
        ]})");
    const TakeOutOrderDetailModel order = TakeOutOrderDetailModel::fromJson(answer);
    // ASSERT rather than EXPECT ends the test here if the list is missing, since the next line
    // dereferences it. The size check below protects the indexing in the same way.
    ASSERT_TRUE(order.takeOutFoodOrderCommodityInfoVOS);
    const auto& lines = *order.takeOutFoodOrderCommodityInfoVOS;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].commodityName, "奶茶");
    EXPECT_EQ(lines[0].count, 2.0);
    ASSERT_TRUE(lines[0].charging);
    ASSERT_EQ(lines[0].charging->size(), 1u);
    EXPECT_EQ((*lines[0].charging)[0].addMaterialId, "m5");
    EXPECT_FALSE(lines[1].charging) << "a missing list is absent, not empty";

    // Written back: the lines through their own writer, in order, with every key.
    const Json written = order.toJson();
    const Json& writtenLines = written["takeOutFoodOrderCommodityInfoVOS"];
    ASSERT_EQ(writtenLines.size(), 2u);
    EXPECT_EQ(writtenLines[0]["charging"][0]["commodityName"], "珍珠");
    // The absent list of the second line is written as null under its key, neither dropped nor
    // turned into an empty list.
    EXPECT_TRUE(writtenLines[1]["charging"].is_null());
    EXPECT_EQ(JsonText::dump(writtenLines[1]["newTotalPrice"]), "8");
    // Shows the contrast with newTotalPrice above: count was sent as 2, but as a real it is
    // written as 2.0, while the 8 stays 8.
    EXPECT_EQ(JsonText::dump(writtenLines[0]["count"]), "2.0");
    // The first line arrived with 7 keys and leaves with 18, the number of rows in its key table,
    // because unset fields are written too.
    EXPECT_EQ(writtenLines[0].size(), 18u);

    // A wrong kind deep inside fails the whole order.
    Json broken = answer;
    // Turns the add-on's commodityType from the integer 2 into the text "2", two lists down.
    // Everything else is the answer that was read without error above, so the exception can come
    // from this value alone.
    broken["takeOutFoodOrderCommodityInfoVOS"][0]["charging"][0]["commodityType"] = "2";
    EXPECT_THROW(TakeOutOrderDetailModel::fromJson(broken), jsonmap::JsonTypeError);
}

// All three fields are given values first, so their absence cannot be put down to being unset. The
// check is for the key itself, because unset fields of these records are written as null and a
// null would still be a key on the wire.
TEST(TakeOutRecords, RefundFieldsOfALineStayOffTheWire)
{
    TakeOutCommodityVOS line;
    line.refundSelected = true;
    line.refundUnitPrice = 3.5;
    line.refundDiscountAmount = 1.0;
    const Json written = line.toJson();
    EXPECT_FALSE(written.contains("refundSelected"));
    EXPECT_FALSE(written.contains("refundUnitPrice"));
    EXPECT_FALSE(written.contains("refundDiscountAmount"));
}

// The record stores date as the text it received, and SafeUtil::stringToIntMaybeNull turns it into
// a number afterwards. Text such as "17:00" therefore reads without error and yields no value at
// the conversion step.
TEST(TakeOutRecords, SettingsDateIsDigitsThatItsUsersConvert)
{
    struct Case
    {
        Json date;
        // Needs 64 bits, as 1718000000000 is far beyond the range of a 32-bit integer.
        std::optional<qint64> millis;
    };
    const std::vector<Case> cases = {
        {"1718000000000", 1718000000000},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"17:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.dump());
        Json answer = {{"timeOut", 5}, {"receipt", 1}};
        // As in the number cases above, null stands for a key that is not sent.
        if (!c.date.is_null()) answer["date"] = c.date;
        const TakeOutSettingModel setting = TakeOutSettingModel::fromJson(answer);
        EXPECT_EQ(SafeUtil::stringToIntMaybeNull(setting.date), c.millis);
    }
    // The same digits sent as a number are refused while reading, before any conversion could run.
    EXPECT_THROW(TakeOutSettingModel::fromJson({{"date", 1718000000000}}), jsonmap::JsonTypeError);
}
