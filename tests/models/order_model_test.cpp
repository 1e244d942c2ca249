// Settlement, order and refund records: key tables, the order and refund
// requests as the back end receives them, and the codes that arrive as texts.

#include <algorithm>

#include <gtest/gtest.h>

#include "models/order_model.h"
#include "record_table_check.h"
#include "utils/safe_util.h"

using jsonmap::Json;
using namespace recordcheck;

// Most rows give a key and its kind; the sumPrice rows add a third value, 0. That field is not
// written as null when nothing was set: the later tests see 0.0 from OrderGoodsInfoBean, where it
// is K::Real, and 0 from OrderInfoGoodsBean and RefundDetailsEntity, where it is K::Number and
// keeps the form of the number it was given.
TEST(OrderRecords, KeyTablesNullsAndWrongKinds)
{
    // The kind of a shared key depends on the record. orderType is a text in
    // OfflineOrderSimpleBean and an integer in the other tables that have it, isPay is a text in
    // OrderDetailBaseVO but an integer in OrderDetailBean, and point is an integer in
    // SettleOrderInfoBean but a real in OrderDetailBean. A kind changed here to match a
    // neighbouring record would therefore describe a different format.
    checkAll({
        table<SettleMakeOrderParam>("SettleMakeOrderParam", {{"hqId", K::Int},
                                                             {"shopId", K::Int},
                                                             {"userId", K::Int},
                                                             {"memberId", K::Int},
                                                             {"orderType", K::Int},
                                                             {"creditId", K::Int},
                                                             {"totalPrice", K::Real},
                                                             {"priceReduce", K::Real},
                                                             {"payWay", K::Int},
                                                             {"discount", K::Real},
                                                             {"userName", K::Text},
                                                             {"pointDeduction", K::Real},
                                                             {"pointDeductionAmount", K::Real},
                                                             {"customerPhone", K::Text},
                                                             {"createTime", K::Text},
                                                             {"details", K::RecordList},
                                                             {"paidAmount", K::Real},
                                                             {"balanceDeduction", K::Real},
                                                             {"macNo", K::Text},
                                                             {"wipeZero", K::Real},
                                                             {"changes", K::Real},
                                                             {"collection", K::Real},
                                                             {"memberDiscount", K::Real},
                                                             {"areaId", K::Int},
                                                             {"areaName", K::Text},
                                                             {"tableId", K::Int},
                                                             {"deskName", K::Text},
                                                             {"salesmanId", K::Int},
                                                             {"salesman", K::Text},
                                                             {"number", K::Text},
                                                             {"givenBalance", K::Real},
                                                             {"deskIds", K::Any},
                                                             {"deskType", K::Int},
                                                             {"preOrderId", K::Any},
                                                             {"bankName", K::Text},
                                                             {"bargainerId", K::Any},
                                                             {"bargainerName", K::Any},
                                                             {"orderSource", K::Int}}),
        table<OrderGoodsInfoBean>("OrderGoodsInfoBean",
                                  {{"commodityId", K::Int},    {"picPath", K::Text},     {"unit", K::Text},
                                   {"buyingPrice", K::Real},   {"totalPrice", K::Real},  {"price", K::Real},
                                   {"averagePrice", K::Real},  {"name", K::Text},        {"count", K::Real},
                                   {"specification", K::Text}, {"type", K::Int},         {"barcode", K::Text},
                                   {"discountPrice", K::Real}, {"fold", K::Real},        {"commission", K::Real},
                                   {"style", K::Int},          {"salesmanId", K::Any},   {"salesman", K::Any},
                                   {"note", K::Text},          {"tastes", K::Text},      {"batch", K::Any},
                                   {"commodityType", K::Int},  {"sunId", K::Text},       {"addMaterialId", K::Text},
                                   {"timesCardId", K::Int},    {"consumeTimes", K::Int}, {"brandId", K::Int},
                                   {"brand", K::Text},         {"categoryId", K::Int},   {"category", K::Text},
                                   {"discountType", K::Int},   {"sumPrice", K::Real, 0}}),
        table<SettleOrderInfoBean>("SettleOrderInfoBean", {{"totalPrice", K::Real},
                                                           {"payWay", K::Int},
                                                           {"discount", K::Real},
                                                           {"id", K::Int},
                                                           {"shopId", K::Int},
                                                           {"balanceDeduction", K::Real},
                                                           {"macNo", K::Text},
                                                           {"orderNo", K::Text},
                                                           {"shopOrderNo", K::Text},
                                                           {"memberId", K::Int},
                                                           {"customerPhone", K::Text},
                                                           {"refundAmount", K::Real},
                                                           {"paySoft", K::Int},
                                                           {"isPay", K::Int},
                                                           {"priceReduce", K::Real},
                                                           {"updateTime", K::Text},
                                                           {"userId", K::Int},
                                                           {"pointDeduction", K::Real},
                                                           {"pointDeductionAmount", K::Real},
                                                           {"originalOrderNo", K::Text},
                                                           {"hqId", K::Int},
                                                           {"createTime", K::Text},
                                                           {"paidAmount", K::Real},
                                                           {"wipeZero", K::Real},
                                                           {"status", K::Int},
                                                           {"givenBalance", K::Real},
                                                           {"changes", K::Real},
                                                           {"collection", K::Real},
                                                           {"point", K::Int},
                                                           {"areaId", K::Int},
                                                           {"areaName", K::Text},
                                                           {"tableId", K::Int},
                                                           {"deskName", K::Text},
                                                           {"number", K::Text},
                                                           {"orderType", K::Int},
                                                           {"otherField", K::Text},
                                                           {"orderOfflineDetail", K::RecordList},
                                                           {"orderCreditDetail", K::RecordList}}),
        table<CommodityDetail>("CommodityDetail", {{"refundCount", K::Real},
                                                   {"isRefunded", K::Bool},
                                                   {"orderId", K::Int},
                                                   {"count", K::Real},
                                                   {"specification", K::Text},
                                                   {"commodityId", K::Int},
                                                   {"type", K::Int},
                                                   {"picPath", K::Text},
                                                   {"unit", K::Text},
                                                   {"buyingPrice", K::Real},
                                                   {"createTime", K::Text},
                                                   {"price", K::Real},
                                                   {"name", K::Text},
                                                   {"id", K::Int},
                                                   {"refundPrice", K::Real},
                                                   {"barcode", K::Text},
                                                   {"fold", K::Real},
                                                   {"commission", K::Real},
                                                   {"style", K::Int},
                                                   {"salesmanId", K::Int},
                                                   {"reMark", K::Text},
                                                   {"note", K::Text},
                                                   {"tastes", K::Text},
                                                   {"sunId", K::Text},
                                                   {"commodityType", K::Int},
                                                   {"addMaterialId", K::Text},
                                                   {"mergeMatchFeature", K::Text},
                                                   {"mergeCount", K::Int}}),
        table<QueryOfflineOrdersParam>("QueryOfflineOrdersParam", {{"page", K::Int},
                                                                   {"size", K::Int},
                                                                   {"shopId", K::Int},
                                                                   {"orderType", K::Int},
                                                                   {"orderNoOrName", K::Text},
                                                                   {"startDate", K::Text},
                                                                   {"endDate", K::Text}}),
        table<OfflineOrderSimpleBean>("OfflineOrderSimpleBean", {{"orderType", K::Text},
                                                                 {"signatureClerk", K::Text},
                                                                 {"orderNo", K::Text},
                                                                 {"isPay", K::Int},
                                                                 {"orderId", K::Int},
                                                                 {"totalPrice", K::Real},
                                                                 {"payWay", K::Int},
                                                                 {"preferential", K::Real},
                                                                 {"createTime", K::Text},
                                                                 {"cashier", K::Text},
                                                                 {"name", K::Text},
                                                                 {"givenBalance", K::Real},
                                                                 {"paidAmount", K::Real},
                                                                 {"refundAmount", K::Real},
                                                                 {"status", K::Int},
                                                                 {"isRefund", K::Int},
                                                                 {"customerPhone", K::Text}}),
        table<OrderDetailBean>("OrderDetailBean", {{"id", K::Int},
                                                   {"shopId", K::Int},
                                                   {"hqId", K::Int},
                                                   {"totalPrice", K::Real},
                                                   {"payWay", K::Int},
                                                   {"discount", K::Real},
                                                   {"orderOfflineDetail", K::RecordList},
                                                   {"balanceDeduction", K::Real},
                                                   {"macNo", K::Text},
                                                   {"shopOrderNo", K::Text},
                                                   {"memberId", K::Int},
                                                   {"refundAmount", K::Real},
                                                   {"paySoft", K::Int},
                                                   {"orderNo", K::Text},
                                                   {"isPay", K::Int},
                                                   {"priceReduce", K::Real},
                                                   {"isDelete", K::Int},
                                                   {"updateTime", K::Text},
                                                   {"userId", K::Int},
                                                   {"pointDeduction", K::Real},
                                                   {"pointDeductionAmount", K::Real},
                                                   {"originalOrderNo", K::Text},
                                                   {"createTime", K::Text},
                                                   {"paidAmount", K::Real},
                                                   {"wipeZero", K::Real},
                                                   {"status", K::Int},
                                                   {"collection", K::Real},
                                                   {"changes", K::Real},
                                                   {"areaId", K::Int},
                                                   {"areaName", K::Text},
                                                   {"tableId", K::Int},
                                                   {"deskName", K::Text},
                                                   {"number", K::Text},
                                                   {"customerPhone", K::Text},
                                                   {"point", K::Real},
                                                   {"memberDiscount", K::Real},
                                                   {"orderType", K::Int},
                                                   {"refundType", K::Int},
                                                   {"isRefund", K::Bool},
                                                   {"salesman", K::Text},
                                                   {"salesmanId", K::Int},
                                                   {"givenBalance", K::Real},
                                                   {"signBillPerson", K::Text},
                                                   {"otherField", K::Text},
                                                   {"remark", K::Text},
                                                   {"packAmount", K::Real},
                                                   {"dinnerType", K::Int},
                                                   {"tableNumber", K::Text},
                                                   {"dinnerNumber", K::Int},
                                                   {"orderOfflineField", K::Record},
                                                   {"addPoint", K::Text},
                                                   {"bargainerId", K::Int},
                                                   {"bargainerName", K::Text},
                                                   {"memberPointBalance", K::Text},
                                                   {"memberStoreValueBalance", K::Text}}),
        table<OrderInfoGoodsBean>("OrderInfoGoodsBean", {{"refundCount", K::Real},
                                                         {"isRefunded", K::Bool},
                                                         {"orderId", K::Int},
                                                         {"count", K::Real},
                                                         {"specification", K::Text},
                                                         {"commodityId", K::Int},
                                                         {"type", K::Int},
                                                         {"picPath", K::Text},
                                                         {"unit", K::Text},
                                                         {"buyingPrice", K::Real},
                                                         {"createTime", K::Text},
                                                         {"totalPrice", K::Real},
                                                         {"price", K::Real},
                                                         {"name", K::Text},
                                                         {"id", K::Int},
                                                         {"refundPrice", K::Real},
                                                         {"barcode", K::Text},
                                                         {"fold", K::Real},
                                                         {"commission", K::Real},
                                                         {"style", K::Int},
                                                         {"salesmanId", K::Int},
                                                         {"salesman", K::Text},
                                                         {"note", K::Text},
                                                         {"tastes", K::Text},
                                                         {"discountPrice", K::Real},
                                                         {"batch", K::Text},
                                                         {"updateType", K::Int},
                                                         {"reason", K::Text},
                                                         {"commodityType", K::Int},
                                                         {"sunId", K::Text},
                                                         {"charging", K::RecordList},
                                                         {"addMaterialId", K::Text},
                                                         {"mergeMatchFeature", K::Text},
                                                         {"mergeCount", K::Int},
                                                         {"timesCardId", K::Int},
                                                         {"discountType", K::Int},
                                                         {"averagePrice", K::Real},
                                                         {"originalNumber", K::Real},
                                                         {"sumPrice", K::Number, 0}}),
        table<OrderOfflineField>("OrderOfflineField", {{"takeMealNum", K::Text}, {"bankName", K::Text}}),
        table<OrderDetailVO>("OrderDetailVO", {{"orderDetail", K::Record}, {"username", K::Text}}),
        table<OrderDetailInfoVO>("OrderDetailInfoVO", {{"orderDetails", K::RecordList}, {"orderBase", K::Record}}),
        table<OrderDetailBaseVO>(
            "OrderDetailBaseVO",
            {{"orderType", K::Int},        {"signatureClerk", K::Text}, {"orderNo", K::Text},
             {"isPay", K::Text},           {"totalPrice", K::Real},     {"priceReduce", K::Real},
             {"payWay", K::Int},           {"discount", K::Real},       {"shopName", K::Text},
             {"userId", K::Int},           {"point", K::Real},          {"preferential", K::Real},
             {"originalOrderNo", K::Text}, {"createTime", K::Text},     {"givenBalance", K::Real},
             {"paidAmount", K::Real},      {"memberDiscount", K::Real}, {"wipeZero", K::Real},
             {"customerPhone", K::Text},   {"bargainerId", K::Int},     {"bargainerName", K::Text}}),
        table<OrderDetailGoodsInfoVO>(
            "OrderDetailGoodsInfoVO",
            {{"refundCount", K::Real},   {"buyingPrice", K::Real},   {"isRefunded", K::Bool},
             {"totalPrice", K::Real},    {"salesAmount", K::Real},   {"price", K::Real},
             {"count", K::Real},         {"name", K::Text},          {"averagePrice", K::Real},
             {"refundPrice", K::Real},   {"specification", K::Text}, {"commodityId", K::Int},
             {"type", K::Int},           {"picPath", K::Text},       {"unit", K::Text},
             {"barcode", K::Text},       {"fold", K::Real},          {"commission", K::Real},
             {"style", K::Int},          {"salesmanId", K::Int},     {"salesman", K::Text},
             {"note", K::Text},          {"tastes", K::Text},        {"discountPrice", K::Real},
             {"batch", K::Text},         {"updateType", K::Int},     {"reason", K::Text},
             {"commodityType", K::Int},  {"sunId", K::Text},         {"charging", K::RecordList},
             {"addMaterialId", K::Text}, {"timesCardId", K::Int}}),
        table<RefundSettleMakeOrderParam>("RefundSettleMakeOrderParam", {{"hqId", K::Int},
                                                                         {"shopId", K::Int},
                                                                         {"orderType", K::Int},
                                                                         {"userId", K::Int},
                                                                         {"userName", K::Text},
                                                                         {"originalOrderNo", K::Text},
                                                                         {"macNo", K::Text},
                                                                         {"createTime", K::Text},
                                                                         {"refundAmount", K::Real},
                                                                         {"refundDetails", K::RecordList},
                                                                         {"memberDiscount", K::Real},
                                                                         {"isOriginalRefund", K::Bool},
                                                                         {"originalAmount", K::Real},
                                                                         {"paySoft", K::Int},
                                                                         {"memberId", K::Int},
                                                                         {"salesmanId", K::Int},
                                                                         {"salesman", K::Text},
                                                                         {"orderSource", K::Int},
                                                                         {"refundType", K::Int},
                                                                         {"payWay", K::Int}}),
        table<RefundDetailsEntity>("RefundDetailsEntity", {{"unit", K::Text},          {"refundCount", K::Real},
                                                           {"buyingPrice", K::Real},   {"totalPrice", K::Real},
                                                           {"price", K::Real},         {"name", K::Text},
                                                           {"specification", K::Text}, {"commodityId", K::Int},
                                                           {"refundPrice", K::Real},   {"type", K::Int},
                                                           {"barcode", K::Text},       {"picPath", K::Text},
                                                           {"discountPrice", K::Real}, {"fold", K::Real},
                                                           {"batch", K::Any},          {"commodityType", K::Int},
                                                           {"sunId", K::Text},         {"note", K::Text},
                                                           {"tastes", K::Text},        {"salesmanId", K::Any},
                                                           {"salesman", K::Any},       {"commission", K::Real},
                                                           {"style", K::Int},          {"addMaterialId", K::Text},
                                                           {"discountType", K::Int},   {"poolDeductionRate", K::Real},
                                                           {"sumPrice", K::Number, 0}}),
    });
}

