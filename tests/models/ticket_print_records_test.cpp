/*
 * Checks how the printed-ticket records turn into JSON and back. A table per record fixes its keys
 * and their kinds, and the tests after it cover what a table cannot show: unset fields written as
 * null, key order, add-on lines nested inside goods lines, deep copies and whole numbers sent as
 * reals. Most of the tests fill in a few fields or parse a small object, then inspect the record
 * or the JSON written from it. They share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "enums/ticket_kind_codes.h"
#include "models/record_table_check.h"
#include "models/ticket_print_param.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

namespace {

// Fills in two of the line's fifteen keys and leaves the rest unset, which lets the receipt test
// see nulls next to real values. The number is passed as ready-made text, such as "2.00", because
// the record holds quantities and prices as text and not as numbers.
TicketPrintGoodsInfoBean goodsLine(const char* name, const char* number)
{
    TicketPrintGoodsInfoBean line;
    line.goodsName = name;
    line.number = number;
    return line;
}

}  // namespace

// Seven of the eight tables open with the same six keys, shopName to isOpenBox, with the same
// kinds, so a change to that common part touches seven tables. The goods line at the end is the
// exception and starts with its own serialNumber.
TEST(TicketPrintRecords, KeyTables)
{
    // Key names are literal, recevieAmount, payTpye and modityStatus included, so renaming one in
    // a record means renaming it here. The same key can have another kind in another record:
    // orderType, orderRemark and takeMealsNumber are texts in TicketPrintParam but K::Any in
    // RestandPrintParam and KitchenTicketParam. Amounts are mostly texts, with K::Any for
    // pointDeductionAmount and takeOutPaidAmount. In the goods line, chargingData is a single
    // record, whereas goodsBeans and commodities are lists of records.
    recordcheck::checkAll({
        table<TicketPrintBaseParam>("TicketPrintBaseParam", {{"shopName", K::Text},
                                                             {"cashierName", K::Text},
                                                             {"headerAdContent", K::Text},
                                                             {"footerAdContent", K::Text},
                                                             {"printCount", K::Any},
                                                             {"isOpenBox", K::Bool}}),
        table<TicketPrintParam>("TicketPrintParam", {{"shopName", K::Text},
                                                     {"cashierName", K::Text},
                                                     {"headerAdContent", K::Text},
                                                     {"footerAdContent", K::Text},
                                                     {"printCount", K::Any},
                                                     {"isOpenBox", K::Bool},
                                                     {"orderNo", K::Text},
                                                     {"settleDate", K::Text},
                                                     {"settleType", K::Text},
                                                     {"deskNumber", K::Text},
                                                     {"number", K::Text},
                                                     {"shouldReceiveAmount", K::Text},
                                                     {"preferentialAmount", K::Text},
                                                     {"actualReceiveAmount", K::Text},
                                                     {"recevieAmount", K::Text},
                                                     {"changeAmount", K::Text},
                                                     {"pointDeductionAmount", K::Any},
                                                     {"memberPhone", K::Text},
                                                     {"memberGetPoint", K::Text},
                                                     {"memberDeductionPoint", K::Text},
                                                     {"memberPointBalance", K::Text},
                                                     {"memberStoreValueBalance", K::Text},
                                                     {"signBillPerson", K::Text},
                                                     {"sendAmount", K::Text},
                                                     {"packAmount", K::Text},
                                                     {"receiverName", K::Text},
                                                     {"receiverPhone", K::Text},
                                                     {"receiverAddress", K::Text},
                                                     {"isTakeOutOrder", K::Bool},
                                                     {"orderRemark", K::Text},
                                                     {"dinnerType", K::Int},
                                                     {"sendType", K::Int},
                                                     {"pickUpDate", K::Text},
                                                     {"reserveMobile", K::Text},
                                                     {"orderType", K::Text},
                                                     {"takeMealsNumber", K::Text},
                                                     {"goodsBeans", K::RecordList}}),
        table<RestandPrintParam>("RestandPrintParam", {{"shopName", K::Text},
                                                       {"cashierName", K::Text},
                                                       {"headerAdContent", K::Text},
                                                       {"footerAdContent", K::Text},
                                                       {"printCount", K::Any},
                                                       {"isOpenBox", K::Bool},
                                                       {"orderNo", K::Text},
                                                       {"settleDate", K::Text},
                                                       {"printerName", K::Any},
                                                       {"deskNumber", K::Text},
                                                       {"number", K::Text},
                                                       {"type", K::Int},
                                                       {"orderType", K::Any},
                                                       {"orderRemark", K::Any},
                                                       {"dinnerType", K::Int},
                                                       {"commodities", K::RecordList},
                                                       {"refundReason", K::Text},
                                                       {"isNeedPrint", K::Bool},
                                                       {"takeMealsNumber", K::Any},
                                                       {"shouldReceiveAmount", K::Text},
                                                       {"preferentialAmount", K::Text},
                                                       {"actualReceiveAmount", K::Text}}),
        table<KitchenTicketParam>("KitchenTicketParam", {{"shopName", K::Text},
                                                         {"cashierName", K::Text},
                                                         {"headerAdContent", K::Text},
                                                         {"footerAdContent", K::Text},
                                                         {"printCount", K::Any},
                                                         {"isOpenBox", K::Bool},
                                                         {"orderNo", K::Text},
                                                         {"settleDate", K::Text},
                                                         {"printerName", K::Any},
                                                         {"deskNumber", K::Text},
                                                         {"number", K::Text},
                                                         {"type", K::Int},
                                                         {"orderType", K::Any},
                                                         {"orderRemark", K::Any},
                                                         {"dinnerType", K::Int},
                                                         {"commodities", K::RecordList},
                                                         {"refundReason", K::Text},
                                                         {"isNeedPrint", K::Bool},
                                                         {"takeMealsNumber", K::Any}}),
        table<RefundOrderTicketPrintParam>("RefundOrderTicketPrintParam", {{"shopName", K::Text},
                                                                           {"cashierName", K::Text},
                                                                           {"headerAdContent", K::Text},
                                                                           {"footerAdContent", K::Text},
                                                                           {"printCount", K::Any},
                                                                           {"isOpenBox", K::Bool},
                                                                           {"orderNo", K::Text},
                                                                           {"settleDate", K::Text},
                                                                           {"commodities", K::RecordList},
                                                                           {"backAmount", K::Text},
                                                                           {"sendAmount", K::Text},
                                                                           {"isTakeOutOrder", K::Bool}}),
        table<MemberRechargeTicketPrintParam>("MemberRechargeTicketPrintParam", {{"shopName", K::Text},
                                                                                 {"cashierName", K::Text},
                                                                                 {"headerAdContent", K::Text},
                                                                                 {"footerAdContent", K::Text},
                                                                                 {"printCount", K::Any},
                                                                                 {"isOpenBox", K::Bool},
                                                                                 {"orderNo", K::Text},
                                                                                 {"settleDate", K::Text},
                                                                                 {"memberPhone", K::Text},
                                                                                 {"rechargeAmount", K::Text},
                                                                                 {"giveAmount", K::Text},
                                                                                 {"storedValueTatalAmount", K::Text},
                                                                                 {"payTpye", K::Text}}),
        table<HandOverTicketPrintParam>("HandOverTicketPrintParam", {{"shopName", K::Text},
                                                                     {"cashierName", K::Text},
                                                                     {"headerAdContent", K::Text},
                                                                     {"footerAdContent", K::Text},
                                                                     {"printCount", K::Any},
                                                                     {"isOpenBox", K::Bool},
                                                                     {"orderNumber", K::Text},
                                                                     {"orderTotalAmount", K::Text},
                                                                     {"returnOrderNumber", K::Text},
                                                                     {"returnOrderTotalAmount", K::Text},
                                                                     {"realReceiveAmount", K::Text},
                                                                     {"preferentialAmount", K::Text},
                                                                     {"cashPayAmount", K::Text},
                                                                     {"cashSaleAmount", K::Text},
                                                                     {"mobilePayAmount", K::Text},
                                                                     {"mobileSaleAmount", K::Text},
                                                                     {"mobilePayOfficialAmount", K::Text},
                                                                     {"mobilePayPersonalAmount", K::Text},
                                                                     {"cardPayAmount", K::Text},
                                                                     {"storedValuePayAmount", K::Text},
                                                                     {"signBillPayAmount", K::Text},
                                                                     {"rechargeCount", K::Text},
                                                                     {"rechargeTotalAmount", K::Text},
                                                                     {"rechargeAmount", K::Text},
                                                                     {"rechargePreferentialAmount", K::Text},
                                                                     {"rechargeGiveAmount", K::Text},
                                                                     {"rechargeCaseAmount", K::Text},
                                                                     {"rechargePhoneAmount", K::Text},
                                                                     {"goToWorkTime", K::Text},
                                                                     {"handOverTime", K::Text},
                                                                     {"thanksText", K::Any},
                                                                     {"reserveAmount", K::Text},
                                                                     {"phoneWeChatPayAmount", K::Text},
                                                                     {"phoneAliPayAmount", K::Text},
                                                                     {"faceWeChatPayAmount", K::Text},
                                                                     {"faceAliPayAmount", K::Text},
                                                                     {"takeOutPaidAmount", K::Any},
                                                                     {"timesCardBuyAmount", K::Text},
                                                                     {"timesCardNumber", K::Text},
                                                                     {"timesCardPreferentialAmount", K::Text},
                                                                     {"timesCardPaidAmount", K::Text}}),
        table<TicketPrintGoodsInfoBean>("TicketPrintGoodsInfoBean", {{"serialNumber", K::Text},
                                                                     {"goodsId", K::Int},
                                                                     {"categoryId", K::Int},
                                                                     {"goodsName", K::Text},
                                                                     {"number", K::Text},
                                                                     {"price", K::Text},
                                                                     {"totalAmount", K::Text},
                                                                     {"memberFold", K::Text},
                                                                     {"memberDiscountAmount", K::Text},
                                                                     {"taste", K::Text},
                                                                     {"charging", K::Text},
                                                                     {"chargingData", K::Record},
                                                                     {"modityStatus", K::Int},
                                                                     {"commodityType", K::Int},
                                                                     {"spec", K::Text}}),
    });
}

// Sets three fields of the receipt and leaves the others alone, to show that an unset field keeps
// its key and is written as null. That holds for a text (deskNumber), an integer (dinnerType) and
// a key of any kind (printCount).
TEST(TicketPrintRecords, ReceiptWithoutTableWritesDeskAndDiningAsNull)
{
    TicketPrintParam receipt;
    receipt.shopName = "一号店";
    receipt.orderNo = "S001";
    // The list takes a whole vector at once; until it is assigned, the receipt has no goods list
    // at all. The single line in it has a name and a number and nothing else.
    receipt.goodsBeans = std::vector<TicketPrintGoodsInfoBean>{goodsLine("可乐", "2.00")};
    const Json written = receipt.toJson();
    EXPECT_TRUE(written["deskNumber"].is_null());
    EXPECT_TRUE(written["dinnerType"].is_null());
    EXPECT_TRUE(written["printCount"].is_null());
    // The shared ticket keys come before the receipt's own, so the first key written is shopName
    // although orderNo and goodsBeans were set as well.
    EXPECT_EQ(written.begin().key(), "shopName");
    // The goods lines go out as objects inside the text, Chinese as itself.
    const std::string text = JsonText::dump(written);
    EXPECT_NE(text.find(R"("goodsBeans":[{"serialNumber":null,"goodsId":null,"categoryId":null,"goodsName":"可乐")"),
              std::string::npos)
        << text;
}

// A goods line can hold another goods line in chargingData, and that one can hold a third.
// Reading, writing and copying all have to follow the chain down to the line that has none.
TEST(TicketPrintRecords, AddOnSummaryLinesReadAtEveryLevel)
{
    // A brace list of key and value pairs becomes an object, so the innermost {{"goodsName",
    // "再加"}} is an object with one key. The result is a chain of three lines: 主 holds 加料, which
    // holds 再加.
    const Json twoLevels = {{"goodsName", "主"},
                            {"chargingData", {{"goodsName", "加料"}, {"chargingData", {{"goodsName", "再加"}}}}}};
    const auto line = TicketPrintGoodsInfoBean::fromJson(twoLevels);
    // These two assertions stop the test before the dereferences below if either nested line was
    // not read.
    ASSERT_TRUE(line.chargingData);
    ASSERT_TRUE(line.chargingData->chargingData);
    EXPECT_EQ(line.chargingData->chargingData->goodsName, "再加");
    // The chain ends where the key is missing: the third line has no chargingData, and reading it
    // leaves the field empty instead of creating a blank line.
    EXPECT_FALSE(line.chargingData->chargingData->chargingData);
    // Writing takes the same path as reading, so the innermost name is found again under two
    // chargingData keys.
    EXPECT_EQ(line.toJson()["chargingData"]["chargingData"]["goodsName"], "再加");

    // An explicit null is accepted and has the same effect as leaving the key out: no nested line.
    EXPECT_FALSE(TicketPrintGoodsInfoBean::fromJson({{"chargingData", nullptr}}).chargingData);
    // The wrong value sits two levels down, where goodsId is the text "7" instead of an integer.
    // The error passes up through both outer lines, so the caller gets an exception and no partly
    // read line.
    EXPECT_THROW(TicketPrintGoodsInfoBean::fromJson({{"chargingData", {{"chargingData", {{"goodsId", "7"}}}}}}),
                 jsonmap::JsonTypeError);

    // A copy is deep: changing it leaves the line it came from alone.
    TicketPrintGoodsInfoBean copy = line;
    // The name is changed one level down, on the nested line, because that is where copies could
    // end up sharing data. If copy and line pointed to the same nested line, the original would
    // now read 改 as well.
    copy.chargingData->goodsName = "改";
    EXPECT_EQ(line.chargingData->goodsName, "加料");
}

// The three inputs mark out what an integer key accepts. 3.5 throws, since it is neither rounded
// nor cut to 3, while 3 and 3.0 both give 3. A value that arrives as a real is thus judged by
// whether it is whole, not by how it was spelled.
TEST(TicketPrintRecords, CategoryIdTakesOnlyWholeNumbers)
{
    EXPECT_THROW(TicketPrintGoodsInfoBean::fromJson({{"categoryId", 3.5}}), jsonmap::JsonTypeError);
    EXPECT_EQ(TicketPrintGoodsInfoBean::fromJson({{"categoryId", 3}}).categoryId, 3);
    // Reals with a whole value are taken as integers throughout the mapping layer.
    EXPECT_EQ(TicketPrintGoodsInfoBean::fromJson({{"categoryId", 3.0}}).categoryId, 3);
}

// The front ticket has the kitchen ticket's 19 keys in the same order, followed by three amounts
// of its own: shouldReceiveAmount, preferentialAmount and actualReceiveAmount. A key added to one
// ticket among the first 19 has to go into the other at the same place, or this test fails.
TEST(TicketPrintRecords, KitchenAndFrontTicketsShareTheirFirstKeys)
{
    KitchenTicketParam kitchen;
    // The two tickets get different kinds on purpose of the comparison: keys and their order must
    // agree even where the values do not.
    kitchen.type = TicketKind::returnedDishes;
    kitchen.refundReason = "";
    kitchen.isNeedPrint = true;
    RestandPrintParam front;
    front.type = TicketKind::preBill;
    front.shouldReceiveAmount = "12.00";
    const Json k = kitchen.toJson();
    const Json f = front.toJson();
    // Both sizes are asserted before the loop, which is bounded by the kitchen ticket alone. With
    // fewer keys in the front ticket, its iterator would run past the end; with 22 against 19 it
    // stops three short of it.
    ASSERT_EQ(k.size(), 19u);
    ASSERT_EQ(f.size(), 22u);
    auto fi = f.begin();
    // Moves through both objects in step and compares keys by position, so the same keys in
    // another order would fail as well. Values are left out of the comparison.
    for (auto ki = k.begin(); ki != k.end(); ++ki, ++fi) EXPECT_EQ(ki.key(), fi.key());
    // The kind goes out as its integer code, 3 for returnedDishes, so renumbering that constant
    // changes the JSON and shows up here.
    EXPECT_EQ(k["type"], 3);
    // A text that has been assigned is written as it stands, in contrast to the null of an unset
    // field.
    EXPECT_EQ(k["refundReason"], "");
    // This key is the 20th of the front ticket, the first one after the shared part, so the loop
    // above does not reach it.
    EXPECT_EQ(f["shouldReceiveAmount"], "12.00");
}
