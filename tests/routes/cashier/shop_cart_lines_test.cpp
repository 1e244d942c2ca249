// The cart of keyed lines on its own: the order of its lines, the keys that
// stay with a line, and the change each commit names.

#include "routes/cashier/common/cart/shop_cart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

} // namespace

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
