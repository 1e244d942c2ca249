// The retail cart's operations: adding, merging, add-ons, removing, weights,
// restored lines, totals, emptying and the customer-display message.

#include "routes/cashier/cart_fixture.h"
#include "app_window.h"
#include "routes/cashier/settlement/handler/sale_completion.h"

#include "models/json_mapping.h"
#include "routes/cashier/common/service/goods_edit_after_service.h"
#include "support/await_task.h"
#include "support/amount_literal.h"

namespace {

using CartOperations = CartFixture;

// Both prices are the same and addMaterialId stays unset, because assigning that id is the cart's
// task. Extra type 2 sets the line apart from the 1 that the cart gives a main line.
GoodsBean addOn(int64_t id, const Amount& price, const Amount& number)
{
    GoodsBean line;
    line.id = id;
    line.name = "加料" + std::to_string(id);
    line.sellPrice = price;
    line.originalSellPrice = price;
    line.number = number;
    line.commodityExtraType = 2;
    return line;
}

}  // namespace

// The second addition puts goods 2 above goods 1. The third finds goods 1 again, raises its number
// from 1 to 2 and brings it back to the front, so the order ends as 1, 2.
TEST_F(CartOperations, SameGoodsMergesIntoOneLineThatMovesToTheTop)
{
    awaitTask(cart->add(goods(1, 3.5_amt, "可乐")));
    awaitTask(cart->add(goods(2, 8, "面包")));
    awaitTask(cart->add(goods(1, 3.5_amt, "可乐")));

    ASSERT_EQ(cart->goodsLines().size(), 2u);
    EXPECT_EQ(cart->goodsLines()[0].id, 1);
    EXPECT_EQ(cart->goodsLines()[0].number, Amount(2));
    EXPECT_EQ(cart->goodsLines()[1].id, 2);
    EXPECT_EQ(changes, 3) << "one change per addition";
    EXPECT_EQ(cart->version.peek(), 3);
}

// With a fold of 85 the cart's copy sells at 10 x 85 / 100 = 8.5, while its list price becomes the
// offered sellPrice of 10. Because only the copy is priced, adding the same record again would
// start from 10 and not take the discount twice.
TEST_F(CartOperations, AddedLineIsTheCartsOwnPricedCopy)
{
    GoodsBean offered = goods(1, 10);
    offered.activityId = 2;
    offered.fold = 85;
    offered.originalSellPrice = 99;  // whatever the caller had: the cart's list price is sellPrice
    awaitTask(cart->add(offered));

    const GoodsBean& line = cart->goodsLines()[0];
    EXPECT_EQ(exact(line.originalSellPrice), "10");
    EXPECT_EQ(exact(line.sellPrice), "8.5");
    EXPECT_EQ(line.commodityExtraType, 1);
    EXPECT_EQ(line.number, Amount(1));
    ASSERT_TRUE(line.addMaterialId);
    EXPECT_EQ(line.addMaterialId->size(), 17u);
    EXPECT_TRUE(line.operationTime);
    EXPECT_EQ(offered.sellPrice, Amount(10)) << "the caller's record is untouched";
    EXPECT_FALSE(offered.addMaterialId);
}

// The first line is price-edited, so the sweet goods of the same id open a second line above it.
// The spicy goods then merge into the sweet line although price, tastes and remark differ: the
// line keeps 20, taste 1 and no remark, and its number goes to 2.
TEST_F(CartOperations, PriceEditedLineIsNeverMergedAndAMergeKeepsTheFirstLine)
{
    GoodsBean edited = goods(5, 20);
    edited.isPriceEdit = true;
    edited.sellPrice = 15;
    awaitTask(cart->add(edited));

    GoodsBean sweet = goods(5, 20);
    sweet.tastes = std::vector<int64_t>{1};
    awaitTask(cart->add(sweet));
    ASSERT_EQ(cart->goodsLines().size(), 2u) << "a price-edited line takes no other line";

    GoodsBean spicy = goods(5, 25);
    spicy.tastes = std::vector<int64_t>{2};
    spicy.remark = "多辣";
    awaitTask(cart->add(spicy));

    ASSERT_EQ(cart->goodsLines().size(), 2u);
    const GoodsBean& merged = cart->goodsLines()[0];
    EXPECT_EQ(merged.number, Amount(2));
    EXPECT_EQ(merged.tastes, std::vector<int64_t>{1}) << "a merged addition only raises the quantity";
    EXPECT_FALSE(merged.remark);
    EXPECT_EQ(exact(merged.sellPrice), "20");
    const GoodsBean& manual = cart->goodsLines()[1];
    EXPECT_EQ(manual.isPriceEdit, true);
    EXPECT_EQ(exact(manual.sellPrice), "15");
    EXPECT_EQ(manual.number, Amount(1));
}