// Covers a parameter object that is partly local: seventeen fields are written, enumerations by
// their names, while originalPayWay, refundType and refundSuccessCallback stay in the program. An
// empty object fixes the key order, a filled one the values.
TEST(OrderRecords, SettleInfoParamWritesItsSeventeenKeysAndEnumerationsByName)
{
    SettleInfoParam empty;
    const Json nothing = empty.toJson();
    // Comparing vectors checks the order as well as the names, so a key that is added, dropped or
    // moved fails here.
    EXPECT_EQ(keysOf(nothing),
              (std::vector<std::string>{"industryMode", "orderType", "numberPlate", "goodsBeans", "memberRechargeInfo",
                                        "purchaseMemberInfo", "saleManInfo", "orderRefundMemberPhone",
                                        "originalOrderNo", "refundAmount", "isOriginalRefund", "originalAmount",
                                        "paySoft", "sendAmount", "memberId", "isTakeOutOrder", "mobilePayCode"}));
    // Unset fields are written as null and not left out. Streaming the key makes a failure name
    // the field.
    for (auto it = nothing.begin(); it != nothing.end(); ++it) EXPECT_TRUE(it.value().is_null()) << it.key();

    // The callback captures this flag by reference. It is declared before refund, so it outlives
    // the object that holds the callback.
    bool refunded = false;
    SettleInfoParam refund;
    refund.industryMode = IndustryMode::retail;
    refund.orderType = OrderType::refundByOrder;
    refund.originalOrderNo = "XS001";
    // refundAmount is a real: the integer 12 is converted on assignment and shows up as 12.0 in
    // the text checked below.
    refund.refundAmount = 12;
    // The three fields that the writer skips get values all the same. If they were left empty,
    // their absence from the text could be put down to being unset.
    refund.originalPayWay = 3;
    refund.refundType = 1;
    refund.refundSuccessCallback = [&refunded] { refunded = true; };
    GoodsBean line;
    line.id = 7;
    line.sellPrice = 12;
    // The vector holds a copy of line, so line stays at hand and its own toJson can serve as the
    // expected value below.
    refund.goodsBeans = std::vector<GoodsBean>{line};
    const Json written = refund.toJson();
    // The name of the enumerator is the format, not its number. Reordering the enumeration leaves
    // the request as it is, whereas another spelling would be another value to the receiver.
    EXPECT_EQ(written["industryMode"], "retail");
    EXPECT_EQ(written["orderType"], "refundByOrder");
    EXPECT_EQ(JsonText::dump(written["refundAmount"]), "12.0");
    ASSERT_EQ(written["goodsBeans"].size(), 1u);
    EXPECT_EQ(written["goodsBeans"][0], line.toJson()) << "lines go through the goods writer";
    EXPECT_TRUE(written["purchaseMemberInfo"].is_null());
    // The search runs over the whole dumped text, goods lines included, so it finds the names at
    // any depth. It is a substring search: a key that merely contains one of them, such as
    // refundTypeName, would fail it too.
    const std::string text = JsonText::dump(written);
    for (const char* kept : {"originalPayWay", "refundType", "refundSuccessCallback"})
        EXPECT_EQ(text.find(kept), std::string::npos) << kept;
    // Writing takes nothing away from the object: the callback can still be run after toJson, and
    // the flag proves that it is the one assigned above.
    refund.refundSuccessCallback();
    EXPECT_TRUE(refunded);
}

