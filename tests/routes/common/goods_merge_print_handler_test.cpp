// Merging identical goods lines before a ticket is laid out.

#include <gtest/gtest.h>

#include "routes/common/service/goods_merge_print_handler.h"
#include "support/amount_literal.h"

namespace {

ChargingRelationItem addOn(int64_t goodsId, double quantity)
{
    ChargingRelationItem item;
    item.commodityId = goodsId;
    item.commodityNumber = quantity;
    return item;
}

// The tag goes into addMaterialId, which doesn't take part in the comparison of lines. It
// therefore tells which of several equal lines survived the merge.
GoodsBean line(int64_t id, Amount price, Amount number, std::string tag = {})
{
    GoodsBean goods;
    goods.id = id;
    goods.sellPrice = price;
    goods.number = number;
    goods.addMaterialId = std::move(tag);
    return goods;
}

struct Merged
{
    std::string tag;
    double count;
};

// The merge changes its vector in place, so the list is taken by value and the caller can use the
// same lines again. A missing count shows as -1, which no real count can be.
std::vector<Merged> merged(std::vector<GoodsBean> lines)
{
    GoodsMergePrintHandler::mergeWithGoodsBeans(lines);
    std::vector<Merged> out;
    for (const GoodsBean& goods : lines) {
        EXPECT_TRUE(goods.mergeKey);
        out.push_back({goods.addMaterialId.value_or(""), goods.mergeCount.value_or(-1)});
    }
    return out;
}

bool operator==(const Merged& a, const Merged& b)
{
    return a.tag == b.tag && a.count == b.count;
}

// GoogleTest finds this by its name and signature and uses it in failure messages, where "a" with
// count 3 reads as ax3.
void PrintTo(const Merged& m, std::ostream* os)
{
    *os << m.tag << "x" << m.count;
}

}  // namespace

TEST(GoodsMergePrintHandler, IdenticalLinesBecomeOneAtTheFirstPlace)
{
    std::vector<GoodsBean> lines = {line(1, 12.5_amt, 1, "a"), line(2, 3, 1, "b"), line(1, 12.5_amt, 1, "c"),
                                    line(1, 12.5_amt, 2, "d"), line(1, 12.50000000001_amt, 1, "e")};
    // Lines a, c and e agree once the price is rounded to 12.50, which gives a count of 3. Line d
    // has quantity 2 and stays on its own with count 1: the count is the number of merged lines,
    // not the sum of their quantities.
    EXPECT_EQ(merged(lines), (std::vector<Merged>{{"a", 3}, {"b", 1}, {"d", 1}}))
        << "prices are compared with 2 decimals, quantities with 3";
}

TEST(GoodsMergePrintHandler, LinesThatDifferInAnyPartStayApart)
{
    struct Case
    {
        const char* name;
        std::function<void(GoodsBean&)> first;
        std::function<void(GoodsBean&)> second;
    };
    // Several pairs would look alike in a key that simply ran the parts together: add-ons (1, 12)
    // and (11, 2) would both read 112, and goods 1 at 12.50 and goods 11 at 2.50 would both read
    // 112.50.
    const std::vector<Case> cases = {
        {"tastes in another order",
         [](GoodsBean& g) {
             g.tastes = std::vector<int64_t>{3, 5};
         },
         [](GoodsBean& g) {
             g.tastes = std::vector<int64_t>{5, 3};
         }},
        {"missing remark and empty remark", [](GoodsBean&) {}, [](GoodsBean& g) { g.remark = ""; }},
        {"add-ons (1, 12) and (11, 2)", [](GoodsBean& g) { g.chargingRelationItems = std::vector{addOn(1, 12)}; },
         [](GoodsBean& g) { g.chargingRelationItems = std::vector{addOn(11, 2)}; }},
        {"add-on quantities 2.5 and 3", [](GoodsBean& g) { g.chargingRelationItems = std::vector{addOn(4, 2.5)}; },
         [](GoodsBean& g) { g.chargingRelationItems = std::vector{addOn(4, 3)}; }},
        {"goods 1 at 12.50 and goods 11 at 2.50",
         [](GoodsBean& g) {
             g.id = 1;
             g.sellPrice = 12.5_amt;
         },
         [](GoodsBean& g) {
             g.id = 11;
             g.sellPrice = 2.5_amt;
         }},
        {"a remark that runs into the tastes", [](GoodsBean& g) { g.remark = "hot\",\"3"; },
         [](GoodsBean& g) {
             // The first remark contains quotes and a comma, so it would match this line if the
             // texts went into the key without being escaped.
             g.remark = "hot";
             g.tastes = std::vector<int64_t>{3};
         }},
        {"missing id and id 0", [](GoodsBean& g) { g.id.reset(); }, [](GoodsBean& g) { g.id = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsBean a = line(7, 8, 1, "a");
        GoodsBean b = line(7, 8, 1, "b");
        c.first(a);
        c.second(b);
        EXPECT_EQ(merged({a, b}), (std::vector<Merged>{{"a", 1}, {"b", 1}}));
        // The repeated first line joins its twin across the different line between them, which
        // shows that the pair stays apart because of the difference and not because merging
        // failed.
        EXPECT_EQ(merged({a, b, a}), (std::vector<Merged>{{"a", 2}, {"b", 1}}));
    }
}

TEST(GoodsMergePrintHandler, MissingPriceAndQuantityCountAsZero)
{
    GoodsBean bare;
    bare.addMaterialId = "a";
    GoodsBean zero = line(0, 0, 0, "b");
    // The id is cleared again because line() sets it to 0, and a missing id and id 0 are different
    // goods. Price and quantity differ from that: there, missing equals 0.
    zero.id.reset();
    EXPECT_EQ(merged({bare, zero}), (std::vector<Merged>{{"a", 2}}));
}

TEST(GoodsMergePrintHandler, NothingToMerge)
{
    // A null list is accepted and nothing happens.
    GoodsMergePrintHandler::mergeWithGoodsBeans(nullptr);
    std::vector<GoodsBean> none;
    GoodsMergePrintHandler::mergeWithGoodsBeans(none);
    EXPECT_TRUE(none.empty());

    // The ids run downwards, so a merge that sorted the lines would be noticed.
    EXPECT_EQ(merged({line(3, 1, 1, "x"), line(2, 1, 1, "y"), line(1, 1, 1, "z")}),
              (std::vector<Merged>{{"x", 1}, {"y", 1}, {"z", 1}}));
}

TEST(GoodsMergePrintHandler, RelationTextOfAddOns)
{
    // No list and an empty list both give no text, so the two can't be told apart later.
    EXPECT_EQ(GoodsMergePrintHandler::getRelationString(std::nullopt), std::nullopt);
    EXPECT_EQ(GoodsMergePrintHandler::getRelationString(std::vector<ChargingRelationItem>{}), std::nullopt);

    ChargingRelationItem unknown;
    const auto text = GoodsMergePrintHandler::getRelationString(std::vector{addOn(1, 2), addOn(10, 2.5), unknown});
    ASSERT_TRUE(text);
    // Each add-on is written as id:quantity with three decimals, joined by semicolons. Missing
    // parts appear as null, so an incomplete add-on still leaves a trace.
    EXPECT_EQ(*text, "1:2.000;10:2.500;null:null");
}
