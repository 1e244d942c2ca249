// Goods lines turned into order lines, ticket lines and the texts of tickets
// and cart rows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/translations.h"
#include "models/json_mapping.h"
#include "models/order_model.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "support/amount_literal.h"
#include "support/test_paths.h"

namespace {

// Runs goods lines through GoodsCommonHandler's conversions and compares the order lines, ticket
// lines and texts that come out. Input comes from a JSON fixture on disk or from ticketLine(),
// whose result each test adjusts before converting it. Tests in the GoodsLines class share the
// TasteHandler singleton, filled before a test and emptied after it, and the zh_CN locale, on
// which the Chinese wording of the results rests. Tables of cases carry the rules for rounding,
// separators and missing values.
jsonmap::Json readLinesFixture(const char* name)
{
    QFile file(testSourceDir() + QStringLiteral("/routes/cashier/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return JsonText::parse(file.readAll().toStdString());
}

// The goods id is fixed at 1, so two lines built here differ in id only if the test changes it.
// parentId 4 comes back as the ticket's categoryId.
GoodsBean ticketLine(const Amount& price, const Amount& number)
{
    GoodsBean line;
    line.id = 1;
    line.name = "奶茶";
    line.sellPrice = price;
    line.number = number;
    line.parentId = 4;
    line.type = 1;
    return line;
}

// Tastes 2 and 3 are the known ones while a test runs; an id such as 99 stands for a taste the
// shop does not have.
class GoodsLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TasteBean sweet;
        sweet.id = 2;
        sweet.propertyName = "少糖";
        TasteBean ice;
        ice.id = 3;
        ice.propertyName = "去冰";
        TasteHandler::getInstance().setTasteList({sweet, ice});
        Translations::setLocale(LocaleCode::parse(QStringLiteral("zh_CN")));
    }
    // The handler is one instance for the whole process, so the list is emptied to keep these
    // tastes out of later tests.
    void TearDown() override { TasteHandler::getInstance().setTasteList({}); }
};

}  // namespace

TEST_F(GoodsLines, OrderLinesMatchTheFixtureKeyByKey)
{
    const jsonmap::Json fixture = readLinesFixture("order_lines.json");
    // A fixture that cannot be opened arrives here as null and stops the test before it is
    // indexed.
    ASSERT_TRUE(fixture.is_object());
    std::vector<GoodsBean> lines;
    for (const auto& goods : fixture["goods"]) lines.push_back(GoodsBean::fromJson(goods));

    const std::vector<OrderGoodsInfoBean> orders = GoodsCommonHandler::convertOrderGoodsFromGoodsBeans(lines);

    // Both lists are indexed with the same i below, so unequal lengths have to end the test here.
    ASSERT_EQ(orders.size(), fixture["orderLines"].size());
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const jsonmap::Json written = orders[i].toJson();
        const jsonmap::Json& expected = fixture["orderLines"][i];
        // The pass over the written keys cannot notice a key that is missing from the output, so
        // the expected keys are looked up first. A key expected with a null value must be written
        // too.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_TRUE(written.contains(it.key())) << "line " << i << " lacks " << it.key();
        for (auto it = written.begin(); it != written.end(); ++it) {
            // A written key that the fixture does not mention is accepted only with a null value,
            // so a new field with a real value fails until the fixture lists it.
            const jsonmap::Json want = expected.contains(it.key()) ? expected[it.key()] : jsonmap::Json(nullptr);
            EXPECT_EQ(it.value(), want) << "line " << i << " key " << it.key();
        }
    }
    EXPECT_TRUE(GoodsCommonHandler::convertOrderGoodsFromGoodsBeans({}).empty());
}

