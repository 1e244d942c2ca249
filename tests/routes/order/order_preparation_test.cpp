// What the order details make of an order before it is shown, returned or
// reprinted: the type codes, the paid unit prices, the spread of the
// deductions, the add-on lines under their main lines; and the return's
// choice of lines and quantities with the amount it gives back.

#include "framework/translations.h"
#include "models/order_model.h"
#include "routes/order/handler/order_details_handler.h"
#include "routes/order/handler/order_refund_handler.h"
#include "models/amount.h"
#include "support/amount_literal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Amounts are written as decimal text and parsed straight into Amount, so the sums a test builds
// for itself do not start from a double.
Amount money(const char* text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// Builds one order line. The default kind 1 is a main line and 2 an add-on. An add-on is found
// through its id, and sunId on the main line is JSON text listing those ids. Both stay unset when
// null is passed, so a line can be built without any relation.
OrderInfoGoodsBean orderLine(const char* name, const char* price, const char* count, int64_t kind = 1,
                             const char* id = nullptr, const char* sunId = nullptr)
{
    OrderInfoGoodsBean line;
    line.name = name;
    line.price = money(price).toReal();
    // This is the price of one unit, not price times count: two bowls at 18 still carry 18 here.
    line.totalPrice = line.price;
    line.count = money(count).toReal();
    line.commodityType = kind;
    if (id) line.addMaterialId = id;
    if (sunId) line.sunId = sunId;
    return line;
}

// Writes the relation text a main line carries in sunId. The ids a1 and a2 give
// [{"addMaterialId":"a1"},{"addMaterialId":"a2"}]. A comma goes in once the text is longer than
// its opening bracket, and no ids at all give an empty array. The ids are not escaped, so they
// must be plain.
std::string relations(std::initializer_list<const char*> ids)
{
    std::string text = "[";
    for (const char* id : ids) text += std::string(text.size() > 1 ? "," : "") + R"({"addMaterialId":")" + id + R"("})";
    return text + "]";
}

// A line whose paid amount was never filled in counts as 0, so it shows up as a wrong amount in a
// comparison.
Amount sumPriceOf(const OrderInfoGoodsBean& line)
{
    return line.sumPrice ? Amount::fromNumber(*line.sumPrice) : Amount();
}

// A sale of a noodle bowl with two add-ons and a drink, 49.00, paid 46.50.
OrderDetailBean noodleSale()
{
    // The lines come to 36 + 4 + 5 + 4 = 49, and 2.00 and 0.50 come off to leave 46.50. No line
    // has a sumPrice yet, because filling it in is the handler's work. The tests reach the lines
    // by position (bowl 0, egg 1, beef 2, drink 3), so keep that order.
    OrderDetailBean order;
    order.orderNo = "XS1";
    order.orderType = 1;
    order.payWay = 1;
    order.totalPrice = 49.0;
    order.priceReduce = 2.0;
    order.wipeZero = 0.5;
    order.paidAmount = 46.5;
    const std::string sun = relations({"a1", "a2"});
    order.orderOfflineDetail = std::vector<OrderInfoGoodsBean>{
        orderLine("Noodles", "18", "2", 1, "m1", sun.c_str()), orderLine("Egg", "2", "2", 2, "a1"),
        orderLine("Beef", "5", "1", 2, "a2"), orderLine("Cola", "4", "1", 1, "m2")};
    return order;
}

}  // namespace

