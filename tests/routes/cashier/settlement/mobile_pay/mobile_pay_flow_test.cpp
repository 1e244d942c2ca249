// The mobile-payment page's work against the sample back end: the official
// pay code and its status polling, the customer's own pay code with the wait
// for the customer, and the last look at the pay status when the page closes.

#include "routes/cashier/settlement/mobile_pay/mobile_pay_fixture.h"

#include "utils/log_util.h"

#include <QFile>

#include <memory>
#include <vector>

using MobilePayFlowTest = MobilePayFlowFixture;

// The script answers waiting, waiting, paid. advance() settles, so an answer has been handled
// before the clock moves again and the next 3 s count from it: the requests fall at 3000, 6000 and
// 9000 ms of the hand-driven clock.
TEST_F(MobilePayFlowTest, OfficialCodeIsPaidAfterTwoWaitingAnswersOneRequestAtATimeThreeSecondsApart)
{
    setSwitches({{"statuses", {-1, -1, 1}}});
    auto flow = openFlow(officialCodeShop());

    // The code goes to the customer display, and the first status request waits 3 s.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mobilePayType, 2);
    EXPECT_EQ(messages[0].wtPayCodeImageUrl.value_or(""),
              "https://pay.sample.test/qr/Order-" + std::to_string(*flow->order().id));
    EXPECT_TRUE(flow->isPollingPayStatus);
    EXPECT_EQ(pageLoadingShown, 1);
    EXPECT_EQ(pageLoadingHidden, 1);
    EXPECT_EQ(statusQueries(), 0);

    // Stopping 1 ms short and then adding it pins the delay from both sides: in round 2 the count
    // is still 1 at 5999 ms and becomes 2 at 6000 ms.
    for (int answered = 1; answered <= 3; ++answered) {
        advance(2999);
        EXPECT_EQ(statusQueries(), answered - 1) << "before the 3 s after answer " << answered - 1;
        advance(1);
        EXPECT_EQ(statusQueries(), answered);
    }
    // Status 1 is checked once more against the order's details, which confirm it.
    EXPECT_EQ(detailQueries(), 1);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(flow->isPollingPayStatus);
    EXPECT_EQ(journal().at("mostPollingInFlight"), 1);

    advance(30000);
    EXPECT_EQ(statusQueries(), 3);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(overlay.toasts.isEmpty()) << overlay.toasts.join(QLatin1Char('|')).toStdString();
}

// Two scripted statuses serve three requests, the third again being answered with 1. At 3 s status
// 0 means waiting; at 6 s status 1 is contradicted by the one unpaid details answer, so the flow
// polls on; at 9 s status and details agree and paid is counted.
TEST_F(MobilePayFlowTest, DetailsThatStillSayUnpaidKeepThePollingGoing)
{
    setSwitches({{"statuses", {0, 1}}, {"detailsUnpaid", 1}});
    auto flow = openFlow(officialCodeShop());
    advance(3000);
    advance(3000);
    EXPECT_EQ(detailQueries(), 1);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(flow->isPollingPayStatus);
    advance(3000);
    EXPECT_EQ(statusQueries(), 3);
    EXPECT_EQ(detailQueries(), 2);
    EXPECT_EQ(paid, 1);
}

TEST_F(MobilePayFlowTest, StatusTwoToastsTheFailureAndEndsThePolling)
{
    setSwitches({{"statuses", {-1, 2}}});
    auto flow = openFlow(officialCodeShop());
    advance(3000);
    advance(3000);
    EXPECT_FALSE(flow->isPollingPayStatus);
    EXPECT_EQ(overlay.toasts, QStringList{trKey(QStringLiteral("str_ddzfsb"))});
    advance(30000);
    EXPECT_EQ(statusQueries(), 2);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 0);
}