namespace {

// Builds an order line that is identified by neither a commodity id nor a barcode: commodityId is
// 0 and barcode is empty, both set rather than absent, so they are written as 0 and as an empty
// text. Fields not assigned here, such as picPath, specification and sunId, come out as null in
// the expected request; sumPrice is the exception with its default 0.0.
OrderGoodsInfoBean noCodeLine()
{
    OrderGoodsInfoBean line;
    line.commodityId = 0;
    line.unit = "个";
    line.buyingPrice = 0.0;
    // On the line, totalPrice repeats the unit price: it is 12.5 with a count of 2, while the
    // order around it carries 25.
    line.totalPrice = 12.5;
    line.price = 12.5;
    line.averagePrice = 12.5;
    line.name = "无码商品";
    line.count = 2;
    line.type = 1;
    line.barcode = "";
    line.discountPrice = 12.5;
    line.fold = 100;
    line.commission = 0.0;
    line.style = 1;
    line.commodityType = 1;
    // The id is held as text, so its 17 digits go out in quotes and pass through no number type on
    // the way.
    line.addMaterialId = "17180000000001000";
    return line;
}

// A retail cash sale without member, table or shopping guide.
SettleMakeOrderParam cashSale()
{
    // Each call returns a new object by value, so a test may change its copy without affecting
    // another. Members not assigned here, such as memberId, tableId and salesmanId, stay empty and
    // are written as null.
    SettleMakeOrderParam order;
    // Zero is a value and not a gap: hqId is written as 0 and the zero deductions as 0.0, not as
    // null.
    order.hqId = 0;
    order.shopId = 101;
    order.userId = 7;
    order.orderType = 1;
    // The amounts fit together: two units at 12.5 make 25, nothing is deducted, so paidAmount is
    // 25 as well, and 30 collected leaves 5 in changes. If the count or price in noCodeLine is
    // altered, these have to follow, and so does the expected text.
    order.totalPrice = 25;
    order.priceReduce = 0;
    order.payWay = 1;
    order.discount = 0;
    order.pointDeduction = 0;
    order.pointDeductionAmount = 0;
    order.createTime = "2024-06-01 09:05:07";
    order.details = std::vector<OrderGoodsInfoBean>{noCodeLine()};
    order.paidAmount = 25;
    order.balanceDeduction = 0;
    order.macNo = "ZGV2aWNl";
    order.wipeZero = 0;
    order.changes = 5;
    order.collection = 30;
    order.memberDiscount = 0;
    order.orderSource = 3;
    return order;
}

}  // namespace

