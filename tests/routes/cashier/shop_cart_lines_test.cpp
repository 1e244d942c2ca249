// The cart of keyed lines on its own: the order of its lines, the keys that
// stay with a line, and the change each commit names.

#include "routes/cashier/common/cart/shop_cart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "models/amount.h"
#include "support/amount_literal.h"

namespace {

GoodsBean cartLine(int64_t id, std::string localId, bool priceEdited = false)
{
    GoodsBean line;
    line.id = id;
    line.name = "商品" + std::to_string(id);
    line.addMaterialId = std::move(localId);
    line.isPriceEdit = priceEdited;
    return line;
}

std::vector<std::string> localIds(const ShopCart& cart)
{
    std::vector<std::string> ids;
    for (const GoodsBean& line : cart.lines()) ids.push_back(line.addMaterialId.value_or("?"));
    return ids;
}

std::vector<CartLineKey> sorted(std::vector<CartLineKey> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

TEST(ShopCartLines, EachCommitNamesTheLinesItsChangesTouchedAndKeysStayWithTheirLines)
{
    ShopCart cart;
    const CartLineKey a = cart.insertFront(cartLine(1, "a"));
    cart.insertFront(std::vector<GoodsBean>{cartLine(2, "b"), cartLine(3, "c")});
    EXPECT_EQ(localIds(cart), (std::vector<std::string>{"b", "c", "a"}));
    const CartLineKey b = *cart.findByLocalId(std::string("b"));
    const CartLineKey c = *cart.findByLocalId(std::string("c"));
    ShopCartChange first = cart.commit();
    EXPECT_EQ(sorted(first.changed), sorted({a, b, c}));
    EXPECT_TRUE(first.removed.empty());

    // A line moved and edited twice is named once; the others keep their keys.
    cart.moveToFront(a);
    cart.edit(a)->name = "改名";
    EXPECT_EQ(localIds(cart), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cart.indexOf(a), 0u);
    EXPECT_EQ(cart.indexOf(c), 2u);
    EXPECT_EQ(cart.keyAt(1), b);
    ShopCartChange moved = cart.commit();
    EXPECT_EQ(moved.changed, std::vector<CartLineKey>{a});

    // An edited line removed in the same turn is only removed.
    cart.edit(b);
    EXPECT_TRUE(cart.remove(b));
    EXPECT_FALSE(cart.remove(b));
    EXPECT_FALSE(cart.indexOf(b));
    EXPECT_EQ(cart.indexOf(c), 1u);
    ShopCartChange removed = cart.commit();
    EXPECT_TRUE(removed.changed.empty());
    EXPECT_EQ(removed.removed, std::vector<CartLineKey>{b});

    // A commit with nothing noted names nothing; clearing names every line gone.
    EXPECT_TRUE(cart.commit().empty());
    cart.clear();
    EXPECT_EQ(sorted(cart.commit().removed), sorted({a, c}));
    EXPECT_TRUE(cart.empty());
}

TEST(ShopCartLines, GoodsAreFoundNewestFirstAndTheCommitIsToldToObservers)
{
    ShopCart cart;
    std::vector<ShopCartChange> told;
    QObject::connect(&cart, &ShopCart::committed, [&told](const ShopCartChange& change) { told.push_back(change); });
    cart.insertFront(cartLine(7, "old"));
    cart.insertFront(cartLine(7, "label", true));
    const CartLineKey newest = cart.insertFront(cartLine(7, "new"));
    EXPECT_EQ(cart.findByGoodsId(7), newest);
    EXPECT_EQ(cart.line(*cart.findByGoodsId(7, true))->addMaterialId, "new");
    cart.moveToFront(*cart.findByLocalId(std::string("label")));
    EXPECT_EQ(cart.line(*cart.findByGoodsId(7, true))->addMaterialId, "new");
    EXPECT_EQ(cart.line(*cart.findByGoodsId(7))->addMaterialId, "label");
    EXPECT_FALSE(cart.findByGoodsId(8));
    EXPECT_FALSE(cart.findByLocalId(std::nullopt));
    // The record handed out is the cart's own: its key is found from it.
    EXPECT_EQ(cart.keyOf(cart.lines()[2]), cart.findByLocalId(std::string("old")));
    GoodsBean copy = cart.lines()[2];
    EXPECT_FALSE(cart.keyOf(copy));

    cart.commit();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].changed.size(), 3u);
}

namespace {

GoodsBean pricedLine(int64_t id, const Amount& price, const Amount& number, int64_t type = 1)
{
    GoodsBean line = cartLine(id, "p" + std::to_string(id));
    line.sellPrice = price;
    line.number = number;
    line.type = type;
    return line;
}

// The sums over every line counted afresh, to hold the kept totals to.
CartLineSums recounted(const ShopCart& cart)
{
    CartLineSums sums;
    for (const GoodsBean& line : cart.lines()) sums += CartLineSums::of(line);
    return sums;
}

}  // namespace