// Waiting is told by particular values, not by sign: -1 keeps the polling going, while 7 and -5
// end it with neither a toast nor a payment.
TEST_F(MobilePayFlowTest, AnswersThatStopThePolling)
{
    struct Case
    {
        const char* name;
        PayJson statuses;
    };
    const std::vector<Case> cases = {{"unknown status", {-1, 7}}, {"negative unknown status", {-1, -5}}};
    for (const Case& stop : cases) {
        SCOPED_TRACE(stop.name);
        // Setting the switches also empties the journal, so the count of 2 below belongs to this
        // round alone.
        setSwitches({{"statuses", stop.statuses}});
        auto flow = openFlow(officialCodeShop());
        advance(3000);
        advance(3000);
        EXPECT_FALSE(flow->isPollingPayStatus);
        advance(30000);
        EXPECT_EQ(statusQueries(), 2);
        EXPECT_EQ(paid, 0);
        EXPECT_TRUE(overlay.toasts.isEmpty());
    }
}

// An error is no verdict on the payment: the second and third answers cost a toast each, and the
// fourth request, 12 s after opening, still finds the order paid.
TEST_F(MobilePayFlowTest, AFailingStatusRequestIsToastedAndThePollingGoesOn)
{
    setSwitches({{"statuses", {-1, "error", "error", 1}}});
    auto flow = openFlow(officialCodeShop());
    for (int i = 0; i < 4; ++i) advance(3000);
    // The parentheses are needed: the preprocessor does not treat braces as grouping, so the comma
    // between the two strings would otherwise split the macro's arguments.
    EXPECT_EQ(overlay.toasts, QStringList({QStringLiteral("支付状态查询失败"), QStringLiteral("支付状态查询失败")}));
    EXPECT_EQ(statusQueries(), 4);
    EXPECT_EQ(paid, 1);
}

TEST_F(MobilePayFlowTest, ADeadBackEndKeepsThePollingAliveWithAToastEachTime)
{
    setSwitches({{"statuses", {-1}}});
    auto flow = openFlow(officialCodeShop());
    // The pay code has already been fetched; from here on the program's client talks to a port
    // without a back end. The fixture's own calls keep the sample back end's address, so TearDown
    // can still release and reset.
    HttpManager::instance().init(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::unusedPort()));
    HttpManager::instance().onRefreshCookies();
    advance(3000);
    advance(3000);
    EXPECT_EQ(overlay.toasts.size(), 2);
    EXPECT_TRUE(flow->isPollingPayStatus);
    EXPECT_EQ(paid, 0);
}

