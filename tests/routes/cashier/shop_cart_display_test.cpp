// What the customer display hears of the retail cart: one message 901 per
// operation, through the main window's channel served by a host.

#include "routes/cashier/cart_fixture.h"

#include "common/native_method_channel.h"
#include "models/cashier_model.h"
#include "support/await_task.h"
#include "support/event_wait.h"

#include "support/display_host.h"
#include "support/amount_literal.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using CartDisplay = CartFixture;

}  // namespace

// Runs cart operations in sequence against one recorder and checks two things: the number of
// messages after each operation, and the content of the latest message at chosen points. The steps
// build on each other, so the final clean has both lines and a number plate to empty.
TEST_F(CartDisplay, EachOperationSendsTheCartOnce)
{
    DisplayChannelRecorder display;
    std::size_t expected = 0;
    // ASSERT_TRUE returns from this lambda only, so after a timeout the test body goes on to the
    // next step.
    const auto step = [&](const char* what, const std::function<void()>& operation) {
        operation();
        ++expected;
        // Waiting for "at least" lets a surplus message through to the exact comparison below,
        // instead of ending as a timeout.
        ASSERT_TRUE(waitUntil([&] { return display.messages.size() >= expected; })) << what;
        // Gives a second message still queued the chance to arrive before the count is compared.
        flushEvents();
        EXPECT_EQ(display.messages.size(), expected) << what;
    };

    step("add", [&] { awaitTask(cart->add(goods(1, 2.5_amt, "豆浆"))); });
    step("merge", [&] { awaitTask(cart->add(goods(1, 2.5_amt, "豆浆"))); });
    step("number plate", [&] { cart->numberPlate.set(QStringLiteral("8")); });
    EXPECT_EQ(display.last().cardNumber, "8");
    ASSERT_TRUE(display.last().commodities);
    // Both adds fold into one line, hence count 2 and a total of 2 × 2.5 = 5.0.
    ASSERT_EQ(display.last().commodities->size(), 1u);
    EXPECT_EQ(display.last().commodities->front().count, 2.0);
    EXPECT_EQ(display.last().totalAmount, 5.0);

    step("batch of two", [&] { cart->addBatch({goods(2, 1), goods(3, 1)}); });
    // Lines and plate are both emptied here, yet only one message may result.
    step("clean with a number plate", [&] { cart->clean(); });
    EXPECT_EQ(display.last().cardNumber, "");
    EXPECT_TRUE(display.last().commodities->empty());
}

TEST_F(CartDisplay, ABurstOfChangesInOneTurnSendsTheCartOnceAsItEnds)
{
    DisplayChannelRecorder display;
    // Takes the line by value and fixes its quantity at 1, so the total below is 2.5 + 1 = 3.5.
    const auto single = [](GoodsBean line) {
        line.number = 1;
        return line;
    };
    // Three changes before the event loop runs again, as a fast scanner makes them.
    cart->addBatch({single(goods(1, 2.5_amt, "豆浆"))});
    cart->addBatch({single(goods(2, 1, "油条"))});
    cart->numberPlate.set(QStringLiteral("12"));
    // The first wait comes after all three changes, so they are still pending together.
    ASSERT_TRUE(waitUntil([&] { return !display.messages.empty(); }));
    flushEvents();
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.last().cardNumber, "12");
    ASSERT_TRUE(display.last().commodities);
    ASSERT_EQ(display.last().commodities->size(), 2u);
    // The later batch stands in front of the earlier one.
    EXPECT_EQ(display.last().commodities->front().name, "油条");
    EXPECT_EQ(display.last().totalAmount, 3.5);
}