// Each add-on gets its own line id, and the main line gets one relation item per add-on in the
// same order. The second addition puts goods 2 on top, so the tea is read at index 1.
TEST_F(CartOperations, AddOnsGetNewLineIdsAndRelationItemsAndCountInTheTotals)
{
    GoodsBean tea = goods(1, 3.3_amt, "奶茶");
    tea.number = 2;
    tea.chargings = std::vector<GoodsBean>{addOn(51, 0.5_amt, 1), addOn(52, 1, 2)};
    awaitTask(cart->add(tea));
    awaitTask(cart->add(goods(2, 4)));

    const GoodsBean& line = cart->goodsLines()[1];
    ASSERT_TRUE(line.chargings && line.chargingRelationItems);
    ASSERT_EQ(line.chargingRelationItems->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const GoodsBean& added = (*line.chargings)[i];
        const ChargingRelationItem& item = (*line.chargingRelationItems)[i];
        ASSERT_TRUE(added.addMaterialId);
        EXPECT_EQ(item.addMaterialId, added.addMaterialId);
        EXPECT_EQ(item.commodityId, added.id);
        EXPECT_EQ(item.commodityNumber, added.number->toReal());
        // The relation item holds the add-on's line id as a number, so the id text must be digits
        // that fit into int64_t; std::stoll throws if it cannot convert them.
        EXPECT_EQ(item.id, std::stoll(*added.addMaterialId));
    }
    EXPECT_NE((*line.chargings)[0].addMaterialId, (*line.chargings)[1].addMaterialId);

    // The settle list is flat: each main line in cart order is followed by its own add-ons, which
    // makes four entries out of two lines.
    const std::vector<GoodsBean> settle = cart->findSettleGoodsList();
    ASSERT_EQ(settle.size(), 4u);
    EXPECT_EQ(settle[0].id, 2);
    EXPECT_EQ(settle[1].id, 1);
    EXPECT_EQ(settle[2].id, 51);
    EXPECT_EQ(settle[3].id, 52);

    // 4 + 2 x 3.30 + 1 x 0.50 + 2 x 1, the add-ons by their own quantity.
    EXPECT_EQ(cart->getPaidAmount().toShortestText(), "13.1");
    // 1 + 2 pieces, and 1 + 2 add-on pieces.
    EXPECT_EQ(cart->getGoodsNumber().toShortestText(), "6");
}

// Both lines hold goods 1; the price edit on the first keeps them from merging. Removal therefore
// has to go by the line id: by goods id it could take the plain line at index 0 instead of the tea
// at index 1.
TEST_F(CartOperations, RemovingAMainLineTakesItsAddOnsAndLeavesOtherLinesOfTheGoods)
{
    GoodsBean tea = goods(1, 3.3_amt);
    tea.chargings = std::vector<GoodsBean>{addOn(51, 0.5_amt, 1)};
    tea.isPriceEdit = true;
    awaitTask(cart->add(tea));
    awaitTask(cart->add(goods(1, 3.3_amt)));
    ASSERT_EQ(cart->goodsLines().size(), 2u);
    const int before = changes;

    // A copy, not a reference: the removal takes the element out of the list, and the record is
    // needed again for the second attempt.
    const GoodsBean withAddOn = cart->goodsLines()[1];
    EXPECT_TRUE(cart->removeOneById(withAddOn));

    ASSERT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_FALSE(cart->goodsLines()[0].chargings);
    EXPECT_EQ(cart->findSettleGoodsList().size(), 1u);
    EXPECT_EQ(changes, before + 1);

    EXPECT_FALSE(cart->removeOneById(withAddOn)) << "a line no longer in the cart";
    GoodsBean noId;
    EXPECT_FALSE(cart->removeOneById(noId));
    EXPECT_FALSE(cart->removeOneByLocalId(std::string()));
    EXPECT_EQ(changes, before + 1) << "removals that remove nothing do not notify";
    EXPECT_TRUE(cart->removeOneByLocalId(cart->goodsLines()[0].addMaterialId));
    EXPECT_TRUE(cart->isEmpty());
}

