// The take-out order details: what each status shows and allows, the
// acceptance count-down, and accepting, refusing and confirming a pick-up.
#include "take_out_screens_fixture.h"

#include "support/text_fit.h"
#include "widgets/show_alert_dialog.h"

#include <string>
#include <utility>

namespace {

// When the sample's awaiting orders came in.
const qint64 kFirstCreated = QDateTime(QDate(2026, 12, 15), QTime(11, 40, 0)).toMSecsSinceEpoch();

class TakeOutDetailsTest : public TakeOutScreensTest
{
protected:
    // The back end reads its clock `elapsedMs` after the first awaiting order came in.
    // The shop then has an hour to accept, so the earlier order waits too.
    static void serverClockAfterCreation(qint64 elapsedMs)
    {
        switches({{"date", std::to_string(kFirstCreated + elapsedMs)}, {"timeOut", 60}});
    }
    QString acceptCaption() const
    {
        QWidget* button = shown(QStringLiteral("takeOutAcceptButton"));
        return button ? button->accessibleName() : QString();
    }
    void answerAlert(int button)
    {
        ShowAlertDialog* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (alert = dialog<ShowAlertDialog>()) != nullptr; }));
        tap(alert->findChild<QWidget*>(QStringLiteral("button%1").arg(button)));
    }
    // Waits until the shown order has the status (and its page has redrawn).
    void waitForStatus(int64_t status)
    {
        ASSERT_TRUE(waitUntil([&] {
            TakeOutOrderDetailsController* controller = detailsController();
            return controller && controller->order && controller->order->status == status && !loadingShown();
        }));
        flushEvents();
    }
    static int occurrences(const QByteArray& bytes, const QByteArray& part)
    {
        int count = 0;
        for (qsizetype at = bytes.indexOf(part); at >= 0; at = bytes.indexOf(part, at + 1)) ++count;
        return count;
    }
};