// Each line but the last gives up its share of the whole deduction, in proportion to its amount
// and floored to the cent, and the last line absorbs what the flooring left over. With 10 and 30
// and 3 to deduct, the first gives 10 * 3 / 40 = 0.75 and the last 2.25. The prices are set on the
// order and the results read back from its lines.
TEST(OrderPreparationTest, TheDeductionsSpreadInCentsAndTheLastLineTakesTheRest)
{
    struct Case
    {
        const char* about;
        std::vector<std::pair<const char*, const char*>> lines;  // price, count
        const char* points;
        const char* reduce;
        const char* wipeZero;
        std::vector<const char*> paid;
    };
    // For the weighed lines, 12.99 * 0.333 = 4.32567 of 64.32567 sold, so the share of 6.43 is
    // 0.43 and leaves 3.89567; only the share is cut to cents, not the line. In the 20.01 case the
    // first two lines give 9.99 each and 0.02 is left, but the last line has only 0.01, so the
    // second line gives the other cent and ends at 0.
    const std::vector<Case> cases{
        {"one line takes the whole 0.50", {{"9.5", "1"}}, "0", "0", "0.5", {"9"}},
        {"10 and 30 with 3: 0.75 and the rest", {{"10", "1"}, {"30", "1"}}, "1", "1.5", "0.5", {"9.25", "27.75"}},
        {"a share below a cent is floored",
         {{"1", "1"}, {"1", "1"}, {"1", "1"}},
         "0",
         "0.05",
         "0",
         {"0.99", "0.99", "0.97"}},
        {"weighed lines", {{"12.99", "0.333"}, {"30", "2"}}, "0", "6.43", "0", {"3.89567", "54"}},
        {"nothing deducted", {{"3.5", "2"}, {"1", "1"}}, "0", "0", "0", {"7", "1"}},
        {"the last line cannot give its rest: the lines before pay it",
         {{"10", "1"}, {"10", "1"}, {"0.01", "1"}},
         "0",
         "20",
         "0",
         {"0.01", "0", "0"}},
        {"lines adding up to 0 keep their amounts", {{"0", "1"}, {"0", "2"}}, "0", "1", "0", {"0", "0"}},
        {"everything deducted", {{"5", "1"}, {"5", "1"}}, "0", "10", "0", {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        OrderDetailBean order;
        order.orderType = 1;
        order.pointDeductionAmount = money(c.points).toReal();
        order.priceReduce = money(c.reduce).toReal();
        order.wipeZero = money(c.wipeZero).toReal();
        std::vector<OrderInfoGoodsBean> lines;
        Amount sold;
        for (const auto& [price, count] : c.lines) {
            lines.push_back(orderLine("x", price, count));
            sold += money(price) * money(count);
        }
        order.orderOfflineDetail = lines;
        // Works in place: it writes sumPrice into the order's own lines, so the loop below reads
        // them from the order and not from the local vector.
        OrderDetailsHandler::computeGoodsActualReceiptsTotalAmount(order);
        std::vector<std::string> got;
        Amount sum;
        for (const OrderInfoGoodsBean& line : *order.orderOfflineDetail) {
            // The comparison is on the shortest text, so the expected values carry no trailing
            // zeros: 9 and not 9.00.
            got.push_back(sumPriceOf(line).toShortestText().toStdString());
            EXPECT_GE(sumPriceOf(line).sign(), 0);
            sum += sumPriceOf(line);
        }
        EXPECT_EQ(got, std::vector<std::string>(c.paid.begin(), c.paid.end()));
        const Amount deducted = money(c.points) + money(c.reduce) + money(c.wipeZero);
        // The lines add up to what the order was paid, whenever it paid anything.
        if (sold > deducted) {
            // Two cases skip this. With nothing sold and 1 deducted the difference would be -1
            // while the lines stay at 0, and with 10 sold and 10 deducted nothing is paid.
            EXPECT_EQ(sum, sold - deducted);
        }
    }

    // A return keeps the paid amounts the back end sent.
    OrderDetailBean returned;
    returned.orderType = OrderDetailsHandler::kReturn;
    // The deduction is there as a trap: spread over 5 * 2 it would leave 9, and without it the
    // line would come to 10, so 7.5 can only be the amount already on the line.
    returned.wipeZero = 1.0;
    OrderInfoGoodsBean line = orderLine("x", "5", "2");
    line.sumPrice = money("7.5").toNumber();
    returned.orderOfflineDetail = std::vector<OrderInfoGoodsBean>{line};
    OrderDetailsHandler::computeGoodsActualReceiptsTotalAmount(returned);
    EXPECT_EQ(sumPriceOf(returned.orderOfflineDetail->front()), money("7.5"));
}

// Follows one sale through pricing and grouping, then tries gatherAddOns alone with relation texts
// that are odd or broken.
TEST(OrderPreparationTest, AddOnLinesGoUnderTheirMainLinesWithThePaidPrices)
{
    OrderDetailBean order = noodleSale();
    // The call returns the rows to show and also writes paid amounts and unit prices into the
    // order passed in, which the checks on orderOfflineDetail rely on.
    const std::vector<OrderInfoGoodsBean> shown = OrderDetailsHandler::actionOrderGoodsList(order);
    ASSERT_EQ(shown.size(), 2u) << "the add-on lines get no row of their own";
    EXPECT_EQ(shown[0].name, "Noodles");
    ASSERT_TRUE(shown[0].charging);
    ASSERT_EQ(shown[0].charging->size(), 2u);
    EXPECT_EQ((*shown[0].charging)[0].name, "Egg");
    EXPECT_EQ((*shown[0].charging)[1].name, "Beef");
    // A main line without add-ons gets an empty list, not an unset one.
    EXPECT_TRUE(shown[1].charging && shown[1].charging->empty());
    // Each line's paid unit price, rounded up to the cent: 34.17 for two bowls.
    EXPECT_EQ(shown[0].averagePrice, 17.09);
    // The first three lines give floored shares of 1.83, 0.20 and 0.25, so 0.22 of the 2.50 is
    // left for the drink: 4 - 0.22 = 3.78.
    EXPECT_EQ((*order.orderOfflineDetail)[3].averagePrice, 3.78);
    // 2.50 deducted over 36 + 4 + 5 + 4: the lines add up to 46.50.
    Amount sum;
    for (const OrderInfoGoodsBean& line : *order.orderOfflineDetail) sum += sumPriceOf(line);
    EXPECT_EQ(sum, money("46.5"));

    // A relation naming one add-on twice, an unknown id and an undecodable text.
    struct Case
    {
        const char* about;
        std::string sunId;
        std::vector<std::string> addOns;
    };
    // Add-ons come out in the order of the sale's lines, not of the relation text: a2, a1, a2
    // still gives Egg before Beef. A text that cannot be read leaves the main line without add-ons
    // and does not fail.
    const std::vector<Case> cases{
        {"named twice: once under the line", relations({"a2", "a1", "a2"}), {"Egg", "Beef"}},
        {"an id no add-on has", relations({"zz"}), {}},
        {"not JSON", "not json", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        // Every case starts from fresh lines, since the relation of the bowl is overwritten next.
        std::vector<OrderInfoGoodsBean> lines = *noodleSale().orderOfflineDetail;
        lines[0].sunId = c.sunId;
        const std::vector<OrderInfoGoodsBean> mains = OrderDetailsHandler::gatherAddOns(lines);
        std::vector<std::string> names;
        // An unset list is read as empty here, so these cases do not tell the two apart.
        for (const OrderInfoGoodsBean& addOn : mains.at(0).charging.value_or(std::vector<OrderInfoGoodsBean>{}))
            names.push_back(addOn.name.value_or(""));
        EXPECT_EQ(names, c.addOns);
    }
}

TEST(OrderPreparationTest, TypeCodesPaymentLinesAndPoints)
{
    // The expected texts below are English, so the locale has to be set before getPayType and
    // diningText are called.
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    struct TypeCase
    {
        int64_t backEndType;
        const char* originalOrderNo;
        int64_t shownType;
    };
    // A back-end type 1 becomes 2 only when it names an original order, and an empty number counts
    // as none. Type 2 moves to 3, which leaves 2 free for that meaning; 4, 8 and 9 pass through
    // unchanged.
    for (const TypeCase& c : std::vector<TypeCase>{{1, "XS9", 2},
                                                   {1, "", 1},
                                                   {1, nullptr, 1},
                                                   {2, nullptr, 3},
                                                   {4, nullptr, 4},
                                                   {8, nullptr, 8},
                                                   {9, nullptr, 9}}) {
        OrderDetailBean order;
        order.orderType = c.backEndType;
        if (c.originalOrderNo) order.originalOrderNo = c.originalOrderNo;
        OfflineOrderSimpleBean row;
        row.signatureClerk = "Zhang";
        // The clerk's name comes from the list row, not from the order, and is copied to
        // signBillPerson. The type is rewritten in place, so canReturn below judges the shown
        // code: a back-end 1 with an original order is refused because it is now 2.
        OrderDetailsHandler::preHandleOrderInfo(order, row);
        EXPECT_EQ(order.orderType, c.shownType) << c.backEndType;
        EXPECT_EQ(order.signBillPerson, "Zhang");
        EXPECT_EQ(OrderDetailsHandler::canReturn(order), c.shownType == 1 || c.shownType == 8) << c.shownType;
    }

    struct PayCase
    {
        int64_t type;
        std::optional<int64_t> refundType;
        int64_t payWay;
        const char* text;
    };
    // These orders skip preHandleOrderInfo, so the types are already shown codes. For a return,
    // refundType 2 means cash whatever the payWay, while refundType 1 names the original way of
    // paying. Returns and sales also differ in punctuation: only the refund text has a space after
    // the colon.
    for (const PayCase& c : std::vector<PayCase>{{2, 1, 2, "Refund method: Return to mobile payment (personal)"},
                                                 {2, 1, 11, "Refund method: stored value payment"},
                                                 {2, 1, 10, "Refund method: Mobile payment (WeChat)"},
                                                 {2, 1, 12, "Refund method: mobile payment (Alipay)"},
                                                 {2, 1, 1, "Refund method: Cash payment"},
                                                 {2, 2, 2, "Refund method: Cash payment"},
                                                 {4, std::nullopt, 5, "Payment method:Sign and Pay"},
                                                 {1, std::nullopt, 3, "Payment method:Stored value payment"}}) {
        OrderDetailBean order;
        order.orderType = c.type;
        order.refundType = c.refundType;
        order.payWay = c.payWay;
        EXPECT_EQ(OrderDetailsHandler::getPayType(order), QString::fromUtf8(c.text)) << c.type << "/" << c.payWay;
    }

    // In these cases the result is the larger of the amount cut to a whole number and the points
    // text: 8.0 with 12 gives 12, and 7.8 with 2 gives 7. A missing value or a text that is no
    // number adds nothing.
    EXPECT_EQ(OrderDetailsHandler::earnedPoints(8.0, "12"), 12);
    EXPECT_EQ(OrderDetailsHandler::earnedPoints(12.7, std::nullopt), 12);
    EXPECT_EQ(OrderDetailsHandler::earnedPoints(3.0, "5"), 5);
    EXPECT_EQ(OrderDetailsHandler::earnedPoints(7.8, "2"), 7);
    EXPECT_EQ(OrderDetailsHandler::earnedPoints(std::nullopt, "many"), 0);
    EXPECT_EQ(OrderDetailsHandler::diningText(std::nullopt), QString());
    EXPECT_EQ(OrderDetailsHandler::diningText(0), QStringLiteral("Dine in"));
    EXPECT_EQ(OrderDetailsHandler::diningText(2), QStringLiteral("pack"));

    // A return line: from the refund price without a paid amount, else from the paid amount.
    OrderInfoGoodsBean unpaid = orderLine("Yoghurt", "8", "3");
    unpaid.refundPrice = 8.0;
    // Two of the three sold are returned, and the returned count is what matters: 8 * 2 = 16
    // without a paid amount, and 15 / 2 = 7.5 each with one. Dividing by the sold count would give
    // 5.
    unpaid.refundCount = 2.0;
    EXPECT_EQ(OrderDetailsHandler::returnLineAmounts(unpaid).unitPrice, money("8"));
    EXPECT_EQ(OrderDetailsHandler::returnLineAmounts(unpaid).amount, money("16"));
    OrderInfoGoodsBean paid = unpaid;
    paid.sumPrice = money("15").toNumber();
    EXPECT_EQ(OrderDetailsHandler::returnLineAmounts(paid).unitPrice, money("7.5"));
    EXPECT_EQ(OrderDetailsHandler::returnLineAmounts(paid).amount, money("15"));
}

// Walks one return through changed quantities, unticked lines and removed lines, checking the
// amount given back on the way, then shows that the order it started from is unchanged.
TEST(OrderPreparationTest, TheReturnChoosesLinesAndQuantitiesOnCopiesOfTheOrder)
{
    OrderDetailBean order = noodleSale();
    (void)OrderDetailsHandler::actionOrderGoodsList(order);
    // Taken after the prices are filled in, so the comparison near the end sees only what the
    // return did.
    const OrderDetailBean before = order;

    OrderRefundHandler refund(order);
    ASSERT_EQ(refund.goodsList().size(), 2u);
    // Add-ons count as pieces too: two bowls, two eggs, one beef and one drink make 6.
    EXPECT_EQ(refund.initialGoodsNumber(), 2 + 2 + 1 + 1.0);
    EXPECT_TRUE(refund.isWholeOrderRefund());
    EXPECT_EQ(refund.computeTotalAmount(), money("46.5")) << "the whole order gives back what was paid";

    // Plus at the sold quantity, minus at 1: nothing. A typed 0 or the full quantity: nothing.
    EXPECT_FALSE(refund.plus(0));
    // Index 1 is the drink, not the egg: the handler numbers main lines only, and add-ons travel
    // with their bowl.
    EXPECT_FALSE(refund.minus(1));
    EXPECT_FALSE(refund.setCount(0, 0));
    EXPECT_FALSE(refund.setCount(0, 2));
    EXPECT_TRUE(refund.minus(0));
    EXPECT_FALSE(refund.isWholeOrderRefund());
    // One of two bowls: half its paid amount floored, plus its add-ons.
    const Amount bowl = sumPriceOf((*order.orderOfflineDetail)[0]);
    // The add-ons keep their full 3.80 + 4.75 = 8.55 even though only one of the two bowls goes
    // back.
    const Amount addOns = sumPriceOf((*order.orderOfflineDetail)[1]) + sumPriceOf((*order.orderOfflineDetail)[2]);
    // The bowls were paid 34.17, so an exact half is 17.085; rounding down keeps a partial return
    // from giving back more than was paid.
    const Amount half = bowl.divideKeepingTerminating(Amount(2), 5).rounded(0, Amount::Rounding::Down);
    const Amount cola = sumPriceOf((*order.orderOfflineDetail)[3]);
    EXPECT_EQ(refund.computeTotalAmount(), half + addOns + cola);
    EXPECT_LE(refund.computeTotalAmount(), money("46.5"));
    EXPECT_TRUE(refund.plus(0));
    EXPECT_TRUE(refund.isWholeOrderRefund());

    // Unticking the bowl unticks its add-ons: only the drink is given back.
    refund.toggle(0);
    EXPECT_EQ(refund.computeGoodsNumber(), 1.0);
    EXPECT_EQ(refund.computeTotalAmount(), sumPriceOf((*order.orderOfflineDetail)[3]));
    const SettleInfoParam param = refund.buildSettleInfoParam({});
    EXPECT_EQ(param.orderType, OrderType::refundByOrder);
    EXPECT_EQ(param.originalOrderNo, "XS1");
    EXPECT_EQ(param.originalPayWay, 1);
    EXPECT_EQ(param.paySoft, -1);
    // The original amount stays at what the whole sale was paid, although only the drink is being
    // returned.
    EXPECT_EQ(param.originalAmount, 46.5);
    ASSERT_TRUE(param.goodsBeans && param.goodsBeans->size() == 1);
    EXPECT_EQ(param.goodsBeans->front().name, "Cola");
    // The refund price is the paid 3.78, not the list price of 4, so the discount is not handed
    // back as money.
    EXPECT_EQ(param.goodsBeans->front().refundPrice, 3.78_amt);

    // Nothing chosen: nothing to return.
    refund.toggle(1);
    EXPECT_FALSE(refund.refusal().isEmpty());
    refund.selectAll(true);
    // The higher index goes first, so 0 still names the bowl for the second call.
    refund.remove(1);
    refund.remove(0);
    EXPECT_FALSE(refund.refusal().isEmpty());

    // The order itself was never touched: a new return starts from it as it was.
    EXPECT_EQ(order.toJson(), before.toJson());
    // A second handler gets both rows, both add-ons and all 6 pieces again, although the first one
    // had its lines removed.
    OrderRefundHandler again(order);
    EXPECT_EQ(again.goodsList().size(), 2u);
    EXPECT_EQ(again.goodsList()[0].charging->size(), 2u);
    EXPECT_EQ(again.initialGoodsNumber(), 6.0);

    struct ShotCase
    {
        std::optional<int64_t> payWay;
        int64_t shot;
    };
    // Ways 2, 9 and 10 map to 0, and 3 and 11 to 1. The rest of the table, an unset way included,
    // gives -1.
    for (const ShotCase& c : std::vector<ShotCase>{
             {2, 0}, {9, 0}, {10, 0}, {3, 1}, {11, 1}, {1, -1}, {12, -1}, {5, -1}, {std::nullopt, -1}}) {
        OrderDetailBean paidBy = noodleSale();
        paidBy.payWay = c.payWay;
        // The -9 only labels the unset case in a failure message and never reaches the handler.
        EXPECT_EQ(OrderRefundHandler(paidBy).getPayShot(), c.shot) << c.payWay.value_or(-9);
    }
}