// For weighed goods that bring no weight the cart awaits weightAsker. A value becomes the line's
// number; an empty optional ends the addition before anything changes.
TEST_F(CartOperations, WeighedGoodsAskForTheirWeight)
{
    std::optional<double> answer = 1.5;
    int asked = 0;
    // The lambda is a coroutine that reaches its captures through the closure object, so
    // weightAsker must hold it until the coroutine ends. Capturing by reference lets the test
    // change the reply later and count the questions.
    cart->weightAsker = [&](GoodsBean goods) -> QCoro::Task<std::optional<double>> {
        ++asked;
        EXPECT_EQ(goods.type, 2);
        co_return answer;
    };
    GoodsBean apples = goods(3, 12.99_amt, "苹果");
    apples.type = 2;
    awaitTask(cart->add(apples));
    ASSERT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_EQ(cart->goodsLines()[0].number, 1.5_amt);
    // 12.99 x 1.5 = 19.485: the cart's total keeps the third decimal and is not rounded to cents.
    EXPECT_EQ(cart->getPaidAmount().toShortestText(), "19.485");
    EXPECT_EQ(cart->getGoodsNumber().toShortestText(), "1") << "a weighed line counts one piece";

    answer.reset();
    const int before = changes;
    EXPECT_FALSE(awaitTask(cart->add(apples))) << "a closed weight dialog adds nothing";
    EXPECT_EQ(cart->goodsLines()[0].number, 1.5_amt);
    EXPECT_EQ(changes, before);

    // A weight that came with the goods needs no dialog; merged weights add exactly.
    GoodsBean weighed = apples;
    // A weighed merge adds the weight that came along, not one piece: 1.5 + 0.1 + 0.2 = 1.8. The
    // two questions counted below are the first addition and the closed dialog.
    weighed.number = 0.1_amt;
    awaitTask(cart->add(weighed));
    weighed.number = 0.2_amt;
    awaitTask(cart->add(weighed));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(cart->goodsLines()[0].number, 1.8_amt);
}

// addScanCode keeps a list price that the label brings, 6 beside the selling price 5.2, where
// add() puts sellPrice in its place. The lines are price-edited, so scanning the same label twice
// gives two lines.
TEST_F(CartOperations, ScannedLabelLineKeepsItsPriceAndStandsAlone)
{
    GoodsBean label = goods(6, 5.2_amt);
    label.isPriceEdit = true;
    label.originalSellPrice = 6;
    label.number = 0.25_amt;
    label.fromScanCodeAdd = true;
    awaitTask(cart->addScanCode(label));
    awaitTask(cart->addScanCode(label));

    ASSERT_EQ(cart->goodsLines().size(), 2u);
    EXPECT_EQ(exact(cart->goodsLines()[0].sellPrice), "5.2");
    EXPECT_EQ(exact(cart->goodsLines()[0].originalSellPrice), "6");

    GoodsBean plain = goods(7, 4);
    // A list price of zero counts as missing and is filled from sellPrice, here 4.
    plain.originalSellPrice = 0;
    awaitTask(cart->addScanCode(plain));
    EXPECT_EQ(exact(cart->goodsLines()[0].originalSellPrice), "4");
}

// addBatch puts the batch in front of the lines already there, in its own order. The member terms
// of the parked line are undone: discount 80 becomes 100, member price 7 and selling price 8 both
// go back to the list price 10, and the discount amount is 0.
TEST_F(CartOperations, RestoredLinesComeWithoutMemberPricesAndAsTheyAre)
{
    awaitTask(cart->add(goods(1, 2)));
    GoodsBean parked = goods(8, 10);
    parked.originalSellPrice = 10;
    parked.sellPrice = 8;
    parked.memberDiscount = 80;
    parked.memberPrice = 7;
    parked.number = 3;
    parked.addMaterialId = "16999999999991000";
    GoodsBean noCode = GoodsCommonHandler::createNoCodeGoodsBean(Amount(12));
    noCode.memberDiscount = 50;
    const int before = changes;

    cart->addBatch({parked, noCode});

    EXPECT_EQ(changes, before + 1);
    ASSERT_EQ(cart->goodsLines().size(), 3u);
    const GoodsBean& restored = cart->goodsLines()[0];
    EXPECT_EQ(restored.addMaterialId, "16999999999991000");
    EXPECT_EQ(restored.memberDiscount, Amount(100));
    EXPECT_EQ(restored.memberPrice, Amount(10));
    EXPECT_EQ(exact(restored.sellPrice), "10");
    EXPECT_EQ(exact(restored.disscountAmount), "0");
    EXPECT_EQ(cart->goodsLines()[1].isNoCode, true);
    EXPECT_EQ(cart->goodsLines()[1].memberDiscount, Amount(50)) << "no-code lines keep their terms";
    EXPECT_EQ(cart->goodsLines()[2].id, 1);
}

