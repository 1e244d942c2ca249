// The return of the retail cart's lines by goods, decided by the cart's
// controller without a screen: the refund figures and the refusals.

#include "routes/cashier/cart_fixture.h"

#include "enums/settle_enum.h"
#include "models/order_model.h"
#include "support/amount_literal.h"

#include <string>
#include <vector>

namespace {

using RetailCartReturn = CartFixture;

}  // namespace

// The refund is the sum of the rounded line amounts: 12.99 x 0.333 = 4.32567 becomes 4.33, 3.5 x 3
// is 10.5, and together they make 14.83.
TEST_F(RetailCartReturn, EachLineGivesBackItsAmountToTheCentAndTheRefundIsTheirSum)
{
    GoodsBean weighed = goods(4, 12.99_amt, "苹果");
    weighed.type = 2;
    weighed.number = 0.333_amt;  // 4.32567 on the cart, 4.33 given back
    GoodsBean juice = goods(5, 3.5_amt, "果汁");
    juice.number = 3;
    cart->addBatch({weighed, juice});
    ShopSaleManBean guide;
    guide.id = 8;
    guide.assistantStaff = "李娜";
    // Set so the test can see that the param carries the guide's id and name but not the selection
    // mark.
    guide.isSelect = true;
    cart->shoppingGuide = guide;

    const ShopCartForRetailController::GoodsReturn goodsReturn = cart->returnGoods();
    ASSERT_TRUE(goodsReturn.param);
    EXPECT_TRUE(goodsReturn.refusalKey.isEmpty());
    const SettleInfoParam& param = *goodsReturn.param;
    EXPECT_EQ(param.orderType, OrderType::refundByGoods);
    EXPECT_EQ(exact(param.refundAmount), "14.83");
    ASSERT_TRUE(param.goodsBeans);
    ASSERT_EQ(param.goodsBeans->size(), 2u);
    std::vector<std::string> sums;
    for (const GoodsBean& line : *param.goodsBeans)
        sums.push_back(Amount::fromNumber(line.sumPrice.value_or(jsonmap::Number())).toShortestText().toStdString());
    EXPECT_EQ(sums, (std::vector<std::string>{"4.33", "10.5"}));
    // refundPrice is the price of one unit, while sumPrice is the amount of the whole line.
    for (const GoodsBean& line : *param.goodsBeans) EXPECT_EQ(line.refundPrice, line.sellPrice);
    ASSERT_TRUE(param.saleManInfo);
    EXPECT_EQ(param.saleManInfo->id, 8);
    EXPECT_EQ(param.saleManInfo->assistantStaff, std::optional<std::string>("李娜"));
    EXPECT_EQ(param.saleManInfo->isSelect, false);
    // The cart itself keeps its lines as they were.
    EXPECT_EQ(cart->findSettleGoodsList().size(), 2u);
    // returnGoods() fills in refundPrice on copies, so asking for a return does not alter the
    // cart.
    EXPECT_FALSE(cart->findSettleGoodsList()[0].refundPrice);
}

// A refusal carries no param, only the key of its message. The same filled cart is refused while
// the login flag is set and accepted once it is cleared, so the flag alone makes the difference.
TEST_F(RetailCartReturn, NoReturnOfAnEmptyCartNorWhileAMemberIsLoggedIn)
{
    ShopCartForRetailController::GoodsReturn empty = cart->returnGoods();
    EXPECT_FALSE(empty.param);
    EXPECT_EQ(empty.refusalKey, QStringLiteral("str_qxtjsp"));

    cart->addBatch({goods(1, 2)});
    member->memberLoginFlag = true;
    ShopCartForRetailController::GoodsReturn withMember = cart->returnGoods();
    EXPECT_FALSE(withMember.param);
    EXPECT_EQ(withMember.refusalKey, QStringLiteral("str_thspbnsyhy"));
    member->memberLoginFlag = false;
    EXPECT_TRUE(cart->returnGoods().param);
}