// Two ways to learn of the payment race here, the poll and the charge. Scanning a code stops the
// polling at once, so the charge alone reports paid and the older poll's answer must not add a
// second report.
TEST_F(MobilePayFlowTest, ALateStatusAnswerAfterACustomerCodeIsIgnoredAndCannotConfirmTwice)
{
    // The status answer "paid" is held back until the customer code was charged.
    setSwitches({{"statuses", {1}}, {"hold", {"status"}}, {"sweep", "paid"}});
    auto flow = openFlow(officialCodeShop());
    // The clock is moved directly because advance() would also wait for answers, and this one is
    // held. The next line waits just for the request to reach the back end.
    clock.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return statusQueries() == 1; }));

    flow->businessScanConsumerQrCodePay(QStringLiteral("134567890123456789"));
    EXPECT_FALSE(flow->isPollingPayStatus);
    ASSERT_TRUE(waitUntil([&] { return paid == 1; }));
    releaseHeld();
    settle();
    EXPECT_EQ(requestsTo("api/pay-server/pay/passiveSweepPay"), 1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(detailQueries(), 0);

    advance(30000);
    EXPECT_EQ(statusQueries(), 1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(MobilePayFlowTest, TheCustomerCodeChargeCarriesTheOrderAndTheCodeInItsBody)
{
    setSwitches({{"sweep", "paid"}});
    auto flow = openFlow(std::nullopt);
    flow->businessScanConsumerQrCodePay(QString());
    settle();
    EXPECT_EQ(requestsTo("api/pay-server/pay/passiveSweepPay"), 0);

    flow->businessScanConsumerQrCodePay(QStringLiteral("284567890123456789"));
    settle();
    // journal() returns a temporary, so the list is copied into a named value first; charge refers
    // into it and would dangle otherwise.
    const PayJson requests = journal().at("requests");
    const PayJson& charge = requests.back();
    EXPECT_EQ(charge.at("path"), "api/pay-server/pay/passiveSweepPay");
    EXPECT_TRUE(charge.at("query").empty());
    const PayJson body = PayJson::parse(charge.at("body").get<std::string>());
    EXPECT_EQ(body.at("authCode"), "284567890123456789");
    EXPECT_EQ(body.at("amt"), 25.5);
    EXPECT_EQ(body.at("ordId"), *flow->order().id);
    EXPECT_EQ(body.at("ordNo"), *flow->order().orderNo);
    EXPECT_EQ(body.at("scene"), "1");
    EXPECT_EQ(body.at("storeId"), 101);
    EXPECT_EQ(body.at("hqId"), 9);
    EXPECT_EQ(body.at("operatorId"), 1001);
    EXPECT_EQ(body.at("isOtherPayChannel"), false);
    EXPECT_EQ(body.at("isReform"), true);
    EXPECT_EQ(paid, 1);
    // Without a configuration nothing was shown on the customer display and nothing polled.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(statusQueries(), 0);
}

// When the charge answers 1002, a second request waits for the customer. If that is answered, one
// status query decides between paid and failed; if it is refused, the failure follows directly,
// with the back end's message and no status query.
TEST_F(MobilePayFlowTest, ACustomerWhoMustConfirmOnThePhoneIsWaitedForAndThenThePayStatusDecides)
{
    struct Case
    {
        const char* name;
        const char* wait;
        int paid;
        int failed;
        int statusQueries;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"wait answered, order paid", "paid", 1, 0, 1, {}},
        {"wait answered, order not paid", "unpaid", 0, 1, 1, trKey(QStringLiteral("str_ddzfsb"))},
        {"wait refused", "error", 0, 1, 0, QStringLiteral("用户取消支付")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters are fixture members shared by the flows of all rounds, so they restart
        // here. The page-loading counters run on, since they are just compared with each other.
        paid = failed = 0;
        overlay.toasts.clear();
        setSwitches({{"sweep", "1002"}, {"wait", c.wait}, {"statuses", {-1}}});
        auto flow = openFlow(std::nullopt);
        flow->businessScanConsumerQrCodePay(QStringLiteral("134567890123456789"));
        ASSERT_TRUE(waitUntil([&] { return paid + failed == 1 && httpIdle(); }));
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(requestsTo("api/pay-server/pay/getOrderInfoByOrderNo"), 1);
        EXPECT_EQ(statusQueries(), c.statusQueries);
        // An empty expected text means no toast at all. A list built from it would hold one empty
        // string and not equal an empty list.
        EXPECT_EQ(overlay.toasts, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(pageLoadingShown, pageLoadingHidden);
    }
}

TEST_F(MobilePayFlowTest, AWaitThatRunsOutOfTimeEndsInTheFailureAlert)
{
    // The wait's answer is held past the flow's time-out.
    setSwitches({{"sweep", "1002"}, {"hold", {"wait"}}});
    auto flow = openFlow(std::nullopt);
    // The hand-driven clock is not moved in this test, so the time-out runs in real time and is
    // cut to 300 ms. It has to be set before the scan that starts the wait.
    flow->waitPaymentTimeOut = std::chrono::milliseconds(300);
    flow->businessScanConsumerQrCodePay(QStringLiteral("134567890123456789"));
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(overlay.toasts.size(), 1);
    EXPECT_EQ(statusQueries(), 0);
    EXPECT_EQ(pageLoadingShown, pageLoadingHidden);
}

TEST_F(MobilePayFlowTest, ARefusedCodeEndsInTheFailureAlertAndALostAnswerInAStatusCheck)
{
    setSwitches({{"sweep", "refused"}});
    auto flow = openFlow(std::nullopt);
    flow->businessScanConsumerQrCodePay(QStringLiteral("134567890123456789"));
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("付款码已失效，请刷新后重试")});
    EXPECT_EQ(statusQueries(), 0);

    // Without an answer nobody knows whether the code was charged: the status
    // is asked (and fails with the back end) instead of calling the charge failed.
    auto second = openFlow(std::nullopt);
    HttpManager::instance().init(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::unusedPort()));
    second->businessScanConsumerQrCodePay(QStringLiteral("134567890123456789"));
    ASSERT_TRUE(waitUntil([&] { return overlay.toasts.size() == 2 && httpIdle(); }));
    EXPECT_TRUE(second->chargeInDoubt());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(paid, 0);
    // One loading overlay is still up: while the charge is in doubt it stays, until close() takes
    // it down.
    EXPECT_EQ(pageLoadingShown, pageLoadingHidden + 1);
    second->close();
    settle();
    EXPECT_EQ(pageLoadingShown, pageLoadingHidden);
}