// The barcode is the line's id written as text. Both prices equal the given amount and the member
// discount is 100, so the line starts without a reduction.
TEST_F(CartOperations, NoCodeLinesTakeTheAmountAndDoNotMergeWithOtherGoods)
{
    const GoodsBean line = GoodsCommonHandler::createNoCodeGoodsBean(Amount::fromText("12.34"));
    EXPECT_EQ(line.isNoCode, true);
    EXPECT_EQ(line.barcode, std::to_string(*line.id));
    EXPECT_EQ(exact(line.sellPrice), "12.34");
    EXPECT_EQ(exact(line.originalSellPrice), "12.34");
    EXPECT_EQ(line.number, Amount(1));
    EXPECT_EQ(line.memberDiscount, Amount(100));
    EXPECT_EQ(line.discountType, 1);
    EXPECT_EQ(line.goodsStatus, 1);
    EXPECT_FALSE(line.name.value_or("").empty());
}

TEST_F(CartOperations, CleanEmptiesTheSaleInOneChange)
{
    awaitTask(cart->add(goods(1, 2)));
    ShopSaleManBean guide;
    guide.assistantStaff = "小王";
    cart->shoppingGuide = guide;
    cart->numberPlate.set(QStringLiteral("12"));
    EXPECT_EQ(cart->subScreenMessage().waiterName, "小王");
    EXPECT_EQ(cart->subScreenMessage().cardNumber, "12");
    const int before = changes;

    cart->clean();

    EXPECT_EQ(changes, before + 1);
    // The addition alone had already made one change, so a running count would be 2 here; clean()
    // starts the version over and its own change makes it 1.
    EXPECT_EQ(cart->version.peek(), 1);
    EXPECT_TRUE(cart->isEmpty());
    const ShopCartOrderInfoMessage message = cart->subScreenMessage();
    // An emptied cart still sends a list, a total and a card number, as empty or zero values; the
    // waiter and the member phone are absent instead.
    ASSERT_TRUE(message.commodities);
    EXPECT_TRUE(message.commodities->empty());
    EXPECT_EQ(message.totalAmount, 0.0);
    EXPECT_EQ(message.cardNumber, "");
    EXPECT_FALSE(message.waiterName);
    EXPECT_FALSE(message.memberPhone);
}

// The restaurant sale differs from the retail sale only in its industry, and the recharge only in
// its order type, so both must match. The return by order carries the refund flag like the return
// by goods and still keeps the cart, so that flag alone does not decide.
TEST_F(CartOperations, APaidRetailSaleOrReturnByGoodsEmptiesTheCartAndNothingElseDoes)
{
    struct Case
    {
        const char* name;
        OrderType type;
        IndustryMode industry;
        bool refund;
        bool emptied;
    };
    const Case cases[] = {
        {"retail sale", OrderType::cashier, IndustryMode::retail, false, true},
        {"return by goods", OrderType::refundByGoods, IndustryMode::retail, true, true},
        {"restaurant sale", OrderType::cashier, IndustryMode::restaurant, false, false},
        {"return by order", OrderType::refundByOrder, IndustryMode::retail, true, false},
        {"member recharge", OrderType::memberRecharge, IndustryMode::retail, false, false},
    };
    // The sale reaches the cart only through the steps installed here, so they must be in place
    // before run() is called.
    App::installSaleHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that leave the cart filled would otherwise hand their line on to the next case.
        cart->clean();
        awaitTask(cart->add(goods(1, 2)));
        PaidSale sale;
        sale.orderType = c.type;
        sale.industryMode = c.industry;
        sale.refund = c.refund;
        SaleSteps::active().run(SaleStage::cart, sale);
        EXPECT_EQ(cart->isEmpty(), c.emptied);
    }
}

// Line totals come from the unrounded price: 9.99 x 0.85 = 8.4915, twice that is 16.983, and with
// 2 x 0.1 = 0.2 the sum is 17.183. The comparisons allow no tolerance, so a total added up in
// binary fractions could miss them.
TEST_F(CartOperations, CustomerDisplayMessageCarriesExactLineTotals)
{
    GoodsBean line = goods(1, 9.99_amt, "牛奶");
    line.activityId = 1;
    line.fold = 85;
    line.number = 2;
    line.resUrl = "https://img/milk.png";
    awaitTask(cart->add(line));
    awaitTask(cart->add(goods(2, 0.1_amt)));
    awaitTask(cart->add(goods(2, 0.1_amt)));

    const SubScreenMessage message =
        SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage());
    const jsonmap::Json json = JsonText::parse(message.toText());
    EXPECT_EQ(json["code"], 901);
    const jsonmap::Json& goodsList = json["message"]["commodities"];
    ASSERT_EQ(goodsList.size(), 2u);
    EXPECT_EQ(goodsList[1]["name"], "牛奶");
    EXPECT_EQ(goodsList[1]["price"], 8.4915);
    EXPECT_EQ(goodsList[1]["count"], 2.0);
    EXPECT_EQ(goodsList[1]["totalPrice"], 16.983);
    EXPECT_EQ(goodsList[1]["imageUrl"], "https://img/milk.png");
    EXPECT_EQ(goodsList[0]["totalPrice"], 0.2);
    EXPECT_EQ(json["message"]["totalAmount"], 17.183);
}