TEST(OrderRecords, CashSaleOrderRequestAsTheBackEndReceivesIt)
{
    // One text comparison covers what checks on single fields could miss: the key order, the nulls
    // of unset fields, and reals written with a decimal part next to integers without one. The
    // adjacent raw strings form a single literal, each piece ending right after a comma of the
    // JSON, so nothing may be added at the joints.
    EXPECT_EQ(JsonText::dump(cashSale().toJson()),
              R"({"hqId":0,"shopId":101,"userId":7,"memberId":null,"orderType":1,"creditId":null,)"
              R"("totalPrice":25.0,"priceReduce":0.0,"payWay":1,"discount":0.0,"userName":null,)"
              R"("pointDeduction":0.0,"pointDeductionAmount":0.0,"customerPhone":null,)"
              R"("createTime":"2024-06-01 09:05:07","details":[{"commodityId":0,"picPath":null,"unit":"个",)"
              R"("buyingPrice":0.0,"totalPrice":12.5,"price":12.5,"averagePrice":12.5,"name":"无码商品",)"
              R"("count":2.0,"specification":null,"type":1,"barcode":"","discountPrice":12.5,"fold":100.0,)"
              R"("commission":0.0,"style":1,"salesmanId":null,"salesman":null,"note":null,"tastes":null,)"
              R"("batch":null,"commodityType":1,"sunId":null,"addMaterialId":"17180000000001000",)"
              R"("timesCardId":null,"consumeTimes":null,"brandId":null,"brand":null,"categoryId":null,)"
              R"("category":null,"discountType":null,"sumPrice":0.0}],"paidAmount":25.0,)"
              R"("balanceDeduction":0.0,"macNo":"ZGV2aWNl","wipeZero":0.0,"changes":5.0,"collection":30.0,)"
              R"("memberDiscount":0.0,"areaId":null,"areaName":null,"tableId":null,"deskName":null,)"
              R"("salesmanId":null,"salesman":null,"number":null,"givenBalance":null,"deskIds":null,)"
              R"("deskType":null,"preOrderId":null,"bankName":null,"bargainerId":null,"bargainerName":null,)"
              R"("orderSource":3})");
    // This counts top-level keys; details is one of them, whatever its lines hold. The number
    // matches the rows of the SettleMakeOrderParam table, so a new field has to be entered in
    // three places: in that table, in the text above and here.
    EXPECT_EQ(cashSale().toJson().size(), 38u);
}

