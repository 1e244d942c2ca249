// The buttons of a take-out order's details by its status, decided by the
// controller without a screen.
#include "framework/common_loading_proxy.h"
#include "models/take_out_model.h"
#include "routes/takeout/controller/take_out_order_details_controller.h"

#include <gtest/gtest.h>

#include <optional>

TEST(TakeOutOrderActionsTest, EachStatusOffersItsButtons)
{
    struct Case
    {
        // Empty stands for an order without a status, which offers no button.
        std::optional<int64_t> status;
        bool refundFail;
        TakeOutOrderActions expected;  // refund, refundInCash, refuse, print, accept, pickUp
    };
    // The expected flags are positional, in the order noted above, and empty braces mean no button
    // at all. Status 8 appears twice because its buttons depend on refundFail: without it there
    // are none, with it both refund buttons.
    const Case cases[] = {
        {1, false, {}},
        {2, false, {false, false, true, false, true, false}},
        {3, false, {}},
        {4, false, {false, false, false, true, false, false}},
        {5, false, {true, false, false, true, false, false}},
        {6, false, {false, false, false, true, false, false}},
        {7, false, {false, false, false, true, false, false}},
        {8, false, {}},
        {8, true, {true, true, false, false, false, false}},
        {10, false, {true, false, false, true, false, true}},
        {9, false, {}},
        {std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status.value_or(-1)
                                        << (c.refundFail ? " refund failed" : ""));
        // Built anew for each case, so no order from the row before is left and the check before
        // loading starts from an empty controller.
        TakeOutOrderDetailsController controller(QStringLiteral("T1"), CommonLoadingProxy());
        EXPECT_EQ(controller.actions(), TakeOutOrderActions{}) << "no order loaded yet";
        TakeOutOrderDetailModel order;
        order.status = c.status;
        order.refundFail = c.refundFail;
        controller.order = order;
        const TakeOutOrderActions actions = controller.actions();
        // The flags are compared one at a time so that a failure names the button concerned, while
        // the trace above names the status.
        EXPECT_EQ(actions.refund, c.expected.refund);
        EXPECT_EQ(actions.refundInCash, c.expected.refundInCash);
        EXPECT_EQ(actions.refuse, c.expected.refuse);
        EXPECT_EQ(actions.print, c.expected.print);
        EXPECT_EQ(actions.accept, c.expected.accept);
        EXPECT_EQ(actions.pickUp, c.expected.pickUp);
    }
}
