// The take-out vocabulary: status and pay-way texts, the count-down, the
// status filter with and without pick-up, the grouping of add-on lines under
// their main lines and the goods discount.
#include "take_out_fixture.h"

#include "framework/translations.h"
#include "routes/takeout/datasource/take_out_order_type_datasource.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "support/amount_literal.h"

#include <optional>

namespace {

// Reduces the entries to their codes in the order given, so a comparison checks order and
// membership together while leaving the translated names out.
std::vector<int64_t> codesOf(const std::vector<TakeOutOrderStatus>& entries)
{
    std::vector<int64_t> codes;
    for (const TakeOutOrderStatus& entry : entries) codes.push_back(entry.code);
    return codes;
}

TEST(TakeOutCommonHandlerTest, StatusTextsDifferBetweenTheListAndTheDetails)
{
    struct Row
    {
        // Empty stands for an order that carries no status at all, which is a case of its own
        // beside the unknown code 9.
        std::optional<int64_t> code;
        const char* listKey;
        const char* detailsKey;  // "": empty text
    };
    // Codes 1 and 9 show where the two lookups part. The list gives both the same fallback text,
    // while the details have a text of their own for 1 and an empty one for 9. Code 0 has a text
    // in the list only.
    const Row rows[] = {
        {0, "str_quanbudingdan", ""},
        {1, "str_weizhizhuangtai", "str_daifukuan"},
        {2, "str_daijiedan", "str_daijiedan"},
        {3, "str_cswjd", "str_cswjd"},
        {7, "str_tuikuanchenggong", "str_tuikuanchenggong"},
        {9, "str_weizhizhuangtai", ""},
        {10, "str_daiquhuo", "str_daiquhuo"},
        {std::nullopt, "str_weizhizhuangtai", ""},
    };
    for (const Row& row : rows) {
        // An empty key must not reach trKey, since the expected result is an empty string and not
        // a translation. QString() compares equal to any other empty QString.
        const QString details = *row.detailsKey ? trKey(QString::fromLatin1(row.detailsKey)) : QString();
        EXPECT_EQ(TakeOutOrderTypeDatasource::findStatusNameByCode(row.code), trKey(QString::fromLatin1(row.listKey)))
            << row.code.value_or(-99);
        // The -99 only labels a row without a code in the failure message; the lookup itself gets
        // the empty optional.
        EXPECT_EQ(TakeOutOrderCommonHandler::getOrderStatus(row.code), details) << row.code.value_or(-99);
    }
    // The full list leaves out 1 and has 10 at its end. The filter offered to the cashier, tested
    // further down, puts 10 between 4 and 5, so the two orders must not be mixed up.
    EXPECT_EQ(codesOf(TakeOutOrderTypeDatasource::getOrderAllStatus()),
              (std::vector<int64_t>{0, 2, 3, 4, 5, 6, 7, 8, 10}));
}

TEST(TakeOutCommonHandlerTest, PayWaysCountDownsAndRefundOrders)
{
    EXPECT_EQ(TakeOutOrderCommonHandler::getTakeOutPayWay(0), trKey(QStringLiteral("str_weixinzhifu")));
    EXPECT_EQ(TakeOutOrderCommonHandler::getTakeOutPayWay(1), trKey(QStringLiteral("str_yuezhifu")));
    // The key -1 is a valid pay way with its own text, so a negative value must not be treated as
    // missing. The unlisted 2 and the empty optional both give an empty text.
    EXPECT_EQ(TakeOutOrderCommonHandler::getTakeOutPayWay(-1), trKey(QStringLiteral("str_xianjinzhifu")));
    EXPECT_EQ(TakeOutOrderCommonHandler::getTakeOutPayWay(2), QString());
    EXPECT_EQ(TakeOutOrderCommonHandler::getTakeOutPayWay(std::nullopt), QString());

    struct Timer
    {
        int64_t ms;
        const char* text;
    };
    // 3'725'000 ms are 3725 s, that is 3600 + 2 x 60 + 5, hence 01:02:05. 59'999 ms show 59 s
    // because the part second is cut off, not rounded. 360'000'000 ms are 100 hours, which neither
    // wrap into days nor lose a digit, and a time already past stays at zero.
    for (const Timer& row :
         {Timer{0, "left 00:00:00"}, Timer{3'725'000, "left 01:02:05"}, Timer{59'999, "left 00:00:59"},
          Timer{360'000'000, "left 100:00:00"}, Timer{-5'000, "left 00:00:00"}})
        EXPECT_EQ(TakeOutOrderCommonHandler::getOrderTimerStr(QStringLiteral("left"), row.ms),
                  QString::fromUtf8(row.text))
            << row.ms;

    struct Refund
    {
        std::optional<int64_t> status;
        std::optional<std::string> original;
        bool refund;
    };
    // Both conditions have to hold: a status of 6, 7 or 8 and an original that is not empty.
    // Status 7 with "" fails on the second, status 5 with "A1" on the first.
    for (const Refund& row :
         {Refund{6, "A1", true}, Refund{7, "A1", true}, Refund{8, "A1", true}, Refund{7, "", false},
          Refund{7, std::nullopt, false}, Refund{5, "A1", false}, Refund{std::nullopt, "A1", false}})
        EXPECT_EQ(TakeOutOrderCommonHandler::isRefundOrder(row.status, row.original), row.refund)
            << row.status.value_or(-1) << " " << row.original.value_or("<none>");
}

TEST(TakeOutCommonHandlerTest, AddOnLinesAreGroupedUnderTheirMainLinesAndLeaveTheList)
{
    // The value of sunId is itself JSON text inside a string and names the add-on ids 11 and 12. B
    // points to 11 and so belongs to A, C points to 99, which no main line names, and D has an
    // empty sunId.
    TakeOutOrderDetailModel order = TakeOutOrderDetailModel::fromJson(nlohmann::ordered_json::parse(R"({
      "takeOutFoodOrderCommodityInfoVOS": [
        {"id": 1, "commodityName": "A", "commodityType": 1, "sunId": "[{\"id\":11},{\"id\":12}]", "count": 1,
         "price": 10, "totalPrice": 11},
        {"id": 2, "commodityName": "B", "commodityType": 2, "addMaterialId": "11", "count": 1, "price": 2,
         "totalPrice": 4},
        {"id": 3, "commodityName": "C", "commodityType": 2, "addMaterialId": "99", "count": 1, "price": 1},
        {"id": 4, "commodityName": "D", "commodityType": 1, "sunId": "", "count": 2, "price": 3, "totalPrice": 3}
      ]})"));
    // The call takes a pointer because it does two things: it returns the lines to print and also
    // writes the add-ons into the order's own main lines.
    const auto printed = TakeOutOrderCommonHandler::filterOrderGoodsList(&order);
    ASSERT_TRUE(printed.has_value());
    // Two of the four lines remain. B moves under A, and C is dropped altogether, as an add-on
    // without a main line has no place on the list.
    ASSERT_EQ(printed->size(), 2u);
    EXPECT_EQ(printed->at(0).commodityName, "A");
    ASSERT_TRUE(printed->at(0).charging.has_value());
    ASSERT_EQ(printed->at(0).charging->size(), 1u);
    EXPECT_EQ(printed->at(0).charging->at(0).commodityName, "B");
    EXPECT_EQ(printed->at(1).commodityName, "D");
    // A main line without add-ons has no charging list at all, not an empty one, so callers must
    // test the optional before reading it.
    EXPECT_FALSE(printed->at(1).charging.has_value());
    // The order's own main line holds its add-ons too.
    ASSERT_TRUE(order.takeOutFoodOrderCommodityInfoVOS->at(0).charging.has_value());
    // The order keeps all four lines, which matters for the discount below: it also counts B and
    // C, which the printed list no longer shows as lines.
    EXPECT_EQ(order.takeOutFoodOrderCommodityInfoVOS->size(), 4u);

    // (11 - 10) x 1 + (4 - 2) x 1 + (0 - 1) x 1 + 0: absent values count 0.
    EXPECT_DOUBLE_EQ(TakeOutOrderCommonHandler::computeGoodsDiscountAmount(&order), 2.0);
    EXPECT_DOUBLE_EQ(TakeOutOrderCommonHandler::computeGoodsDiscountAmount(nullptr), 0.0);
    // A null order gives no list, whereas an order without goods gives an empty one. The two
    // results stay distinct.
    EXPECT_FALSE(TakeOutOrderCommonHandler::filterOrderGoodsList(nullptr).has_value());
    TakeOutOrderDetailModel bare;
    EXPECT_TRUE(TakeOutOrderCommonHandler::filterOrderGoodsList(&bare)->empty());

    const auto text = TakeOutOrderCommonHandler::formatChargingRelationGoodsString(printed->at(0).charging);
    ASSERT_TRUE(text.has_value());
    // The figure in the bracket is price times count, here 2 x 1.
    EXPECT_EQ(*text, QStringLiteral("Bx1 (2") + trKey(QStringLiteral("str_yuankhr")));
    TakeOutCommodityVOS beans;
    beans.commodityName = "豆";
    beans.count = 2.5;
    beans.price = 1.5;
    // The count 2.5 is shown as 3, yet the amount uses the unrounded count: 1.5 x 2.5 = 3.75. Two
    // entries follow each other without a separator, which is why the expected text is simply
    // repeated.
    EXPECT_EQ(
        TakeOutOrderCommonHandler::formatChargingRelationGoodsString(std::vector<TakeOutCommodityVOS>{beans, beans}),
        (QStringLiteral("豆x3 (3.75") + trKey(QStringLiteral("str_yuankhr"))).repeated(2));
    EXPECT_FALSE(TakeOutOrderCommonHandler::formatChargingRelationGoodsString(std::vector<TakeOutCommodityVOS>{}));

    const GoodsBean goods =
        TakeOutOrderCommonHandler::convertOrderInfoGoodsBean2GoodsBean(order.takeOutFoodOrderCommodityInfoVOS->at(0));
    EXPECT_EQ(goods.id, 1);
    EXPECT_EQ(goods.name, "A");
    // The line's totalPrice of 11 becomes the original price and its price of 10 the selling
    // price. Swapping them would turn the discount of 1 into a surcharge.
    EXPECT_EQ(goods.originalSellPrice, 11_amt);
    EXPECT_EQ(goods.sellPrice, 10_amt);
    EXPECT_EQ(goods.commodityExtraType, 1);
    ASSERT_TRUE(goods.chargingRelationItems.has_value());
    // Two items, as many as sunId names (11 and 12), although only one of them, B, was found among
    // the order's lines.
    EXPECT_EQ(goods.chargingRelationItems->size(), 2u);
}

TEST(TakeOutCommonHandlerTest, TwoLinesWithDifferencesOneAndTwoGiveADiscountOfThree)
{
    TakeOutOrderDetailModel order = TakeOutOrderDetailModel::fromJson(nlohmann::ordered_json::parse(R"({
      "takeOutFoodOrderCommodityInfoVOS": [
        {"count": 1, "price": 0.1, "totalPrice": 1.1}, {"count": 1, "price": 0.2, "totalPrice": 2.2}]})"));
    // (1.1 - 0.1) x 1 + (2.2 - 0.2) x 1 = 3. The inputs have no exact binary form, and
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place.
    EXPECT_DOUBLE_EQ(TakeOutOrderCommonHandler::computeGoodsDiscountAmount(&order), 3.0);
}

// Adds nothing to its base; it gives these tests a suite name of their own, as TEST_F names the
// suite after the class.
class TakeOutStatusFilterTest : public TakeOutTest
{};

TEST_F(TakeOutStatusFilterTest, PickUpJoinsTheFilterOnlyWhenTheShopOffersIt)
{
    struct Row
    {
        nlohmann::json sendSettingUser;
        std::vector<int64_t> codes;
    };
    // Only the value 1 brings in code 10, and it lands between 4 and 5 rather than at the end.
    // Both 0 and null leave it out.
    const Row rows[] = {
        {1, {0, 2, 3, 4, 10, 5, 6, 7, 8}},
        {0, {0, 2, 3, 4, 5, 6, 7, 8}},
        {nullptr, {0, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Row& row : rows) {
        switches({{"sendSettingUser", row.sendSettingUser}});
        TakeOutOrderTypeDatasource source;
        // The optional tells an answer that has not come yet from one that is empty.
        std::optional<std::vector<TakeOutOrderStatus>> entries;
        // The answer arrives later through the event loop and writes to a local variable by
        // reference, so the wait below has to end before this scope does.
        source.getOrderTypes([&entries](std::vector<TakeOutOrderStatus> answer) { entries = std::move(answer); });
        ASSERT_TRUE(waitUntil([&] { return entries.has_value(); }));
        EXPECT_EQ(codesOf(*entries), row.codes);
        // Nine codes mean pick-up is included, eight that it is not, so the flag is checked
        // against the same row as the list.
        EXPECT_EQ(source.isSupportPickUp(), row.codes.size() == 9u);
        EXPECT_EQ(entries->front().name, trKey(QStringLiteral("str_quanbudingdan")));
    }
    // Settings without data: nobody is called back.
    switches({{"settingsWithoutData", 1}});
    TakeOutOrderTypeDatasource source;
    bool called = false;
    source.getOrderTypes([&called](std::vector<TakeOutOrderStatus>) { called = true; });
    // The three rows above sent one settings request each, so the fourth is the one from this
    // source.
    ASSERT_TRUE(waitUntil([] { return requestsTo(kTakeOutSettingsPath).size() == 4; }));
    // The request being recorded does not mean its answer was handled. Running the pending events
    // first gives a wrong callback the chance to show itself.
    flushEvents();
    EXPECT_FALSE(called);
}

}  // namespace