TEST(OrderRecords, SignBillPaymentSendsPayWayZeroWithItsSigner)
{
    SettleMakeOrderParam order = cashSale();
    // payWay 0 is a code of its own. A writer that took zero for unset would send null and lose
    // the way of payment; the optional keeps the two apart.
    order.payWay = 0;
    order.creditId = 42;
    // An empty phone is not the same as none: it is written as an empty text, while the unchanged
    // cash sale writes null for this key.
    order.customerPhone = "";
    // reset takes away the 5 and 30 that cashSale filled in. Assigning 0 instead would send 0.0, a
    // stated amount, and not null.
    order.changes.reset();
    order.collection.reset();
    const Json written = order.toJson();
    EXPECT_EQ(written["payWay"], 0);
    EXPECT_EQ(written["creditId"], 42);
    EXPECT_EQ(written["customerPhone"], "");
    EXPECT_TRUE(written["changes"].is_null());
    EXPECT_TRUE(written["collection"].is_null());
}

TEST(OrderRecords, CreatedOrderAnswerReadsItsLinesAndAWholeRealPoint)
{
    // The answer mixes number forms: paidAmount arrives as the integer 25 for a real field, point
    // as the real 5.0 for an integer field. somethingNew matches no field, and 31 of the 38 keys
    // of the record are missing. None of this is an error.
    const Json answer = JsonText::parse(R"({"id":88,"orderNo":"XS20240601","payWay":1,"paidAmount":25,
        "point":5.0,"isPay":1,"orderOfflineDetail":[{"name":"可乐","count":2,"price":3.5,"type":1,"mergeCount":2}],
        "somethingNew":"ignored"})");
    const SettleOrderInfoBean order = SettleOrderInfoBean::fromJson(answer);
    // 5.0 has no fraction, so it can be stored as an integer without loss. That is the condition,
    // as the 5.5 at the end of the test shows.
    EXPECT_EQ(order.point, 5) << "a whole real is taken as the integer";
    EXPECT_EQ(order.paidAmount, 25.0);
    // The list is an optional, and the next line dereferences it. ASSERT ends the test before that
    // could happen on an empty one.
    ASSERT_TRUE(order.orderOfflineDetail);
    EXPECT_EQ((*order.orderOfflineDetail)[0].name, "可乐");
    EXPECT_FALSE(order.orderCreditDetail);
    const Json written = order.toJson();
    // The size follows from the record and not from the answer: seven known keys came in and 38 go
    // out. somethingNew was dropped on reading, so a read followed by a write does not carry
    // foreign keys along.
    EXPECT_EQ(written.size(), 38u);
    EXPECT_FALSE(written.contains("somethingNew"));

    // A copy is changed, since answer is const. The fraction is the one difference from the input
    // that was accepted above, so the exception can have no other cause; 5.5 is neither rounded
    // nor cut to 5.
    Json fractional = answer;
    fractional["point"] = 5.5;
    EXPECT_THROW(SettleOrderInfoBean::fromJson(fractional), jsonmap::JsonTypeError);
}