TEST_F(MobilePayFlowTest, ClosingThePageWhileTheOfficialCodeIsShownLooksAtThePayStatusOnceMore)
{
    struct Case
    {
        const char* name;
        PayJson statuses;
        int paid;
    };
    const std::vector<Case> cases = {{"paid meanwhile", {-1, 1}, 1}, {"still unpaid", {-1, -1}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paid = 0;
        setSwitches({{"statuses", c.statuses}});
        auto flow = openFlow(officialCodeShop());
        advance(3000);
        ASSERT_EQ(statusQueries(), 1);

        flow->close();  // the page is gone; the last check keeps what it needs
        // The clock has not moved since close(), so the last check goes out at once and not after
        // another 3 s.
        settle();
        EXPECT_EQ(statusQueries(), 2);
        // "Paid" is believed as the polling believes it: with the order's details.
        EXPECT_EQ(detailQueries(), c.paid);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(screenLoadingShown, screenLoadingHidden);
        // Once it has answered, the closed flow goes by itself.
        EXPECT_TRUE(waitUntil([&] { return flow.isNull(); }));
        advance(30000);
        EXPECT_EQ(statusQueries(), 2);
    }
}

// Neither close() adds a request: one flow had no official code, the other had already reported
// paid. The journal is not emptied in between, so the single query counted at the end is the poll
// that confirmed the order.
TEST_F(MobilePayFlowTest, ClosingWithoutAnOfficialCodeOrAfterTheConfirmationAsksNothing)
{
    setSwitches({{"statuses", {1}}});
    auto merchant = openFlow(std::nullopt);
    merchant->close();
    settle();

    auto confirmed = openFlow(officialCodeShop());
    advance(3000);
    ASSERT_EQ(paid, 1);
    confirmed->close();
    settle();
    EXPECT_EQ(statusQueries(), 1);
    EXPECT_EQ(paid, 1);
}

// Two status answers are open at once, the poll's and the last check's. The flow has to tell them
// apart and act on the second alone, or the payment would be missed or counted twice.
TEST_F(MobilePayFlowTest, AStatusAnswerThatArrivesAfterThePageClosedIsIgnored)
{
    setSwitches({{"statuses", {-1}}, {"hold", {"status"}}});
    auto flow = openFlow(officialCodeShop());
    clock.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return statusQueries() == 1; }));
    setSwitches({{"statuses", {1}}, {"hold", {"status"}}});
    flow->close();
    // The held answer, let go now, is dropped; the last check, once it has
    // come, finds the order paid.
    releaseHeld();
    // The release also ends the holding, so the last check is answered even if it reaches the back
    // end later.
    ASSERT_TRUE(waitUntil([&] { return paid == 1 && httpIdle(); }));
    EXPECT_EQ(detailQueries(), 1);
    advance(30000);
    EXPECT_EQ(paid, 1);
}

