// The order texts (type, payment state, pay way, price kind, add-on summary)
// and the conversions between an order line, a cart line, a refunded line and
// the sign-bill answer.

#include "framework/translations.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "models/amount.h"
#include "support/amount_literal.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks plain functions on fixed inputs, with no window and no back end: code-to-text lookups,
// the add-on summary, and the conversions between order lines, cart lines, refund lines and the
// sign-bill answer. The expected texts are English, so the fixture switches the shared locale
// before a test body runs and puts the former one back afterwards. The conversion tests build one
// fully filled input, convert it and compare field by field, then change single fields of that
// input to reach the edge cases.
class OrderTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The former locale has to be read before the switch. Read afterwards, it would be en_US,
        // and TearDown would restore nothing.
        previous = Translations::locale();
        Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    }
    // GoogleTest also runs this after a failed ASSERT in the body, so the English locale doesn't
    // leak into later tests of the same process.
    void TearDown() override { Translations::setLocale(previous); }

    LocaleCode previous;
};

// Left out, the two refund arguments stay empty rather than 0, which gives a line without any
// return. The summary test passes 0.0 explicitly to cover the other form.
OrderInfoGoodsBean addOnLine(const char* name, double price, double count, std::optional<double> refundCount = {},
                             std::optional<double> refundPrice = {})
{
    OrderInfoGoodsBean line;
    line.name = name;
    line.price = price;
    line.count = count;
    line.refundCount = refundCount;
    line.refundPrice = refundPrice;
    line.commodityType = 2;
    return line;
}

}  // namespace

// Every lookup is driven by a table of inputs and expected texts. EXPECT lets the loop go on after
// a mismatch, and the streamed codes tell which row failed.
TEST_F(OrderTextsTest, CodesReadAsTheirTexts)
{
    struct TypeCase
    {
        int64_t code;
        const char* text;
    };
    // Codes 9 and 10 read the same as 1. A code without a text, be it a gap such as 5 or 7 or
    // outside the range such as -1 or 11, gives an empty string and not a fallback word.
    for (const TypeCase& c : std::vector<TypeCase>{{1, "Offline sales"},
                                                   {2, "Offline returns"},
                                                   {3, "Member recharge"},
                                                   {4, "Signing sales"},
                                                   {8, "Self service cashier"},
                                                   {9, "Offline sales"},
                                                   {10, "Offline sales"},
                                                   {0, ""},
                                                   {5, ""},
                                                   {7, ""},
                                                   {-1, ""},
                                                   {11, ""}}) {
        EXPECT_EQ(OrderCommonHandler::getOrderType(c.code), QString::fromUtf8(c.text)) << c.code;
    }

    struct StatusCase
    {
        bool returnOrder;
        std::optional<int64_t> isPay;
        const char* text;
    };
    // The same paid code reads differently by the flag: 1 is "Refunded" on a return and "Paid" on
    // a sale. An unknown code or a missing one leaves the text empty.
    for (const StatusCase& c : std::vector<StatusCase>{{true, 1, "Refunded"},
                                                       {true, 0, "Unreimbursed"},
                                                       {false, 1, "Paid"},
                                                       {false, 0, "Unpaid"},
                                                       {true, 2, ""},
                                                       {false, std::nullopt, ""}}) {
        // The -9 stands for a missing value in the failure message only. No row uses it as a real
        // code, so the two can't be confused; the pay way and price kind checks below do the same.
        EXPECT_EQ(OrderCommonHandler::getOrderStatus(c.returnOrder, c.isPay), QString::fromUtf8(c.text))
            << c.returnOrder << " " << c.isPay.value_or(-9);
    }

    struct PayCase
    {
        std::optional<int64_t> payWay;
        std::optional<int64_t> paySoft;
        bool settle;
        const char* text;
    };
    // The second code matters for pay way 2 and is ignored for 1, where 5 still gives plain cash.
    // Within pay way 2, 0 and 1 name the wallet and 5 names none. When it is missing, the settle
    // flag decides: true gives the plain text, false the "(personal)" one. Pay ways 10 and 11 lie
    // between known codes yet have no text.
    for (const PayCase& c : std::vector<PayCase>{{1, 5, false, "Cash payment"},
                                                 {2, 0, false, "Mobile payment (WeChat)"},
                                                 {2, 1, false, "Mobile payment (Alipay)"},
                                                 {2, 5, false, "Mobile payment"},
                                                 {2, 5, true, "Mobile payment"},
                                                 {2, std::nullopt, true, "Mobile payment"},
                                                 {2, std::nullopt, false, "Mobile payment (personal)"},
                                                 {3, std::nullopt, false, "Stored value payment"},
                                                 {4, std::nullopt, false, "Card payment"},
                                                 {5, std::nullopt, false, "Sign and Pay"},
                                                 {9, std::nullopt, false, "Face to face payment (WeChat)"},
                                                 {12, std::nullopt, false, "Face brushing payment (Alipay)"},
                                                 {10, std::nullopt, false, ""},
                                                 {11, std::nullopt, false, ""},
                                                 {std::nullopt, std::nullopt, false, ""}}) {
        EXPECT_EQ(OrderCommonHandler::getPayWay(c.payWay, c.paySoft, c.settle), QString::fromUtf8(c.text))
            << c.payWay.value_or(-9) << "/" << c.paySoft.value_or(-9) << "/" << c.settle;
    }

    struct KindCase
    {
        std::optional<int64_t> code;
        const char* text;
    };
    // A missing kind and an unknown one, here 5, both give an empty text, so a caller can't tell
    // them apart by the result.
    for (const KindCase& c : std::vector<KindCase>{{std::nullopt, ""},
                                                   {1, "Promotional price"},
                                                   {2, "Membership price"},
                                                   {3, "bargaining"},
                                                   {4, "Gifts"},
                                                   {5, ""}}) {
        EXPECT_EQ(OrderCommonHandler::getDiscountTypeString(c.code), QString::fromUtf8(c.text)) << c.code.value_or(-9);
    }
}