TEST(OrderRecords, OrderListQueryWritesPageAndSizeFirst)
{
    // The text comparison shows page and size ahead of the filters and the two unset dates sent as
    // null. orderType 0 goes out as 0, so it is a stated filter value and distinct from those
    // nulls.
    QueryOfflineOrdersParam search;
    search.page = 2;
    search.size = 20;
    search.shopId = 101;
    search.orderType = 0;
    search.orderNoOrName = "XS2024";
    EXPECT_EQ(JsonText::dump(search.toJson()),
              R"({"page":2,"size":20,"shopId":101,"orderType":0,"orderNoOrName":"XS2024","startDate":null,)"
              R"("endDate":null})");
}

TEST(OrderRecords, CodesThatArriveAsTextsStayTextsForTheirUsers)
{
    // The row keeps the code as a text, and its user chooses the conversion. stringToInt turns an
    // unreadable or missing code into 0, so a 0 from it may stand for no code at all.
    // stringToIntMaybeNull returns an empty optional in both cases and suits callers that must
    // notice the difference.
    struct Case
    {
        Json orderType;
        qint64 shownType;                   // SafeUtil::stringToInt
        std::optional<qint64> detailsType;  // SafeUtil::stringToIntMaybeNull
    };
    // The first column holds Json values, so the last row is a JSON null. A text field accepts it
    // and stays empty, and both helpers take that empty value without a check by the caller.
    const std::vector<Case> rows = {{"4", 4, 4}, {"1", 1, 1}, {"x", 0, std::nullopt}, {nullptr, 0, std::nullopt}};
    for (const Case& c : rows) {
        SCOPED_TRACE(c.orderType.dump());
        const OfflineOrderSimpleBean row =
            OfflineOrderSimpleBean::fromJson({{"orderType", c.orderType}, {"isRefund", 1}});
        EXPECT_EQ(SafeUtil::stringToInt(row.orderType), c.shownType);
        EXPECT_EQ(SafeUtil::stringToIntMaybeNull(row.orderType), c.detailsType);
    }
    // A text field refuses the number 4 and does not print it into a text. The tolerance of the
    // reader concerns number forms, such as 5.0 for an integer, and does not cross over from
    // number to text.
    EXPECT_THROW(OfflineOrderSimpleBean::fromJson({{"orderType", 4}}), jsonmap::JsonTypeError);

    // isRefund: an integer in the row, a boolean in the details.
    EXPECT_THROW(OfflineOrderSimpleBean::fromJson({{"isRefund", true}}), jsonmap::JsonTypeError);
    // No conversion takes place between 1 and true in either record: true is read here and 1
    // throws, the reverse of the row. JSON taken from one record can therefore not be passed to
    // the other for this key.
    EXPECT_EQ(OrderDetailBean::fromJson({{"isRefund", true}}).isRefund, true);
    EXPECT_THROW(OrderDetailBean::fromJson({{"isRefund", 1}}), jsonmap::JsonTypeError);

    // The sign-bill head's isPay is a text of digits.
    const std::vector<std::pair<Json, std::optional<qint64>>> heads = {{"1", 1}, {"0", 0}, {"", std::nullopt}};
    // A stated 0 and an empty text must give different results, 0 and an empty optional.
    // stringToInt would not do here, because its 0 can also mean that nothing could be read.
    for (const auto& [isPay, converted] : heads) {
        SCOPED_TRACE(isPay.dump());
        // The sign-bill answer nests twice: orderDetail holds orderBase for the head and
        // orderDetails for the lines. Json::array() spells out the empty list, as empty braces do
        // not make an array.
        const OrderDetailVO details = OrderDetailVO::fromJson(
            {{"orderDetail", {{"orderBase", {{"isPay", isPay}, {"orderType", 1}}}, {"orderDetails", Json::array()}}}});
        // The arrows follow orderDetail and orderBase without a check. That holds because the
        // input above supplies both in each round; code that reads real answers has to test them
        // first.
        EXPECT_EQ(SafeUtil::stringToIntMaybeNull(details.orderDetail->orderBase->isPay), converted);
    }
    EXPECT_THROW(OrderDetailBaseVO::fromJson({{"isPay", 1}}), jsonmap::JsonTypeError);
}