// Flag 0 asks for an official code, provided mobile payment is open. Flag 1 sends type 3, and the
// merchant codes count as usable when an image address is given. A missing flag sends type 1, and
// another value such as 5 sends nothing.
TEST_F(MobilePayFlowTest, WhatTheShopsConfigurationShowsOnTheCustomerDisplay)
{
    struct Case
    {
        const char* name;
        std::optional<int64_t> shopCodeFlag;
        bool mobilePaymentFlag;
        std::string wechat;
        std::optional<int64_t> messageType;
        bool merchantCodeOk;
        bool officialCode;
    };
    const std::vector<Case> cases = {
        {"official code", 0, true, "", 2, false, true},
        {"official payment closed", 0, false, "", std::nullopt, false, false},
        {"merchant codes", 1, true, "https://img.sample.test/wx.png", 3, true, false},
        {"merchant flag without codes", 1, true, "", 3, false, false},
        {"no code flag", std::nullopt, true, "", 1, false, false},
        {"another flag", 5, true, "https://img.sample.test/wx.png", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        MobilePayConfigurationBean configuration;
        configuration.mobilePaymentFlag = c.mobilePaymentFlag;
        configuration.shopCodeFlag = c.shopCodeFlag;
        configuration.wechatQRCodeUrl = c.wechat;
        configuration.alipayQRCodeUrl = "";
        setSwitches(PayJson::object());
        auto flow = openFlow(configuration);
        EXPECT_EQ(flow->merchantCodeOk, c.merchantCodeOk);
        EXPECT_EQ(flow->officeQrCodeRequested, c.officialCode);
        EXPECT_EQ(requestsTo("api/pay-server/chargeQrCode/getScanQRCode"), c.officialCode ? 1 : 0);
        if (!c.messageType) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].mobilePayType, c.messageType);
        if (c.messageType == 3) {
            // The question mark tells a missing address from an empty one: in the round without
            // codes both fields must be present and empty.
            EXPECT_EQ(messages[0].merchantWechatPayCodeImageUrl.value_or("?"), c.wechat);
            EXPECT_EQ(messages[0].merchantAliPayCodeImageUrl.value_or("?"), "");
        }
        flow->close();
        settle();
    }
}

TEST_F(MobilePayFlowTest, AnOfficialCodeThatCannotBeHadStartsNoPolling)
{
    for (const char* mode : {"error", "noUrl"}) {
        SCOPED_TRACE(mode);
        overlay.toasts.clear();
        messages.clear();
        setSwitches({{"qrCode", mode}});
        auto flow = openFlow(officialCodeShop());
        EXPECT_FALSE(flow->isPollingPayStatus);
        EXPECT_TRUE(messages.empty());
        // An error answer is toasted, while an answer without an address passes silently. The
        // conversion to std::string makes == compare the text and not two pointers.
        EXPECT_EQ(overlay.toasts.size(), std::string(mode) == "error" ? 1 : 0);
        advance(30000);
        EXPECT_EQ(statusQueries(), 0);
        flow->close();
        settle();
        EXPECT_EQ(statusQueries(), 0);
    }
}

TEST_F(MobilePayFlowTest, MerchantCodeConfirmationCanBeRetriedAfterAFailure)
{
    setSwitches({{"phonePaid", "error"}});
    auto flow = openFlow(std::nullopt);
    const SettleOrderInfoBean order = flow->order();
    awaitTask(flow->updateOrderPayStatus(*order.id, order.point.value_or(0)));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("确认收款失败")});
    EXPECT_EQ(paid, 0);

    // The same flow and order are used again, so the failed attempt must not leave the flow marked
    // as busy or finished.
    setSwitches(PayJson::object());
    awaitTask(flow->updateOrderPayStatus(*order.id, order.point.value_or(0)));
    EXPECT_EQ(paid, 1);
    const PayJson confirmation = journal().at("requests").back();
    EXPECT_EQ(confirmation.at("query").at("id"), std::to_string(*order.id));
    EXPECT_EQ(confirmation.at("query").at("point"), "12");
    EXPECT_EQ(pageLoadingShown, pageLoadingHidden);
}

TEST_F(MobilePayFlowTest, TheCustomersPayCodeReachesNoLogLineToastOrFile)
{
    const QString code = QStringLiteral("134567890123456789");
    MLog::Capture log;
    setSwitches({{"sweep", "1002"}, {"wait", "error"}});
    auto flow = openFlow(std::nullopt);
    flow->businessScanConsumerQrCodePay(code);
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
    // With no captured lines the search loop below would pass without checking anything.
    ASSERT_FALSE(log.lines().isEmpty());
    // The request was logged, its code masked.
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("passiveSweepPay")));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(code)) << line.toStdString();
    for (const QString& toast : overlay.toasts) EXPECT_FALSE(toast.contains(code));
    QFile preferences(SpUtil::storeFilePath());
    if (preferences.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(preferences.readAll().contains(code.toUtf8()));
    }
}