TEST_F(OrderTextsTest, TheAddOnSummaryNamesQuantityAndAmountOfEachAddOn)
{
    // No list and an empty list both give no value at all, which is different from an empty
    // string.
    EXPECT_EQ(OrderCommonHandler::formatChargingRelationGoodsString(std::nullopt), std::nullopt);
    EXPECT_EQ(OrderCommonHandler::formatChargingRelationGoodsString(std::vector<OrderInfoGoodsBean>{}), std::nullopt);

    struct Case
    {
        const char* about;
        std::vector<OrderInfoGoodsBean> addOns;
        const char* text;
    };
    // The amount comes from the unrounded quantity: 2.5 teas at 2 show as x3 but cost 5, not 6.
    // Each entry ends with two spaces, the last one too, so the expected texts keep them. In the
    // last case the refund price 1.8 is set but ignored, because the refund count is 0: the sold 3
    // at 2 give 6.
    const std::vector<Case> cases{
        {"two add-ons, amounts without trailing zeros",
         {addOnLine("Egg", 1.75, 2), addOnLine("Beef", 3, 1)},
         "Eggx2 (3.5element)  Beefx1 (3element)  "},
        {"half a piece rounds to 1, two and a half to 3",
         {addOnLine("Rice", 1, 0.5), addOnLine("Tea", 2, 2.5)},
         "Ricex1 (0.5element)  Teax3 (5element)  "},
        {"returned before: the returned quantity and amount",
         {addOnLine("Egg", 2, 3, 1.0, 1.8)},
         "Eggx1 (1.8element)  "},
        {"a refund count of 0 is no return", {addOnLine("Egg", 2, 3, 0.0, 1.8)}, "Eggx3 (6element)  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        EXPECT_EQ(OrderCommonHandler::formatChargingRelationGoodsString(c.addOns), QString::fromUtf8(c.text));
    }
}

TEST_F(OrderTextsTest, AnOrderLineBecomesACartLineAndComesBackAsTheSameRefundedLine)
{
    // The four prices all differ, so a conversion that mixes up two of them fails below: 20
    // becomes the original price, 18 the selling price, 16.74 the refund price and 9 the buying
    // price.
    OrderInfoGoodsBean line;
    line.commodityId = 3001;
    line.name = "Noodles";
    line.totalPrice = 20.0;
    line.price = 18.0;
    line.averagePrice = 16.74;
    line.buyingPrice = 9.0;
    line.type = 2;
    line.unit = "kg";
    line.specification = "large";
    line.barcode = "6900001";
    line.picPath = "https://img.example/n.png";
    line.count = 1.5;
    line.fold = std::nullopt;
    line.commission = 0.5;
    line.style = 2;
    line.note = "no coriander";
    // The middle entry is deliberately not a number. It turns into 0 and keeps its place, so the
    // way back yields "1,0,3" and not the text given here.
    line.tastes = "1,x,3";
    line.commodityType = 1;
    line.sunId = R"([{"commodityId":3101,"commodityNumber":2.0,"addMaterialId":"a1","id":1}])";
    line.addMaterialId = "m1";
    line.timesCardId = 4;
    line.discountType = 2;

    const GoodsBean goods = OrderInfoConvert::convertOrderInfoGoodsBean2GoodsBean(line);
    EXPECT_EQ(goods.id, 3001);
    EXPECT_EQ(goods.originalSellPrice, 20_amt);
    EXPECT_EQ(goods.sellPrice, 18_amt);
    EXPECT_EQ(goods.refundPrice, 16.74_amt);
    EXPECT_EQ(goods.buyPrice, 9_amt);
    EXPECT_EQ(goods.number, 1.5_amt);
    EXPECT_EQ(goods.spec, "large");
    EXPECT_EQ(goods.resUrl, "https://img.example/n.png");
    EXPECT_EQ(goods.memberDiscount, 100_amt) << "no fold: the full rate";
    EXPECT_EQ(goods.remark, "no coriander");
    EXPECT_EQ(goods.tastes, (std::vector<int64_t>{1, 0, 3}));
    EXPECT_EQ(goods.commodityExtraType, 1);
    // The && tests the optional before its size is read, and ASSERT stops the test here, so
    // front() below is never called on a missing or empty list.
    ASSERT_TRUE(goods.chargingRelationItems && goods.chargingRelationItems->size() == 1);
    EXPECT_EQ(goods.chargingRelationItems->front().addMaterialId, "a1");
    EXPECT_EQ(goods.timesCardId, 4);
    EXPECT_EQ(goods.goodsDiscountType, 2);
    EXPECT_EQ(goods.sumPrice, jsonmap::Number(0)) << "set by the return page";

    // Back to the refund request: the relations, tastes and line kind it was sold with.
    GoodsBean returned = goods;
    // The conversion left the sum at 0, so the test fills it in on a copy before converting back,
    // as the page would. Going through decimal text avoids building the amount from a binary
    // double.
    returned.sumPrice = Amount::fromText(QStringLiteral("16.74")).toNumber();
    const RefundDetailsEntity entity = OrderInfoConvert::convertGoodsBean2RefundDetailsEntity(returned);
    // This compares text, not parsed JSON: the key order and the "2.0" with its decimal must
    // survive the way through the relation items.
    EXPECT_EQ(entity.sunId, R"([{"commodityId":3101,"commodityNumber":2.0,"addMaterialId":"a1","id":1}])");
    EXPECT_EQ(entity.tastes, "1,0,3");
    EXPECT_EQ(entity.commodityType, 1);
    EXPECT_EQ(entity.refundPrice, 16.74);
    EXPECT_EQ(entity.refundCount, 1.5);
    // The result is the 20 that came in as the line's totalPrice, not the 18 of its price.
    EXPECT_EQ(entity.discountPrice, 20.0) << "no member price: the list price";

    // With a fold, the cart line takes it as the member rate.
    line.fold = 88.0;
    EXPECT_EQ(OrderInfoConvert::convertOrderInfoGoodsBean2GoodsBean(line).memberDiscount, 88_amt);
}

TEST_F(OrderTextsTest, TheSignBillAnswerBecomesAnOrderOnlyWithHeadAndLines)
{
    // The paid state is sent as the text "0" while the other codes are numbers, so the conversion
    // has to parse it. The fields expected to be dropped are filled in here as well; otherwise
    // their absence below would prove nothing.
    const jsonmap::Json answer = jsonmap::Json::parse(R"({
        "orderDetail": {
            "orderBase": {"orderType": 4, "signatureClerk": "Zhang", "orderNo": "QD1", "isPay": "0",
                          "totalPrice": 60.0, "priceReduce": 1.0, "payWay": 5, "discount": 2.0, "shopName": "S",
                          "userId": 9, "point": 3.0, "preferential": 4.0, "originalOrderNo": "X",
                          "createTime": "2026-03-04 12:20:00", "givenBalance": 5.0, "paidAmount": 57.0,
                          "memberDiscount": 0.5, "wipeZero": 0.5, "customerPhone": "13800000501",
                          "bargainerId": 3, "bargainerName": "Zhao"},
            "orderDetails": [{"name": "Set A", "specification": "std", "count": 2.0, "totalPrice": 32.0,
                              "price": 30.0, "commodityId": 3005, "refundCount": 1.0, "averagePrice": 28.0,
                              "refundPrice": 27.0, "isRefunded": true, "tastes": "1", "sunId": "[]",
                              "addMaterialId": "m9", "commodityType": 1, "reason": "late"}]
        },
        "username": "Lin"})");
    const std::optional<OrderDetailBean> order =
        OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(OrderDetailVO::fromJson(answer));
    // Stops the test when no order came back, since the lines below dereference the optional.
    ASSERT_TRUE(order);
    EXPECT_EQ(order->orderNo, "QD1");
    EXPECT_EQ(order->isPay, 0);
    EXPECT_EQ(order->orderType, 4);
    EXPECT_EQ(order->payWay, 5);
    EXPECT_EQ(order->pointDeductionAmount, 0.5) << "the head's member deduction";
    // The name comes from signatureClerk in the head, not from the username "Lin" beside the order
    // detail.
    EXPECT_EQ(order->signBillPerson, "Zhang");
    EXPECT_EQ(order->bargainerName, "Zhao");
    EXPECT_FALSE(order->originalOrderNo) << "not copied";
    EXPECT_FALSE(order->givenBalance) << "not copied";
    EXPECT_FALSE(order->point) << "not copied";
    ASSERT_TRUE(order->orderOfflineDetail && order->orderOfflineDetail->size() == 1);
    const OrderInfoGoodsBean& line = order->orderOfflineDetail->front();
    EXPECT_EQ(line.name, "Set A");
    EXPECT_EQ(line.price, 30.0);
    EXPECT_EQ(line.addMaterialId, "m9");
    EXPECT_EQ(line.reason, "late");
    // The answer holds a refund count of 1 and an average price of 28 for this line, so empty
    // fields here mean the conversion left them out.
    EXPECT_FALSE(line.refundCount) << "not copied";
    EXPECT_FALSE(line.averagePrice) << "not copied";
    EXPECT_EQ(line.sumPrice, jsonmap::Number(0));

    // Unreadable paid state: missing. No head, no lines or no detail: no order.
    jsonmap::Json odd = answer;
    odd["orderDetail"]["orderBase"]["isPay"] = "paid";
    // Only the field is lost: the order itself is still made, which is why its member can be read
    // directly.
    EXPECT_FALSE(OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(OrderDetailVO::fromJson(odd))->isPay);
    // Each pass starts from a fresh copy of the full answer, so one missing part alone is shown to
    // be enough for no order.
    for (const char* removed : {"orderBase", "orderDetails"}) {
        jsonmap::Json missing = answer;
        missing["orderDetail"].erase(removed);
        EXPECT_FALSE(OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(OrderDetailVO::fromJson(missing)))
            << removed;
    }
    // A list that is present but empty counts the same as a missing one.
    jsonmap::Json empty = answer;
    empty["orderDetail"]["orderDetails"] = jsonmap::Json::array();
    EXPECT_FALSE(OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(OrderDetailVO::fromJson(empty)));
    // With an empty object even orderDetail is absent. Parsing must get through that, and the
    // conversion then returns no order.
    EXPECT_FALSE(
        OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(OrderDetailVO::fromJson(jsonmap::Json::object())));
}
