// What the customer display hears of the retail cart: one message 901 per
// operation, through the main window's channel served by a host.

#include "routes/cashier/cart_fixture.h"

#include "common/native_method_channel.h"
#include "models/cashier_model.h"
#include "support/await_task.h"
#include "support/event_wait.h"

#include "support/display_host.h"

namespace {

using CartDisplay = CartFixture;

} // namespace

TEST_F(CartDisplay, EachOperationSendsTheCartOnce)
{
    DisplayHost display;
    std::size_t expected = 0;
    const auto step = [&](const char* what, const std::function<void()>& operation) {
        operation();
        ++expected;
        ASSERT_TRUE(waitUntil([&] { return display.messages.size() >= expected; })) << what;
        flushEvents();
        EXPECT_EQ(display.messages.size(), expected) << what;
    };

    step("add", [&] { awaitTask(cart->add(goods(1, 2.5, "豆浆"))); });
    step("merge", [&] { awaitTask(cart->add(goods(1, 2.5, "豆浆"))); });
    step("number plate", [&] { cart->numberPlate.set(QStringLiteral("8")); });
    EXPECT_EQ(display.last().cardNumber, "8");
    ASSERT_TRUE(display.last().commodities);
    ASSERT_EQ(display.last().commodities->size(), 1u);
    EXPECT_EQ(display.last().commodities->front().count, 2.0);
    EXPECT_EQ(display.last().totalAmount, 5.0);

    step("batch of two", [&] { cart->addBatch({goods(2, 1), goods(3, 1)}); });
    step("clean with a number plate", [&] { cart->clean(); });
    EXPECT_EQ(display.last().cardNumber, "");
    EXPECT_TRUE(display.last().commodities->empty());
}

TEST_F(CartDisplay, ABurstOfChangesInOneTurnSendsTheCartOnceAsItEnds)
{
    DisplayHost display;
    const auto single = [](GoodsBean line) {
        line.number = 1.0;
        return line;
    };
    // Three changes before the event loop runs again, as a fast scanner makes them.
    cart->addBatch({single(goods(1, 2.5, "豆浆"))});
    cart->addBatch({single(goods(2, 1, "油条"))});
    cart->numberPlate.set(QStringLiteral("12"));
    ASSERT_TRUE(waitUntil([&] { return !display.messages.empty(); }));
    flushEvents();
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.last().cardNumber, "12");
    ASSERT_TRUE(display.last().commodities);
    ASSERT_EQ(display.last().commodities->size(), 2u);
    EXPECT_EQ(display.last().commodities->front().name, "油条");
    EXPECT_EQ(display.last().totalAmount, 3.5);
}
