/*
 * Pins the JSON text of the messages for the second screen and the code tables for settling an
 * order. A payload record is wrapped with its code by SubScreenMessage::of and written with
 * toText; fromText and the record's fromJson lead back. The expected strings are compared
 * character by character, so key order, nulls and the form of numbers count. The enum tests hold
 * payment modes against their two separate number codes and their names.
 */
#include "enums/settle_enum.h"
#include "models/json_mapping_impl.h"
#include "models/cashier_model.h"

#include <gtest/gtest.h>

using jsonmap::Json;

// Real fields show a decimal part even for whole values, so the point 5 is written as 5.0, while
// the integer type stays 1. Fields that were not set, such as deskNumber and imageUrl, are written
// as null and not left out.
TEST(CashierModel, CartMessageRoundTrip)
{
    ShopCartOrderInfoMessage cart;
    cart.memberPhone = "13800000000";
    cart.point = 5;
    SettleOrderGoodsInfo line;
    line.name = "可乐";
    line.price = 3.5;
    line.count = 2;
    line.totalPrice = 7;
    line.type = 1;
    cart.commodities = std::vector<SettleOrderGoodsInfo>{line};
    cart.totalAmount = 7;
    cart.cardNumber = "";

    const std::string text = SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart).toText();
    EXPECT_EQ(text, R"({"code":901,"message":{"memberPhone":"13800000000","point":5.0,"commodities":[)"
                    R"({"name":"可乐","price":3.5,"count":2.0,"totalPrice":7.0,"type":1,"imageUrl":null}],)"
                    R"("totalAmount":7.0,"deskNumber":null,"waiterName":null,"cardNumber":""}})");

    const SubScreenMessage received = SubScreenMessage::fromText(text);
    EXPECT_EQ(received.code, 901);
    const auto back = ShopCartOrderInfoMessage::fromJson(received.message);
    // The records are compared through their JSON, which covers the fields and the nulls in one
    // step.
    EXPECT_EQ(back.toJson(), cart.toJson());
}

TEST(CashierModel, SettleMessageRoundTripAndIntegersAsReals)
{
    // The sender may write a real without a decimal part, here -12 and 0. Both must be read as
    // reals, while payType stays an integer.
    const std::string text = R"({"code":902,"message":{"memberPhone":null,"point":null,"collection":null,)"
                             R"("change":null,"totalAmount":-12,"paidAmount":-12.5,"preferential":0,"payType":1,)"
                             R"("mobilePayType":null,"wtPayCodeImageUrl":null,"merchantWechatPayCodeImageUrl":null,)"
                             R"("merchantAliPayCodeImageUrl":null,"isAdShowSettleView":false}})";
    const SubScreenMessage m = SubScreenMessage::fromText(text);
    const SettleInfoMessage settle = SettleInfoMessage::fromJson(m.message);
    EXPECT_EQ(settle.totalAmount, -12.0);
    EXPECT_EQ(settle.isAdShowSettleView, false);
    EXPECT_FALSE(settle.collection.has_value());
    std::string expected = text;
    // Writing back normalises the two whole reals, so the expected text is the input with those
    // changed. The search for "-12," with its comma skips -12.5, and ":0," hits the preferential
    // value. If the input changes and a search finds nothing, replace throws.
    expected.replace(expected.find("-12,"), 4, "-12.0,");
    expected.replace(expected.find(":0,"), 3, ":0.0,");
    EXPECT_EQ(SubScreenMessage::of(902, settle).toText(), expected);
}

TEST(CashierModel, MessageWithoutPayload)
{
    // A missing message key reads as a JSON null instead of failing, and writing puts the key back
    // with an explicit null.
    const SubScreenMessage m = SubScreenMessage::fromText(R"({"code":903})");
    EXPECT_TRUE(m.message.is_null());
    EXPECT_EQ(SubScreenMessage::of(903).toText(), R"({"code":903,"message":null})");
    // A code sent as a string is refused, not converted, even when it holds digits.
    EXPECT_THROW(SubScreenMessage::fromText(R"({"code":"901"})"), jsonmap::JsonTypeError);
}

TEST(CashierModel, DialogParamsWriteTheirKeys)
{
    MobilePaySuccessDialogParam mobile;
    mobile.totalAmount = 10;
    // Zero is a value of its own and is written as 0.0, unlike balance, which is not set and
    // becomes null.
    mobile.discountAmount = 0;
    mobile.paidAmount = 10;
    EXPECT_EQ(JsonText::dump(mobile.toJson()),
              R"({"totalAmount":10.0,"discountAmount":0.0,"paidAmount":10.0,"balance":null})");
    // Keys missing from the input come back as null. The integer id keeps its form, while adSecond
    // is a real and turns from 8 into 8.0.
    EXPECT_EQ(JsonText::dump(MediaResource::fromJson(Json::parse(R"({"id":3,"adSecond":8})")).toJson()),
              R"({"id":3,"adCode":null,"type":null,"adSecond":8.0,"resouceId":null,"resUrl":null,"resouceType":null})");
}

TEST(SettleEnum, CodeTablesAndNames)
{
    struct Row
    {
        PaymentMode mode;
        const char* name;
        int64_t payWay, payType;
    };
    // The two codes are not interchangeable: they match for the first three modes but swap for the
    // last two, card being 4 and 5, signBill 5 and 4.
    const Row rows[] = {{PaymentMode::cash, "cash", 1, 1},
                        {PaymentMode::mobile, "mobile", 2, 2},
                        {PaymentMode::storedValue, "storedValue", 3, 3},
                        {PaymentMode::card, "card", 4, 5},
                        {PaymentMode::signBill, "signBill", 5, 4}};
    // Ties the table to the enum, so a new payment mode fails here until it gets a row with its
    // codes.
    ASSERT_EQ(std::size(rows), EnumUtil<PaymentMode>::count) << "a row for every payment mode";
    for (const auto& r : rows) {
        EXPECT_EQ(SettleCodes::payWay(r.mode), r.payWay) << r.name;
        EXPECT_EQ(SettleCodes::subScreenPayType(r.mode), r.payType) << r.name;
        // In JSON a payment mode travels by its name, not by either number, and must read back to
        // the same mode.
        EXPECT_EQ(jsonmap::Codec<PaymentMode>::write(r.mode), r.name);
        EXPECT_EQ(jsonmap::Codec<PaymentMode>::read(jsonmap::Json(r.name)), r.mode);
    }
    // No payment mode chosen gives the code 0, which none of the modes uses.
    EXPECT_EQ(SettleCodes::payWay(std::nullopt), 0);
    EXPECT_EQ(SettleCodes::orderRequestType(OrderType::consumeTimesCard), 10);
    EXPECT_FALSE(SettleCodes::orderRequestType(OrderType::refundByOrder));
    EXPECT_TRUE(SettleCodes::isRefund(OrderType::refundByGoods));
    EXPECT_EQ(enumName(OrderType::refundByOrder), "refundByOrder");
}