// The totals the cart keeps are at every step what a count over all lines
// gives, whichever way the lines changed, and reading them between a change
// and its commit loses nothing.
TEST(ShopCartLines, KeptTotalsAreAlwaysTheSumsOfAllLines)
{
    ShopCart cart;
    const CartLineKey milk = cart.insertFront(pricedLine(1, 12.99_amt, 0.333_amt, 2));
    GoodsBean withAddOns = pricedLine(2, 18, 2);
    withAddOns.chargings = std::vector<GoodsBean>{pricedLine(20, 2.5_amt, 2), pricedLine(21, 0.1_amt, 3)};
    const CartLineKey noodles = cart.insertFront(withAddOns);
    cart.insertFront(std::vector<GoodsBean>{pricedLine(3, 0.1_amt, 3), pricedLine(4, 30.970000000000002_amt, 1)});

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool commit;
    };
    GoodsBean* held = nullptr;
    const std::vector<Step> steps = {
        {"lines added", [] {}, true},
        {"a quantity edited in place, read before the commit", [&] { cart.edit(milk)->number = 1.25_amt; }, false},
        {"and edited again through the same record after that reading", [&] { cart.edit(milk)->number = 0.5_amt; },
         true},
        {"a record held from edit() changed after a reading",
         [&] {
             held = cart.edit(noodles);
             (void)cart.totals();
             held->sellPrice = 19.5_amt;
             (void)cart.totals();
             held->chargings->front().number = 4;
         },
         true},
        {"every line re-priced",
         [&] {
             cart.editEach([](GoodsBean& line) {
                 line.sellPrice = *line.sellPrice * 0.95_amt;
                 return true;
             });
         },
         true},
        {"a line moved and a line removed",
         [&] {
             cart.moveToFront(milk);
             cart.remove(*cart.findByGoodsId(3));
         },
         true},
        {"a line changed behind the cart's back, then a reset",
         [&] {
             const_cast<GoodsBean&>(cart.lines()[1]).number = 7;
             cart.noteReset();
         },
         true},
        {"a sum beyond the fixed-point range", [&] { cart.insertFront(pricedLine(5, 9000000000000000, 1000)); }, true},
        {"cleared", [&] { cart.clear(); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(cart.totals(), recounted(cart)) << step.what << " (before the commit)";
        if (step.commit) cart.commit();
        EXPECT_EQ(cart.totals(), recounted(cart)) << step.what;
    }
    EXPECT_EQ(cart.totals(), CartLineSums());

    // A weighed line counts one piece; a line's add-ons count in amount and pieces.
    const CartLineSums sums = CartLineSums::of(withAddOns);
    EXPECT_EQ(sums.amount, Amount(36));
    EXPECT_EQ(sums.withAddOns, Amount::fromText(QStringLiteral("41.3")));
    EXPECT_EQ(sums.pieces, Amount(7));
    EXPECT_EQ(CartLineSums::of(pricedLine(1, 12.99_amt, 0.333_amt, 2)).pieces, Amount(1));
}

// What an owner keeps per line is current while the line's revision stays
// and no change of it waits for a commit.
TEST(ShopCartLines, ARevisionRisesWithEachChangeOfItsLine)
{
    ShopCart cart;
    const CartLineKey a = cart.insertFront(cartLine(1, "a"));
    const CartLineKey b = cart.insertFront(cartLine(2, "b"));
    EXPECT_TRUE(cart.changePending(a));
    cart.commit();
    EXPECT_FALSE(cart.changePending(a));
    const std::uint64_t aWas = cart.revision(a), bWas = cart.revision(b);

    cart.edit(a);
    EXPECT_GT(cart.revision(a), aWas);
    EXPECT_EQ(cart.revision(b), bWas);
    EXPECT_TRUE(cart.changePending(a));
    EXPECT_FALSE(cart.changePending(b));
    cart.commit();

    const std::uint64_t bBefore = cart.revision(b);
    cart.moveToFront(b);
    EXPECT_GT(cart.revision(b), bBefore);
    cart.commit();

    const std::uint64_t aBefore = cart.revision(a), bNow = cart.revision(b);
    cart.noteReset();
    EXPECT_GT(cart.revision(a), aBefore);
    EXPECT_GT(cart.revision(b), bNow);
    EXPECT_TRUE(cart.changePending(b));
    cart.commit();
    EXPECT_FALSE(cart.changePending(b));
    cart.remove(a);
    EXPECT_EQ(cart.revision(a), 0u);
}
