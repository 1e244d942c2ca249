// The pricing rules of a goods line, with exact decimals.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "routes/cashier/common/handler/goods_common_handler.h"
#include "support/amount_literal.h"

namespace {

// Prices goods lines with GoodsCommonHandler and compares the results as exact decimal text, so
// that a rounding slip of any size shows. Tests mostly start from tenYuanLine(), override the
// terms under test and call one pricing step. The sale price is derived from the list price, the
// promotion and the member terms; the discount amount then follows from the sale price. The
// remaining tests cover the member check, the lookup of lines and the discount type recorded on a
// line.
Amount pricingAmount(const char* text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// The exact decimal of an amount field.
std::string exactText(const JAmount& value)
{
    // An absent amount becomes a word that no expected figure equals, so it fails with a readable
    // message instead of an empty optional being read.
    return value ? value->toShortestText().toStdString() : "absent";
}

// List price 10.00, promotion 80 %, member rate 90 %, member price 8.50.
GoodsBean tenYuanLine()
{
    // discountType and foldUpFold are left unset, so a test that depends on how the terms combine
    // has to choose them itself.
    GoodsBean line;
    line.id = 7;
    line.sellPrice = 10;
    line.originalSellPrice = 10;
    line.number = 1;
    line.activityId = 3;
    line.fold = 80;
    line.memberDiscount = 90;
    line.memberPrice = 8.5_amt;
    return line;
}

// One row of terms copied onto a fresh line. An empty optional means the line lacks that term,
// which is not the same as zero.
struct PricingCase
{
    const char* what;
    bool member;
    std::optional<int64_t> activityId;
    JAmount fold;
    // With 1 the member terms apply on top of the promotion price; with 0 the lower of the two
    // prices is taken.
    std::optional<int64_t> foldUpFold;
    // 1 or absent takes memberDiscount as a percentage, 2 takes memberPrice as a fixed price, and
    // 3 applies no member terms.
    std::optional<int64_t> discountType;
    JAmount memberDiscount;
    JAmount memberPrice;
    const char* sellPrice;
};

}  // namespace

TEST(GoodsPricing, SellPriceByMemberPromotionAndMemberTerms)
{
    const std::optional<int64_t> none;
    // Stacking multiplies: 10 x 0.80 x 0.90 = 7.2 with a rate, and 8.50 x 0.80 = 6.8 with a member
    // price. Unstacked, promotion 8 beats member 9, but member 8.5 beats promotion 9. A promotion
    // counts only with a non-zero activityId and a fold above 0. A missing memberPrice falls back
    // to the list price, and 10 x 0.85 x 0.95 = 8.075 is not rounded to cents.
    const PricingCase cases[] = {
        // The worked figures: list 10, fold 80, member rate 90, member price 8.50.
        {"no member: promotion", false, 3, 80, 1, 1, 90, 8.5_amt, "8"},
        {"no member, member terms ignored", false, 3, 80, 0, 2, 90, 8.5_amt, "8"},
        {"stacked rate", true, 3, 80, 1, 1, 90, 8.5_amt, "7.2"},
        {"stacked member price", true, 3, 80, 1, 2, 90, 8.5_amt, "6.8"},
        {"lower of promotion 8 and member 9", true, 3, 80, 0, 1, 90, 8.5_amt, "8"},
        {"lower of promotion 8 and member 8.5", true, 3, 80, 0, 2, 90, 8.5_amt, "8"},
        {"no promotion: member rate", true, none, none, 1, 1, 90, 8.5_amt, "9"},
        {"no promotion: member price", true, 0, 80, 1, 2, 90, 8.5_amt, "8.5"},
        {"member price below the promotion", true, 3, 90, 0, 2, 90, 8.5_amt, "8.5"},
        // What makes a promotion count.
        {"fold 0", false, 3, 0, none, none, none, none, "10"},
        {"negative fold", false, 3, -20, none, none, none, none, "10"},
        {"no fold", false, 3, none, none, none, none, none, "10"},
        {"activityId 0", false, 0, 80, none, none, none, none, "10"},
        {"no activityId", false, none, 80, none, none, none, none, "10"},
        // Member terms.
        {"discountType absent is a rate", true, none, none, none, none, 85, none, "8.5"},
        {"memberDiscount absent is 100", true, none, none, none, 1, none, none, "10"},
        {"discountType 3: list price", true, none, none, none, 3, 50, 5, "10"},
        {"discountType 2 without memberPrice", true, none, none, none, 2, 90, none, "10"},
        {"stacked, discountType 2 without memberPrice", true, 3, 80, 1, 2, 90, none, "8"},
        {"stacked, discountType 3: promotion only", true, 3, 80, 1, 3, 90, 8.5_amt, "8"},
        {"stacked rates multiply exactly", true, 3, 85, 1, 1, 95, none, "8.075"},
    };
    for (const PricingCase& c : cases) {
        GoodsBean line = tenYuanLine();
        line.activityId = c.activityId;
        line.fold = c.fold;
        line.foldUpFold = c.foldUpFold;
        line.discountType = c.discountType;
        line.memberDiscount = c.memberDiscount;
        line.memberPrice = c.memberPrice;
        // An arbitrary marker: if the sale price step wrote the discount amount, this figure would
        // change.
        line.disscountAmount = 123;
        GoodsCommonHandler::updateCommoditySalePrice(line, c.member);
        EXPECT_EQ(exactText(line.sellPrice), c.sellPrice) << c.what;
        // Prices are worked out from the list price, so it must survive the call; otherwise
        // pricing the line again would discount it twice.
        EXPECT_EQ(exactText(line.originalSellPrice), "10") << c.what << ": the list price stays";
        EXPECT_EQ(line.disscountAmount, Amount(123)) << c.what << ": the discount amount is the caller's";
    }
}

TEST(GoodsPricing, ProductsKeepAllTheirDecimalsAndTheDiscountAmountFollows)
{
    struct Case
    {
        const char* what;
        Amount list;
        Amount fold;
        Amount number;
        const char* sellPrice;
        const char* disscountAmount;
    };
    // The discount amount is (list - sale) x number, without rounding: 9.99 x 0.85 = 8.4915, and
    // (9.99 - 8.4915) x 2 = 2.997.
    const Case cases[] = {
        {"9.99 at 85 %, 2 pieces", 9.99_amt, 85, 2, "8.4915", "2.997"},
        {"1.5 kg at 12.99 a kilogram, 85 %", 12.99_amt, 85, 1.5_amt, "11.0415", "2.92275"},
        {"0.335 kg at 39.8, 88 %", 39.8_amt, 88, 0.335_amt, "35.024", "1.59996"},
        {"0.1 + 0.2 style figures stay exact", 0.3_amt, 70, 3, "0.21", "0.27"},
    };
    for (const Case& c : cases) {
        GoodsBean line;
        line.sellPrice = c.list;
        line.originalSellPrice = c.list;
        line.activityId = 1;
        line.fold = c.fold;
        line.number = c.number;
        GoodsCommonHandler::updateCommoditySalePrice(line, false);
        // This step reads the sale price, so it has to follow the pricing call; before it, sale
        // and list price are equal and the discount would be 0.
        GoodsCommonHandler::updateCommodityDisscountAmount(line);
        EXPECT_EQ(exactText(line.sellPrice), c.sellPrice) << c.what;
        EXPECT_EQ(exactText(line.disscountAmount), c.disscountAmount) << c.what;
    }
}

TEST(GoodsPricing, EditedPriceStaysWhileItsAddOnsArePriced)
{
    GoodsBean line = tenYuanLine();
    line.isPriceEdit = true;
    // Without the edit flag the line's terms would replace this price; 6.66 can only remain if
    // pricing skipped the line.
    line.sellPrice = 6.66_amt;
    GoodsBean addOn;
    addOn.sellPrice = 2;
    addOn.originalSellPrice = 2;
    addOn.activityId = 4;
    addOn.fold = 50;
    GoodsBean editedAddOn = addOn;
    editedAddOn.isPriceEdit = true;
    editedAddOn.sellPrice = 1.5_amt;
    // The edit flag acts on each line separately. The plain add-on is still priced by its own
    // promotion, 2 x 0.50 = 1, while the edited one keeps 1.5 in spite of the same promotion.
    line.chargings = std::vector<GoodsBean>{addOn, editedAddOn};

    GoodsCommonHandler::updateCommoditySalePrice(line, true);

    EXPECT_EQ(exactText(line.sellPrice), "6.66");
    EXPECT_EQ(exactText((*line.chargings)[0].sellPrice), "1");
    EXPECT_EQ(exactText((*line.chargings)[1].sellPrice), "1.5");
}

TEST(GoodsPricing, MemberTermsOfTheMemberPriceCheck)
{
    struct Case
    {
        const char* what;
        std::optional<double> memberDiscount;
        std::optional<double> memberPrice;
        std::optional<int64_t> discountType;
        const char* takenDiscount;
        const char* takenPrice;
        const char* sellPrice;
    };
    const std::optional<double> none;
    // Terms missing from the check result are filled in before pricing: the rate becomes 100 and
    // the member price becomes the list price, 10. Either way the line ends at 10, with no
    // discount.
    const Case cases[] = {
        {"rate 80", 80.0, 7.0, 1, "80", "7", "8"},
        {"fixed price 7", 80.0, 7.0, 2, "80", "7", "7"},
        {"no rate given: 100", none, 7.0, 1, "100", "7", "10"},
        {"no price given: the list price", 95.0, none, 2, "95", "10", "10"},
    };
    for (const Case& c : cases) {
        GoodsBean line = tenYuanLine();
        // Without an activity the line's fold of 80 does not count, so the sale price shows the
        // member terms alone.
        line.activityId.reset();
        line.discountType = c.discountType;
        line.number = 3;
        CheckGoodsAfterMemberLoginBean result;
        result.commodityId = 7;
        result.memberDiscount = c.memberDiscount;
        result.memberPrice = c.memberPrice;
        GoodsCommonHandler::setCommodityDisscountInfo(line, result, true);
        EXPECT_EQ(exactText(line.memberDiscount), c.takenDiscount) << c.what;
        EXPECT_EQ(exactText(line.memberPrice), c.takenPrice) << c.what;
        EXPECT_EQ(exactText(line.sellPrice), c.sellPrice) << c.what;
        // The same call also renews the discount amount for the whole quantity: at rate 80 it is
        // (10 - 8) x 3 = 6. An absent amount is accepted as 0 where nothing is taken off.
        EXPECT_EQ(line.disscountAmount.value_or(0),
                  (pricingAmount("10") - pricingAmount(c.sellPrice)) * pricingAmount("3"))
            << c.what;
    }

    GoodsBean edited = tenYuanLine();
    edited.isPriceEdit = true;
    edited.sellPrice = 4;
    CheckGoodsAfterMemberLoginBean result;
    // A rate of 50 would change both the stored rate and the price if it were applied, so the old
    // 90 and 4 show that the line was left alone.
    result.memberDiscount = 50.0;
    GoodsCommonHandler::setCommodityDisscountInfo(edited, result, true);
    EXPECT_EQ(edited.memberDiscount, Amount(90)) << "a price-edited line takes no member terms";
    EXPECT_EQ(edited.sellPrice, Amount(4));
}

TEST(GoodsPricing, FindingLinesOfAGoods)
{
    GoodsBean edited = tenYuanLine();
    edited.isPriceEdit = true;
    edited.addMaterialId = "edited";
    GoodsBean plain = tenYuanLine();
    plain.addMaterialId = "plain";
    GoodsBean other = tenYuanLine();
    other.id = 8;
    // The edited line stands before the plain one with the same id, so the order decides which of
    // them a plain lookup finds.
    std::vector<GoodsBean> lines{edited, plain, other};

    // Passing true skips price-edited lines; without it the first line with the id is returned,
    // edited or not.
    EXPECT_EQ(GoodsCommonHandler::findGoodsById(lines, 7, true)->addMaterialId, "plain");
    EXPECT_EQ(GoodsCommonHandler::findGoodsById(lines, 7)->addMaterialId, "edited");
    EXPECT_EQ(GoodsCommonHandler::findGoodsById(lines, std::nullopt), nullptr);
    EXPECT_EQ(GoodsCommonHandler::findGoodsById(lines, 9), nullptr);
    EXPECT_EQ(GoodsCommonHandler::findGoodsListById(lines, 7).size(), 2u);
    EXPECT_TRUE(GoodsCommonHandler::findGoodsListById(lines, std::nullopt).empty());
    // The result points into the caller's vector, not to a copy, so it stays valid only while the
    // vector is not resized or reordered.
    EXPECT_EQ(GoodsCommonHandler::findGoodsByLocalId(lines, std::string("plain")), &lines[1]);
    EXPECT_EQ(GoodsCommonHandler::findGoodsByLocalId(lines, std::string()), nullptr);
}

TEST(GoodsPricing, DiscountTypeOfAnOrderLine)
{
    struct Case
    {
        const char* what;
        bool member;
        bool priceEdit;
        std::optional<int64_t> activityId;
        JAmount fold;
        std::optional<int64_t> foldUpFold;
        JAmount memberDiscount;
        std::optional<int64_t> expected;
    };
    const std::optional<int64_t> none;
    // 3 marks an edited price and wins over everything else; 1 marks a promotion, stacked or not;
    // 2 marks member terms. With rate 70 the member price 7 is below the promotion's 8, which
    // gives 2, while a tie at 9 goes to the promotion. A fold or rate of 100 takes nothing off, so
    // no type is set.
    const Case cases[] = {
        {"price edited", true, true, 3, 80, 1, 90, 3},
        {"no member, fold 80", false, false, 3, 80, 0, 90, 1},
        {"no member, fold 100", false, false, 3, 100, 0, 90, none},
        {"no member, no promotion", false, false, none, none, 0, 90, none},
        {"member, stacked", true, false, 3, 80, 1, 90, 1},
        {"member 9 above promotion 8", true, false, 3, 80, 0, 90, 1},
        {"member 7 below promotion 8", true, false, 3, 80, 0, 70, 2},
        {"member 9 equal to promotion 9", true, false, 3, 90, 0, 90, 1},
        {"member rate 100, no promotion", true, false, none, none, 0, 100, none},
        {"member rate 90, no promotion", true, false, none, none, 0, 90, 2},
    };
    for (const Case& c : cases) {
        GoodsBean line = tenYuanLine();
        // Makes the member terms a percentage, so the rates in the table decide and the line's
        // member price of 8.50 plays no part.
        line.discountType = 1;
        line.isPriceEdit = c.priceEdit;
        line.activityId = c.activityId;
        line.fold = c.fold;
        line.foldUpFold = c.foldUpFold;
        line.memberDiscount = c.memberDiscount;
        GoodsCommonHandler::setupGoodsDiscountTypeGoods(line, c.member);
        EXPECT_EQ(line.goodsDiscountType, c.expected) << c.what;
    }
}