TEST_F(TakeOutDetailsTest, EachStatusShowsTheButtonsItAllows)
{
    struct Case
    {
        const char* orderNo;
        nlohmann::json patch;  // on the stored order first
        QStringList buttons;
        bool refundBlock;
    };
    serverClockAfterCreation(60'000);
    openTab();
    const Case cases[] = {
        {"WM202612080012", nullptr, {}, false},                                              // 1 awaiting payment
        {"WM202612150001", nullptr, {keyText("str_judan"), keyText("str_jiedan")}, false},   // 2 awaiting acceptance
        {"WM202612110007", nullptr, {}, false},                                              // 3 not accepted in time
        {"WM202612120006", nullptr, {keyText("str_dayin")}, false},                          // 4 refused
        {"WM202612140003", nullptr, {keyText("str_tuikuan"), keyText("str_dayin")}, false},  // 5 done
        {"WM202612090011", nullptr, {keyText("str_dayin")}, true},                           // 6 refund under way
        {"WM202612130005", nullptr, {keyText("str_dayin")}, true},                           // 7 refunded
        {"WM202612100008", nullptr, {keyText("str_zhuanxianjintuikuan")}, true},             // 8 with a failed refund
        {"WM202612140004",
         nullptr,
         {keyText("str_tuikuan"), keyText("str_dayin"), keyText("str_querentihuo")},
         false},  // 10
        // A failed refund of a done order: the refund is a cash refund.
        {"WM202612140003", {{"refundFail", true}}, {keyText("str_zhuanxianjintuikuan"), keyText("str_dayin")}, false},
        // Refund failed, but nothing left to do.
        {"WM202612100008", {{"refundFail", false}}, {}, true},
        // A refunded order that names no original: a sale's columns, no refund block.
        {"WM202612130005", {{"originalOrderNo", ""}}, {keyText("str_dayin")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderNo + std::string(c.patch.is_null() ? "" : " " + c.patch.dump()));
        if (!c.patch.is_null()) {
            patchOrders({{c.orderNo, c.patch}});
            // Another order first, so that the tap opens this one afresh.
            openOrder(QStringLiteral("WM202612150002"));
        }
        openOrder(QString::fromLatin1(c.orderNo));
        EXPECT_EQ(detailButtons(), c.buttons);
        EXPECT_EQ(shown(QStringLiteral("takeOutRefundCard")) != nullptr, c.refundBlock);
        const QString fifthColumn =
            shownText(QStringLiteral("goodsCell_4"), shown(QStringLiteral("takeOutGoodsHeader")));
        EXPECT_EQ(fifthColumn, c.refundBlock ? keyText("str_tuihuojia") : keyText("str_shoujia3"));
    }
}

TEST_F(TakeOutDetailsTest, BlocksAmountsAndGoodsOfASaleAndOfARefund)
{
    openTab();
    // A delivered order with a member and add-on lines.
    openOrder(QStringLiteral("WM202612150001"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailCreated")), QStringLiteral("26-12-15 11:40"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailReceipt")), keyText("str_shoudongjiedan"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailStatus")), keyText("str_daijiedan"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailReceivable")), QStringLiteral("42.00"));
    // (20 - 18) x 1 + (9.5 - 8.5) x 2, the add-ons at their list prices.
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailDiscount")), QStringLiteral("4.00"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailPaid")), QStringLiteral("39.50"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailPayWay")), keyText("str_weixinzhifu"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailDelivery")), keyText("str_shangjiazipeisong"));
    EXPECT_NE(shown(QStringLiteral("takeOutDeliveryCard")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("takeOutPickUpCard")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("takeOutMemberName")), QStringLiteral("陈静"));
    // Two rows: the add-on lines stand under their main line.
    QList<QWidget*> items;
    for (QWidget* item : frame->findChildren<QWidget*>(QStringLiteral("takeOutGoodsItem")))
        if (item->isVisible()) items << item;
    ASSERT_EQ(items.size(), 2);
    QStringList noodles;
    for (int i = 0; i < 8; ++i) noodles << shownText(QStringLiteral("goodsCell_%1").arg(i), items[0]);
    EXPECT_EQ(noodles, (QStringList{"牛肉面", "大碗", "1", "20.00", "18.00", "2.00", "18.00", "16.80"}));
    EXPECT_EQ(shownText(QStringLiteral("takeOutGoodsAddOns"), items[0]),
              keyText("str_jialiao") + "加蛋x1  (2.00" + keyText("str_yuankhr").trimmed() + "   豆皮x1  (3.00" +
                  keyText("str_yuankhr").trimmed() + "   ");
    EXPECT_EQ(shown(QStringLiteral("takeOutGoodsAddOns"), items[1]), nullptr);

    // Picked up at the shop, no member, an add-on list of "[]".
    openOrder(QStringLiteral("WM202612150002"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailDelivery")), keyText("str_mendianziqu"));
    EXPECT_NE(shown(QStringLiteral("takeOutPickUpCard")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("takeOutPickUpTime")), QStringLiteral("2026-12-15 12:30"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutReservedMobile")), QStringLiteral("13700137000"));
    EXPECT_EQ(shown(QStringLiteral("takeOutDeliveryCard")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("takeOutMember")), nullptr);
    EXPECT_NE(shown(QStringLiteral("takeOutGoodsItem")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("takeOutGoodsAddOns")), nullptr);

    // Another way of delivery reads as a pick-up without its block; none shows nothing.
    patchOrders({{"WM202612140003", {{"sendType", 2}}}, {"WM202612120006", {{"sendType", nullptr}}}});
    openOrder(QStringLiteral("WM202612140003"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailDelivery")), keyText("str_mendianziqu"));
    EXPECT_EQ(shown(QStringLiteral("takeOutPickUpCard")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("takeOutDeliveryCard")), nullptr);
    openOrder(QStringLiteral("WM202612120006"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailDelivery")), QString());

    // A refunded order: the refund block and the refund columns.
    openOrder(QStringLiteral("WM202612130005"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutRefundAmount")), QStringLiteral("25.60"));
    QStringList refunded;
    QWidget* line = shown(QStringLiteral("takeOutGoodsItem"));
    for (int i = 0; i < 7; ++i) refunded << shownText(QStringLiteral("goodsCell_%1").arg(i), line);
    EXPECT_EQ(refunded, (QStringList{"鱼香肉丝饭", "", "1", "27.00", "25.60", "1.40", "25.60"}));
}

// A customer's long note wraps onto the lines it needs, on the card of a
// delivered order and of one picked up at the shop alike.
TEST_F(TakeOutDetailsTest, ALongRemarkShowsWholeOnTheDeliveryAndPickUpCards)
{
    const std::string note =
        "少辣，不要香菜，葱花另外装，汤底少盐，小朋友的餐具多给两套，谢谢！Please knock twice, no bell";
    const std::string longNote = note + note + note;
    patchOrders({{"WM202612150001", {{"remark", longNote}}}, {"WM202612150002", {{"remark", longNote}}}});
    openTab();
    for (const auto& [orderNo, card] :
         {std::pair{"WM202612150001", "takeOutDeliveryCard"}, std::pair{"WM202612150002", "takeOutPickUpCard"}}) {
        SCOPED_TRACE(orderNo);
        openOrder(QString::fromLatin1(orderNo));
        QWidget* block = shown(QString::fromLatin1(card));
        ASSERT_NE(block, nullptr);
        auto* remark = shown<CommonTextLabel>(QStringLiteral("takeOutRemark"), block);
        ASSERT_NE(remark, nullptr);
        EXPECT_EQ(remark->text(), QString::fromStdString(longNote));
        EXPECT_GT(remark->shownLines(remark->width()).size(), 2);
        EXPECT_EQ(textCutIn(remark, remark->maxLines()), "");
        EXPECT_TRUE(block->rect().contains(QRect(remark->mapTo(block, QPoint()), remark->size())));
    }
}

TEST_F(TakeOutDetailsTest, TheCountDownRunsFromTheServersOneReading)
{
    struct Case
    {
        const char* name;
        qint64 elapsedMs;
        std::optional<int> timeOut;  // minutes; none: the settings carry none
        QString atLoad;              // the caption once loaded
        bool timedOutAtLoad;
        QString afterOneTick;
    };
    openTab();
    const QString label = keyText("str_jiedan");
    const Case cases[] = {
        {"time left", 14 * 60'000 + 57'000, 15, label, false, label + " 00:00:02"},
        {"used up", 15 * 60'000, 15, label + " 00:00:00", true, label + " 00:00:00"},
        {"under a second", 15 * 60'000 - 500, 15, label, false, label + " 00:00:00"},
        // The back end's clock a little behind the station that stamped the order.
        {"server 30 s before creation", -30'000, 15, label, false, label + " 00:14:59"},
        {"server 5 minutes before creation", -5 * 60'000, 15, label + " 00:00:00", true, label + " 00:00:00"},
        {"no time-out", 60'000, std::nullopt, label, false, label},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverClockAfterCreation(c.elapsedMs);
        switches({{"timeOut", c.timeOut ? nlohmann::json(*c.timeOut) : nlohmann::json(nullptr)}});
        openOrder(QStringLiteral("WM202612150002"));
        openOrder(QStringLiteral("WM202612150001"));
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kTakeOutSettingsPath).size() >= 1 && !loadingShown(); }));
        flushEvents();
        TakeOutOrderDetailsController* controller = detailsController();
        EXPECT_EQ(acceptCaption(), c.atLoad);
        EXPECT_EQ(controller->isOrderTimedOut(), c.timedOutAtLoad);
        clock.advance(TakeOutOrderDetailsController::kTickMs);
        flushEvents();
        EXPECT_EQ(acceptCaption(), c.afterOneTick);
        if (c.afterOneTick == label + " 00:00:00") {
            // Used up: accepting and refusing only say so.
            EXPECT_TRUE(controller->isOrderTimedOut());
            EXPECT_FALSE(controller->isCountingDown());
            const std::size_t sent =
                requestsTo("api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse").size();
            for (const char* button : {"takeOutAcceptButton", "takeOutRefuseButton"}) {
                frame->overlay()->dismiss();
                tapNamed(QString::fromLatin1(button));
                EXPECT_EQ(toast(), keyText("str_gddycs"));
                EXPECT_EQ(dialog<ShowAlertDialog>(), nullptr);
            }
            EXPECT_EQ(requestsTo("api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse").size(), sent);
        }
    }

    // The count-down goes with its page.
    serverClockAfterCreation(60'000);
    switches({{"timeOut", 15}});
    openOrder(QStringLiteral("WM202612150002"));
    openOrder(QStringLiteral("WM202612150001"));
    ASSERT_TRUE(waitUntil([&] { return detailsController()->isCountingDown(); }));
    QPointer<TakeOutOrderDetailsController> counting = detailsController();
    const int pendingWhileCounting = clock.pendingCount();
    openOrder(QStringLiteral("WM202612140003"));
    flushEvents();
    EXPECT_TRUE(counting.isNull());
    EXPECT_EQ(clock.pendingCount(), pendingWhileCounting - 1);
}

TEST_F(TakeOutDetailsTest, AcceptingPrintsTheTicketsAndTheListReloads)
{
    serverClockAfterCreation(60'000);
    openTab();
    openOrder(QStringLiteral("WM202612150001"));
    const std::size_t queries = listQueries().size();
    const int refreshesBefore = listRefreshes;
    tapNamed(QStringLiteral("takeOutAcceptButton"));
    waitForStatus(5);
    const std::vector<nlohmann::json> sent =
        requestsTo("api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["query"], (nlohmann::json{{"orderNo", "WM202612150001"}, {"optState", "1"}}));
    EXPECT_FALSE(detailsController()->isCountingDown());
    EXPECT_EQ(detailButtons(), (QStringList{keyText("str_tuikuan"), keyText("str_dayin")}));
    EXPECT_EQ(shownText(QStringLiteral("takeOutDetailStatus")), keyText("str_yiwancheng"));
    // The take-out ticket at the till, the kitchen ticket in the kitchen.
    ASSERT_TRUE(waitUntil([&] {
        return bytesTo(cashierDevice).contains("WM202612150001") && bytesTo(kitchenDevice).contains("WM202612150001");
    }));
    EXPECT_TRUE(bytesTo(cashierDevice).contains(takeOutGbk(QStringLiteral("王芳"))));
    EXPECT_TRUE(bytesTo(kitchenDevice).contains(takeOutGbk(QStringLiteral("牛肉面"))));
    // The list hears of it and shows the new status.
    EXPECT_GT(listRefreshes, refreshesBefore);
    ASSERT_TRUE(waitUntil([&] {
        flushEvents(1);
        return listQueries().size() > queries && list()->orders.front().status == 5;
    }));
    flushEvents();
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowStatus"), row(QStringLiteral("WM202612150001"))),
              keyText("str_yiwancheng"));
}

TEST_F(TakeOutDetailsTest, RefusingAndPickUpAskFirst)
{
    serverClockAfterCreation(60'000);
    openTab();
    openOrder(QStringLiteral("WM202612150002"));
    const std::string decide = "api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse";
    // Cancelled: nothing is sent, and the button works again.
    tapNamed(QStringLiteral("takeOutRefuseButton"));
    ASSERT_TRUE(waitUntil([&] { return dialog<ShowAlertDialog>() != nullptr; }));
    EXPECT_EQ(dialog<ShowAlertDialog>()->message, keyText("str_qdyjdm"));
    answerAlert(0);
    EXPECT_TRUE(requestsTo(decide).empty());
    tapNamed(QStringLiteral("takeOutRefuseButton"));
    answerAlert(1);
    waitForStatus(4);
    ASSERT_EQ(requestsTo(decide).size(), 1u);
    EXPECT_EQ(requestsTo(decide)[0]["query"]["optState"], "2");
    EXPECT_EQ(detailButtons(), QStringList{keyText("str_dayin")});
    EXPECT_FALSE(detailsController()->isCountingDown());
    // Refused orders print nothing by themselves.
    EXPECT_FALSE(bytesTo(cashierDevice).contains("WM202612150002"));

    // The pick-up names the phone the customer left.
    openOrder(QStringLiteral("WM202612140004"));
    tapNamed(QStringLiteral("takeOutPickUpButton"));
    ASSERT_TRUE(waitUntil([&] { return dialog<ShowAlertDialog>() != nullptr; }));
    EXPECT_EQ(dialog<ShowAlertDialog>()->message, trArgs(QStringLiteral("str_qnqrdqthylsjh"), {"13800138000"}));
    answerAlert(1);
    waitForStatus(5);
    const std::vector<nlohmann::json> pickUps = requestsTo("api/order-server/takeOutOrder/user-pick-up-goods");
    ASSERT_EQ(pickUps.size(), 1u);
    EXPECT_EQ(pickUps[0]["query"], (nlohmann::json{{"orderNo", "WM202612140004"}}));
    EXPECT_EQ(detailButtons(), (QStringList{keyText("str_tuikuan"), keyText("str_dayin")}));
}

TEST_F(TakeOutDetailsTest, ASecondTapWhileTheRequestIsOutDoesNothing)
{
    struct Case
    {
        const char* orderNo;
        const char* button;
        bool asks;
        std::string path;
        int64_t statusAfter;
    };
    const Case cases[] = {
        {"WM202612150001", "takeOutAcceptButton", false,
         "api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse", 5},
        {"WM202612150002", "takeOutRefuseButton", true,
         "api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse", 4},
        {"WM202612140004", "takeOutPickUpButton", true, "api/order-server/takeOutOrder/user-pick-up-goods", 5},
    };
    serverClockAfterCreation(60'000);
    openTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        switches({{"holdActions", true}});
        openOrder(QString::fromLatin1(c.orderNo));
        const std::size_t before = requestsTo(c.path).size();
        tapNamed(QString::fromLatin1(c.button));
        if (c.asks) answerAlert(1);
        ASSERT_TRUE(waitUntil([&] { return requestsTo(c.path).size() == before + 1; }));
        // The answer is held back: the cashier taps again.
        tapNamed(QString::fromLatin1(c.button));
        if (c.asks) {
            EXPECT_EQ(dialog<ShowAlertDialog>(), nullptr);
        }
        flushEvents();
        switches({{"holdActions", false}});
        sample("/sample/takeout/release");
        waitForStatus(c.statusAfter);
        EXPECT_EQ(requestsTo(c.path).size(), before + 1);
    }
    // The accepted order went to each printer once.
    ASSERT_TRUE(waitUntil([&] { return bytesTo(kitchenDevice).contains("WM202612150001"); }));
    flushEvents();
    EXPECT_EQ(occurrences(bytesTo(cashierDevice), "WM202612150001"), 1);
    EXPECT_EQ(occurrences(bytesTo(kitchenDevice), "WM202612150001"), 1);
}

TEST_F(TakeOutDetailsTest, FailuresAreShownAndChangeNothing)
{
    serverClockAfterCreation(60'000);
    openTab();
    // The first load fails: an empty pane and the message; no second try.
    switches({{"detailsFailures", 1}});
    tap(row(QStringLiteral("WM202612150001")));
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("外卖订单详情查询失败"); }));
    flushEvents();
    ASSERT_NE(detailsController(), nullptr);
    EXPECT_FALSE(detailsController()->order.has_value());
    EXPECT_TRUE(detailButtons().isEmpty());
    EXPECT_EQ(shown(QStringLiteral("takeOutOrderCard")), nullptr);
    EXPECT_EQ(requestsTo(kTakeOutDetailsPath).size(), 1u);

    // A refused acceptance: the message, the order as it was, the count-down on.
    openOrder(QStringLiteral("WM202612150002"));
    switches({{"actionFails", 1}});
    const int refreshesBefore = listRefreshes;
    tapNamed(QStringLiteral("takeOutAcceptButton"));
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("接单操作失败"); }));
    flushEvents();
    EXPECT_EQ(detailsController()->order->status, 2);
    EXPECT_TRUE(detailsController()->isCountingDown());
    EXPECT_FALSE(detailsController()->isActing());
    EXPECT_EQ(listRefreshes, refreshesBefore);
    EXPECT_EQ(storedOrder("WM202612150002")["status"], 2);
    EXPECT_FALSE(bytesTo(cashierDevice).contains("WM202612150002"));
}

}  // namespace