// The message text sent keeps the text of each unchanged line; it stays the
// text of the whole message written at once, whatever changed and however.
TEST_F(CartDisplay, TheMessageSentIsTheWholeCartWrittenAtOnce)
{
    DisplayChannelRecorder display;
    // Builds the reference text afresh from the cart at each call, so it follows every step.
    const auto written = [&] {
        return SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()).toText();
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    // Order matters: each step changes the cart the previous ones left, and L1, L2 and L3 exist
    // only after "lines added".
    const std::vector<Step> steps = {
        {"an empty cart", [] {}},
        {"lines added",
         [&] {
             // The name contains the text of a message key, quotes and a backslash, so splicing by
             // a search for that key, or missing escapes, would show up as a difference.
             GoodsBean tricky = goods(3, 0.1_amt, R"(名字 "commodities":[] \ 引号)");
             tricky.number = 3;
             GoodsBean weighed = goods(4, 12.99_amt);
             weighed.type = 2;
             weighed.number = 0.333_amt;
             std::vector<GoodsBean> lines{goods(1, 2.5_amt, "豆浆"), goods(2, 30.970000000000002_amt, "油条"), tricky,
                                          weighed};
             // Goods 3 becomes "L3", which is how later steps find their line.
             for (GoodsBean& line : lines) line.addMaterialId = "L" + std::to_string(*line.id);
             cart->addBatch(std::move(lines));
         }},
        {"a line merged", [&] { awaitTask(cart->add(goods(2, 30.970000000000002_amt, "油条"))); }},
        {"a line edited in place, not yet updated", [&] { cart->lineByLocalId(std::string("L3"))->number = 5; }},
        {"and updated", [&] { cart->update(); }},
        {"a record held from an edit changed after a message was written",
         [&] {
             // The pointer is taken before the text is read and written through afterwards, so
             // text kept for L2 at that reading must not survive the update.
             GoodsBean* held = cart->lineByLocalId(std::string("L2"));
             (void)cart->subScreenText();
             held->number = 9;
             cart->update();
         }},
        {"a guide and a number plate",
         [&] {
             ShopSaleManBean guide;
             guide.assistantStaff = "小\"王\"";
             cart->shoppingGuide = guide;
             cart->numberPlate.set(QStringLiteral("08"));
         }},
        {"a line removed", [&] { cart->removeOneByLocalId(std::string("L1")); }},
        {"emptied", [&] { cart->clean(); }},
        {"filled again", [&] { cart->addBatch({goods(9, 1, "包子")}); }},
    };
    for (const Step& step : steps) {
        step.change();
        // Compared before sending, so the edit without update() must already show in the text.
        EXPECT_EQ(cart->subScreenText(), written()) << step.what;
        // Counted after the change, so the wait needs a message arriving from here on.
        const std::size_t sent = display.messages.size();
        cart->sendMessage2SubScreen();
        ASSERT_TRUE(waitUntil([&] { return display.messages.size() > sent; })) << step.what;
        EXPECT_EQ(display.messages.back(), written()) << step.what;
    }
}

// With no host serving the channel the messages are lost anyway: once one was
// answered "not implemented" the next are dropped before they are encoded.
// A host that serves the channel hears every one.
TEST_F(CartDisplay, WithoutADisplayHostTheMessagesStopBeforeTheChannel)
{
    // The channel is shared through getInstance(), so the test starts by resetting what earlier
    // ones left there.
    NativeMethodChannel::resetForTesting();
    awaitTask(cart->add(goods(1, 2.5_amt, "豆浆")));
    // The flag depends on an answer that arrives later, so it must be seen set before a host
    // appears.
    ASSERT_TRUE(waitUntil([] { return NativeMethodChannel::getInstance().noDisplayHost(); }));

    DisplayChannelRecorder display;
    awaitTask(cart->add(goods(2, 1, "油条")));
    ASSERT_TRUE(waitUntil([&] { return !display.messages.empty(); }));
    EXPECT_FALSE(NativeMethodChannel::getInstance().noDisplayHost());
    // The first line was added while nobody listened; it still reaches the host because each
    // message carries the whole cart.
    EXPECT_EQ(display.last().commodities->size(), 2u);
}