TEST(OrderRecords, OrderDetailKeepsRefundTypeAfterOrderTypeAndLineDefaults)
{
    // A record made without input is enough to see the layout, since unset fields are written too.
    // The two neighbour checks look up orderType by name, so keys added elsewhere leave them
    // intact and change just the count of 55.
    const std::vector<std::string> keys = keysOf(OrderDetailBean{}.toJson());
    ASSERT_EQ(keys.size(), 55u);
    const auto at = std::find(keys.begin(), keys.end(), "orderType");
    // If orderType were missing, find would return end, and reading at + 1 or at + 2 from there is
    // undefined. ASSERT stops the test before that.
    ASSERT_NE(at, keys.end());
    EXPECT_EQ(*(at + 1), "refundType");
    EXPECT_EQ(*(at + 2), "isRefund");

    // A line made in the program starts with presets: fold 100, updateType 1 and commodityType 1.
    // Code that builds a line gets these values without assigning them.
    const OrderInfoGoodsBean made;
    EXPECT_EQ(made.fold, 100.0);
    EXPECT_EQ(made.updateType, 1);
    EXPECT_EQ(made.commodityType, 1);

    // Reading differs from making. The input has just a name, so the three presets are cleared
    // instead of surviving as if they had been sent. Code that uses a line after reading must
    // therefore handle an empty fold and may not count on 100.
    const OrderInfoGoodsBean read = OrderInfoGoodsBean::fromJson({{"name", "可乐"}});
    EXPECT_FALSE(read.fold) << "a read overwrites the constructor's presets";
    EXPECT_FALSE(read.updateType);
    EXPECT_FALSE(read.commodityType);
    // sumPrice behaves unlike the three fields above: when it is missing from the input it is
    // written as its default 0, not as null. It also keeps its number form, so the integer 12 in
    // the next check comes back as 12, where a real field would write 12.0.
    EXPECT_EQ(JsonText::dump(read.toJson()["sumPrice"]), "0");
    EXPECT_EQ(JsonText::dump(OrderInfoGoodsBean::fromJson({{"sumPrice", 12}}).toJson()["sumPrice"]), "12");
    EXPECT_FALSE(OrderInfoGoodsBean{}.toJson().contains("isSelect"));

    // The sign-bill line follows the same rule as OrderInfoGoodsBean: reading clears fold when the
    // key is missing, although a line made without input starts at 100.
    const OrderDetailGoodsInfoVO signBillLine = OrderDetailGoodsInfoVO::fromJson({{"count", 1}});
    EXPECT_FALSE(signBillLine.fold);
    EXPECT_EQ(OrderDetailGoodsInfoVO{}.fold, 100.0);
}