// The caller names the old line in beforeEditSpecMaterialId. With the same goods id the edit
// replaces that line where it stands; with another id the old line goes and the new one is added
// on top. A refused edit shows a toast and leaves the lines and the change count alone.
TEST_F(CartOperations, EditedLineGoesBackIntoItsPlace)
{
    awaitTask(cart->add(goods(1, 10)));
    awaitTask(cart->add(goods(2, 5)));
    GoodsBean edited = cart->goodsLines()[1];
    edited.beforeEditSpecMaterialId = edited.addMaterialId;
    edited.sellPrice = 7;
    edited.isPriceEdit = true;
    edited.number = 4;
    edited.remark = "送货";
    edited.chargings = std::vector<GoodsBean>{addOn(51, 1, 1)};
    const int before = changes;

    awaitTask(GoodsEditAfterService::doEditAfter(*cart, edited));

    EXPECT_EQ(changes, before + 1);
    ASSERT_EQ(cart->goodsLines().size(), 2u);
    const GoodsBean& line = cart->goodsLines()[1];
    EXPECT_EQ(line.addMaterialId, edited.addMaterialId) << "the line keeps its place";
    EXPECT_EQ(exact(line.sellPrice), "7");
    EXPECT_EQ(line.number, Amount(4));
    EXPECT_EQ(line.remark, "送货");
    ASSERT_TRUE(line.chargingRelationItems);
    // The add-on came without an id, so the edit has to assign one and build the relation item
    // from it, as an addition does.
    EXPECT_EQ((*line.chargingRelationItems)[0].addMaterialId, (*line.chargings)[0].addMaterialId);

    // Another specification is another goods id: the old line goes, the new one comes first.
    GoodsBean otherSpec = cart->goodsLines()[1];
    otherSpec.beforeEditSpecMaterialId = otherSpec.addMaterialId;
    otherSpec.id = 11;
    awaitTask(GoodsEditAfterService::doEditAfter(*cart, otherSpec));
    EXPECT_EQ(changes, before + 2) << "removal and addition are one change";
    ASSERT_EQ(cart->goodsLines().size(), 2u);
    EXPECT_EQ(cart->goodsLines()[0].id, 11);
    EXPECT_EQ(cart->goodsLines()[1].id, 2);

    // A line that left the cart while its goods is still there: refused, nothing changes.
    RecordingOverlay overlayCheck;
    GoodsBean gone = cart->goodsLines()[1];
    // No line has this id, though goods 2 is still in the cart; a matching goods id must not be
    // enough for the edit to go through.
    gone.addMaterialId = "1";
    awaitTask(GoodsEditAfterService::doEditAfter(*cart, gone));
    EXPECT_EQ(changes, before + 2);
    ASSERT_EQ(overlayCheck.toasts.size(), 1);

    // An add-on whose member discount no line may hold: refused as adding
    // refuses it, and the line stays as it was.
    GoodsBean damaged = cart->goodsLines()[1];
    damaged.beforeEditSpecMaterialId = damaged.addMaterialId;
    GoodsBean broken = addOn(52, 2, 1);
    broken.memberDiscount = -50;
    damaged.chargings = std::vector<GoodsBean>{broken};
    // The 9 would show on the line if the refusal came after a part of the edit had been applied.
    damaged.number = 9;
    awaitTask(GoodsEditAfterService::doEditAfter(*cart, damaged));
    EXPECT_EQ(changes, before + 2);
    ASSERT_EQ(overlayCheck.toasts.size(), 2);
    EXPECT_EQ(overlayCheck.toasts.back(), GoodsCommonHandler::saleLineRefusal(damaged).value_or(QString()));
    EXPECT_EQ(cart->goodsLines()[1].number, Amount(1));
    EXPECT_FALSE(cart->goodsLines()[1].chargings && !cart->goodsLines()[1].chargings->empty());
}
