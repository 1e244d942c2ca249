// The settlement of a return carries the figures the return page shows,
// however busy the window is: the quantity dialog's 确定 and the page's
// 确认退货, tapped while the window is busy, wait together and come in one
// go; the confirm reads the quantity the dialog answered.

#include "order_tab_fixture.h"

#include "routes/order/widget/order_refund_goods_item_widget.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/number_setting_widget.h"

TEST_F(OrderTabTest, TheReturnConfirmedBehindTheQuantityDialogsAnswerRefundsWhatThePageShows)
{
    openTab();
    openOrder("XS200001");
    tapNamed(QStringLiteral("orderReturnButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
    flushEvents();
    auto rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("refundTotalAmount")), QStringLiteral("¥46.50"));

    // One bowl of two: the quantity tapped, 1 entered on the dialog's keypad.
    tap(static_cast<NumberSettingWidget*>(shownChild(rows[0], QStringLiteral("refundLineStepper")))->numberKey());
    NumberKeyBoardWidget* keypad = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        keypad = frame->findChild<NumberKeyBoardWidget*>(QStringLiteral("refundWeightKeyBoard"));
        return keypad && keypad->isVisible();
    }));
    tap(keypad->findChild<QWidget*>(QStringLiteral("key_1")));
    flushEvents();
    // 确定 and 确认退货 wait together for the busy window.
    tapsInOneTurn({keypad->findChild<QWidget*>(QStringLiteral("key_OK")),
                   shownChild(frame, QStringLiteral("refundConfirmButton"))});
    waitForScreenLoaded();
    // The page shows the bowl's half: 17 + 8.55 + the cola's 3.78.
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("refundTotalAmount")), QStringLiteral("¥29.33"));
    confirm();
    closeSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return refundState() == nullptr && detailsState() != nullptr; }));

    const auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["refundAmount"], 29.33);
    ASSERT_FALSE(refunds[0]["refundDetails"].empty());
    EXPECT_EQ(refunds[0]["refundDetails"][0]["name"], "牛肉面");
    EXPECT_EQ(refunds[0]["refundDetails"][0]["refundCount"], 1.0);
    EXPECT_EQ(refunds[0]["refundDetails"][0]["sumPrice"], 17.0);
}