namespace {

// Builds the line that the three refund requests share: one bottle at 3.5, so totalPrice,
// refundPrice and the refundAmount of the request are the same number. Members not assigned here,
// such as batch and salesmanId, have to come out as null.
RefundDetailsEntity returnedLine()
{
    RefundDetailsEntity line;
    line.unit = "瓶";
    line.refundCount = 1;
    line.totalPrice = 3.5;
    line.price = 3.5;
    line.name = "可乐";
    line.commodityId = 12;
    line.refundPrice = 3.5;
    line.type = 1;
    line.barcode = "6901234567890";
    line.discountPrice = 3.5;  // no member price: the list price
    line.fold = 100;
    line.commodityType = 1;
    line.addMaterialId = "17180000000001001";
    // sumPrice takes a jsonmap::Number and not a plain double, because the field can hold an
    // integer or a real. Made from 3.5 it is written as 3.5, while the untouched default is the
    // integer 0.
    line.sumPrice = jsonmap::Number(3.5);
    return line;
}

}  // namespace

TEST(OrderRecords, RefundRequestsOfTheThreeKindsOfReturn)
{
    // The members after the name hold what varies between the kinds of return. An empty optional
    // stands for a field that the request leaves unset and that is expected as null; the values
    // common to the three are set in the loop.
    struct Case
    {
        const char* name;
        std::optional<int64_t> refundType;
        bool isOriginalRefund;
        std::optional<int64_t> payWay;
        std::optional<int64_t> paySoft;
        std::optional<int64_t> memberId;
    };
    // isOriginalRefund does not follow from refundType: the return by goods and the take-out
    // return both have refundType 2, one with false and the other with true. payWay is given just
    // for the return by order, with 3, and memberId just for the take-out return, with 55. The
    // paySoft of -1 is a set value and not a sign for empty.
    const std::vector<Case> cases = {
        {"return by goods, in cash", 2, false, std::nullopt, std::nullopt, std::nullopt},
        {"return by order paid by stored value", 1, true, 3, 1, std::nullopt},
        {"take-out return in cash", 2, true, std::nullopt, -1, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefundSettleMakeOrderParam request;
        request.hqId = 0;
        request.shopId = 101;
        request.orderType = 1;
        request.userId = 7;
        request.originalOrderNo = "XS001";
        request.refundAmount = 3.5;
        request.refundDetails = std::vector<RefundDetailsEntity>{returnedLine()};
        request.memberDiscount = 0;
        request.isOriginalRefund = c.isOriginalRefund;
        request.paySoft = c.paySoft;
        request.memberId = c.memberId;
        request.orderSource = 3;
        request.refundType = c.refundType;
        // Assigning one optional to another copies emptiness as well, so the cases without a
        // payWay need no branch. The request is made anew in each round, so nothing is left over
        // from the case before.
        request.payWay = c.payWay;

        const Json written = request.toJson();
        // The same key list holds for the three kinds. Fields that a kind does not use still
        // appear, and so do userName, macNo and createTime, which are not set in this test. The
        // order is compared too.
        EXPECT_EQ(keysOf(written),
                  (std::vector<std::string>{"hqId",           "shopId",          "orderType",      "userId",
                                            "userName",       "originalOrderNo", "macNo",          "createTime",
                                            "refundAmount",   "refundDetails",   "memberDiscount", "isOriginalRefund",
                                            "originalAmount", "paySoft",         "memberId",       "salesmanId",
                                            "salesman",       "orderSource",     "refundType",     "payWay"}));
        // Json() is null, the expected form of an empty optional. Both branches are wrapped in
        // Json because a conditional expression needs one common type.
        EXPECT_EQ(written["refundType"], c.refundType ? Json(*c.refundType) : Json());
        EXPECT_EQ(written["isOriginalRefund"], c.isOriginalRefund);
        EXPECT_EQ(written["payWay"], c.payWay ? Json(*c.payWay) : Json());
        EXPECT_EQ(written["memberId"], c.memberId ? Json(*c.memberId) : Json());
        EXPECT_EQ(written["orderType"], 1);
        // line is a reference into written, so it is valid just as long as that object. Its 27
        // keys match the rows of the RefundDetailsEntity table, unset ones included.
        const Json& line = written["refundDetails"][0];
        EXPECT_EQ(line.size(), 27u);
        EXPECT_EQ(line["discountPrice"], line["totalPrice"]);
        EXPECT_TRUE(line["batch"].is_null());
        EXPECT_TRUE(line["salesmanId"].is_null());
        // The text shows the number form: the assigned 3.5 reaches the request as a real and is
        // not replaced by the default 0.
        EXPECT_EQ(JsonText::dump(line["sumPrice"]), "3.5");
    }

    // The take-out page keeps the line's sumPrice at its default: an integer 0.
    EXPECT_EQ(JsonText::dump(RefundDetailsEntity{}.toJson()["sumPrice"]), "0");
}