TEST_F(GoodsLines, TicketLineOfAMergedLine)
{
    GoodsBean line = ticketLine(4.5_amt, 1);
    // The ticket multiplies by the merge count: 1 piece x 3 gives number 3, and 4.50 x 3 gives the
    // total 13.50, while the unit price stays 4.50.
    line.mergeCount = 3.0;
    line.serialNumber = 12;
    line.remark = "打包";
    line.tastes = std::vector<int64_t>{2};
    // convertPrintGoodsInfo() receives the line alone and cannot look up its add-ons, so the text
    // stored here is what appears as the ticket's charging.
    line.relationInfoForKitchen = "珍珠x3,";
    line.modifyStatus = 1;
    line.spec = "大杯";
    line.addMaterialId = "M";
    GoodsBean pearls = ticketLine(1, 1);
    pearls.name = "珍珠";
    // The add-on is found through this addMaterialId, matched with the relation's. The goods id
    // could not tell the two lines apart, as both have id 1.
    pearls.addMaterialId = "A";
    ChargingRelationItem relation;
    relation.addMaterialId = "A";
    line.chargingRelationItems = std::vector<ChargingRelationItem>{relation};

    const TicketPrintGoodsInfoBean ticket = GoodsCommonHandler::convertPrintGoodsInfo(line);
    EXPECT_EQ(ticket.number, "3");
    EXPECT_EQ(ticket.price, "4.50");
    EXPECT_EQ(ticket.totalAmount, "13.50");
    EXPECT_EQ(ticket.serialNumber, "12");
    EXPECT_EQ(ticket.goodsId, 1);
    EXPECT_EQ(ticket.categoryId, 4);
    EXPECT_EQ(ticket.taste, "少糖，打包");
    EXPECT_EQ(ticket.charging, "珍珠x3,");
    EXPECT_EQ(ticket.modityStatus, 1);
    EXPECT_EQ(ticket.spec, "大杯");
    EXPECT_FALSE(ticket.memberFold);

    const std::vector<GoodsBean> all{line, pearls};
    EXPECT_EQ(GoodsCommonHandler::getRelationInfoForKitchen(line, all), "珍珠x3,");
    // The add-on's own number is 1; the merged line's count of 3 multiplies it, hence x3 and 1.00
    // x 3 = 3.00.
    const std::optional<TicketPrintGoodsInfoBean> addOns = GoodsCommonHandler::getRelationInfoForCommodity(line, all);
    ASSERT_TRUE(addOns);
    EXPECT_EQ(addOns->goodsName, "加料：珍珠x3,");
    EXPECT_EQ(addOns->totalAmount, "3.00");

    relation.addMaterialId = "nobody";
    // The vector holds a copy of the relation, so changing the variable alone would not reach the
    // line. With no line matching the relation, both lookups return no value instead of an empty
    // text.
    line.chargingRelationItems = std::vector<ChargingRelationItem>{relation};
    EXPECT_FALSE(GoodsCommonHandler::getRelationInfoForKitchen(line, all));
    EXPECT_FALSE(GoodsCommonHandler::getRelationInfoForCommodity(line, all));
}

TEST_F(GoodsLines, TicketNumbersAndRestaurantLines)
{
    struct Case
    {
        Amount price;
        Amount number;
        std::optional<double> repeat;
        const char* number_;
        const char* total;
    };
    // The quantity is number x repeat, and a missing repeat counts as 1: 2 x 3 = 6 and 12.5 x 6 =
    // 75.00. Quantities are shown with at most three decimals, yet the total uses the unrounded
    // one: 3.3 x 0.1235 = 0.40755, shown as 0.41.
    const Case cases[] = {
        {12.5_amt, 2, 3.0, "6", "75.00"},
        {9.99_amt, 1.5_amt, std::nullopt, "1.5", "14.99"},  // 14.985 shown with halves away from zero
        {3.3_amt, 0.1235_amt, std::nullopt, "0.124", "0.41"},
        {0, 0, std::nullopt, "0", "0.00"},
    };
    for (const Case& c : cases) {
        GoodsBean line = ticketLine(c.price, c.number);
        line.mergeCount = c.repeat;
        const TicketPrintGoodsInfoBean ticket = GoodsCommonHandler::convertRestaurantGoodsInfo(line);
        EXPECT_EQ(ticket.number, c.number_) << c.price << " x " << c.number;
        EXPECT_EQ(ticket.totalAmount, c.total) << c.price << " x " << c.number;
    }
}

TEST_F(GoodsLines, TasteAndRemarkTexts)
{
    const std::optional<std::string> none;
    struct Case
    {
        std::optional<std::string> remark;
        std::optional<std::vector<int64_t>> tastes;
        const char* expected;
    };
    // An unknown taste adds an empty text. After a known taste its separator still shows, so {2,
    // 99} gives a doubled comma; at the front, as in {99, 2}, it leaves no trace. The remark comes
    // last.
    const Case cases[] = {
        {"打包", std::vector<int64_t>{2, 99}, "少糖，，打包"},
        {"打包", std::vector<int64_t>{99, 2}, "少糖，打包"},
        {"打包", std::vector<int64_t>{2, 3}, "少糖，去冰，打包"},
        {none, std::vector<int64_t>{3}, "去冰"},
        {"打包", std::nullopt, "打包"},
        {"", std::vector<int64_t>{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoodsCommonHandler::getTasteRemark(c.remark, c.tastes), c.expected) << c.expected;

    EXPECT_EQ(GoodsCommonHandler::getMutilRemark(std::string("打包"), std::string("2,3")), "少糖，去冰，打包");
    EXPECT_EQ(GoodsCommonHandler::getMutilRemark(std::string("打包"), std::string("")), "打包");
    // One piece that is not a number voids the whole result, the remark included.
    EXPECT_FALSE(GoodsCommonHandler::getMutilRemark(std::string("打包"), std::string("2,x")));
    EXPECT_EQ(GoodsCommonHandler::getTasteIds(std::vector<int64_t>{3, 5, 8}), "3,5,8");
    EXPECT_FALSE(GoodsCommonHandler::getTasteIds(std::vector<int64_t>{}));
    // An empty piece between commas is kept as id 0 and not dropped, so positions are preserved.
    EXPECT_EQ(GoodsCommonHandler::parserTaste(std::string("3,,12")), (std::vector<int64_t>{3, 0, 12}));
    EXPECT_TRUE(GoodsCommonHandler::parserTaste(std::nullopt).empty());
}

TEST_F(GoodsLines, AddOnTextOfACartRow)
{
    GoodsBean pearls = ticketLine(1.5_amt, 2);
    pearls.name = "珍珠";
    GoodsBean jelly = ticketLine(0.8_amt, 1);
    jelly.name = "椰果";
    // The amount in brackets is price x quantity in its shortest form: 1.5 x 2 = 3. Two spaces
    // follow every entry, the last one too.
    EXPECT_EQ(GoodsCommonHandler::formatChargingRelationGoodsString(std::vector<GoodsBean>{pearls, jelly}),
              QStringLiteral("珍珠x2 (3元)  椰果x1 (0.8元)  "));
    EXPECT_FALSE(GoodsCommonHandler::formatChargingRelationGoodsString(std::vector<GoodsBean>{}));
    EXPECT_FALSE(GoodsCommonHandler::formatChargingRelationGoodsString(std::nullopt));
}

TEST_F(GoodsLines, StoredAddOnRelations)
{
    // The stored id is a JSON number, while addMaterialId is text, so 123 has to come back as
    // "123".
    const auto restored =
        GoodsCommonHandler::recoveryChargingRelationData(std::string(R"([{"commodityId":5,"id":123}])"));
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->size(), 1u);
    EXPECT_EQ((*restored)[0].addMaterialId, "123");
    EXPECT_EQ((*restored)[0].commodityId, 5);
    // Unreadable text gives an empty list, whereas empty or absent text gives no value; callers
    // can tell the two apart.
    const auto unreadable = GoodsCommonHandler::recoveryChargingRelationData(std::string("not json"));
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->empty());
    EXPECT_FALSE(GoodsCommonHandler::recoveryChargingRelationData(std::string()));
    EXPECT_FALSE(GoodsCommonHandler::recoveryChargingRelationData(std::nullopt));
}

TEST_F(GoodsLines, ShareOfAnOrderAmountAndRefundAmounts)
{
    const auto A = [](const char* text) { return Amount::fromText(QString::fromLatin1(text)); };
    // The share is the first amount divided by the third less the second: 90 / (110 - 10) = 0.9.
    // When that difference is zero, as with 10 and 10, the share is 0. Endless quotients are cut
    // to five decimals.
    EXPECT_EQ(GoodsCommonHandler::onCalOrderCommodityAveragePercent(A("90"), A("10"), A("110")).toShortestText(),
              "0.9");
    EXPECT_EQ(GoodsCommonHandler::onCalOrderCommodityAveragePercent(A("90"), A("10"), A("10")).toShortestText(), "0");
    EXPECT_EQ(GoodsCommonHandler::onCalOrderCommodityAveragePercent(A("10"), A("0"), A("30")).toShortestText(),
              "0.33333");

    struct Case
    {
        const char* what;
        std::optional<double> sumPrice;
        std::optional<double> originalNumber;
        std::optional<double> count;
        const char* refund;
    };
    const std::optional<double> none;
    // The refund is sumPrice / originalNumber x count, floored to whole units: 25.99 / 2.5 x 1.5 =
    // 15.594 gives 15. When count equals the original number, the line's sum is returned
    // untouched, cents included. That comparison also covers the case where both are missing.
    // Otherwise a missing original is 1 and a missing count is 0.
    const Case cases[] = {
        {"1 of 3 for 10: 3.33333 floored to whole units", 10.0, 3.0, 1.0, "3"},
        {"2 of 3 for 10", 10.0, 3.0, 2.0, "6"},
        {"2 of 3 for 9.99: 6.66 gives 6", 9.99, 3.0, 2.0, "6"},
        {"all of them keep their cents", 9.99, 3.0, 3.0, "9.99"},
        {"both missing count as equal", 7.77, none, none, "7.77"},
        {"missing original counts as 1", 4.2, none, 2.0, "8"},
        {"missing count counts as 0", 4.2, 2.0, none, "0"},
        {"1.5 kg of 2.5 kg for 25.99", 25.99, 2.5, 1.5, "15"},
        {"nothing of an order line of no pieces", 5.0, 0.0, 1.0, "0"},
        {"a negative part is not floored", -10.0, 3.0, 1.0, "-3.33333"},
    };
    for (const Case& c : cases) {
        OrderInfoGoodsBean line;
        line.sumPrice = c.sumPrice ? std::optional(jsonmap::Number(*c.sumPrice)) : std::nullopt;
        line.originalNumber = c.originalNumber;
        line.count = c.count;
        EXPECT_EQ(GoodsCommonHandler::getSumPrice(line).toShortestText(), c.refund) << c.what;
    }
}
