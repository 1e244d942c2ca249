// How the mobile-payment page looks at the pay status when something went
// wrong on the way: a status request still out as the page closes, answers
// that cannot be read, a customer-code charge whose answer came too late, and
// a cashier who taps "received" twice.

#include "routes/cashier/settlement/mobile_pay/mobile_pay_fixture.h"

#include <memory>
#include <vector>

namespace {

const QString kCustomerCode = QStringLiteral("134567890123456789");

}  // namespace

class MobilePayStatusChecksTest : public MobilePayFlowFixture
{
protected:
    void TearDown() override
    {
        HttpManager::instance().setDefaultLimits(HttpRequestLimits{});
        MobilePayFlowFixture::TearDown();
    }

    // A new case: nothing counted, nothing toasted.
    void startCase()
    {
        paid = failed = pageLoadingShown = pageLoadingHidden = screenLoadingShown = screenLoadingHidden = 0;
        overlay.toasts.clear();
    }
    // The page's loading overlay is up.
    int pageLoading() const { return pageLoadingShown - pageLoadingHidden; }
};

TEST_F(MobilePayStatusChecksTest, TheCloseTimeCheckWaitsForThePollStillOutAndBelievesPaidOnlyWithTheDetails)
{
    struct Case
    {
        const char* name;
        PayJson statuses;
        int detailsUnpaid;
        int details;
        int paid;
    };
    const std::vector<Case> cases = {
        {"paid meanwhile", {-1, 1}, 0, 1, 1},
        {"status paid, details not yet", {-1, 1}, 1, 1, 0},
        {"still unpaid", {-1, -1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The poll's answer is held back, so that it is still out when the page closes.
        setSwitches({{"statuses", c.statuses}, {"hold", {"status"}}, {"detailsUnpaid", c.detailsUnpaid}});
        startCase();
        auto flow = openFlow(officialCodeShop());
        clock.advance(3000);
        ASSERT_TRUE(waitUntil([&] { return statusQueries() == 1; }));

        flow->close();
        releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return screenLoadingHidden == 1 && httpIdle(); }));
        flushEvents();
        EXPECT_EQ(journal().at("mostPollingInFlight"), 1);
        EXPECT_EQ(statusQueries(), 2);
        EXPECT_EQ(detailQueries(), c.details);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(screenLoadingShown, 1);
        advance(30000);
        EXPECT_EQ(statusQueries(), 2);
    }
}

TEST_F(MobilePayStatusChecksTest, UnreadablePollAnswersAreToastedAsFailedChecksAndAskedAgain)
{
    PayJson huge = PayJson::array();
    for (int i = 0; i < 200000; ++i) huge.push_back(i);
    struct Case
    {
        const char* name;
        PayJson answer;
    };
    const std::vector<Case> cases = {
        {"no data", nullptr}, {"a fraction", 1.5}, {"a truth value", true}, {"a huge array", huge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSwitches({{"statuses", {-1, c.answer, 1}}});
        startCase();
        auto flow = openFlow(officialCodeShop());
        advance(3000);
        advance(3000);
        EXPECT_EQ(overlay.toasts, QStringList{trKey(QStringLiteral("str_zfztcxsb"))});
        EXPECT_TRUE(flow->isPollingPayStatus);
        advance(3000);
        EXPECT_EQ(statusQueries(), 3);
        EXPECT_EQ(paid, 1);
        flow->close();
        settle();
    }
}

TEST_F(MobilePayStatusChecksTest, AChargeAnsweredAfterTheTimeOutIsDecidedByThePayStatus)
{
    struct Case
    {
        const char* name;
        const char* sweep;
        int paid;
        int failed;
        int details;
    };
    const std::vector<Case> cases = {
        {"the code was charged", "paid", 1, 0, 1},
        {"the code was not charged", "lost", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The held charge ends at its limit; the status checks that follow at
        // once are answered well within it, however loaded the machine.
        HttpManager::instance().setDefaultLimits(std::chrono::seconds(2), std::chrono::seconds(2));
        // The charge's answer is held past the station's time-out.
        setSwitches({{"sweep", c.sweep}, {"hold", {"sweep"}}, {"statuses", {-1}}});
        startCase();
        auto flow = openFlow(std::nullopt);
        flow->businessScanConsumerQrCodePay(kCustomerCode);
        ASSERT_TRUE(waitUntil([&] { return paid + failed == 1 && httpIdle(); }));
        flushEvents();
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(statusQueries(), 1);
        EXPECT_EQ(detailQueries(), c.details);
        EXPECT_EQ(pageLoading(), 0);
        // A second scan while nothing is settled any more charges nothing twice.
        flow->businessScanConsumerQrCodePay(kCustomerCode);
        settle();
        EXPECT_EQ(requestsTo("api/pay-server/pay/passiveSweepPay"), c.paid ? 1 : 2);
        flow->close();
        settle();
        releaseHeld();
    }
}

TEST_F(MobilePayStatusChecksTest, NoSecondChargeWhileTheFirstOneIsStillInDoubt)
{
    // The held charge ends at its limit; what follows is answered well within it.
    HttpManager::instance().setDefaultLimits(std::chrono::seconds(2), std::chrono::seconds(2));
    // The charge's answer is held past the station's time-out.
    setSwitches({{"sweep", "paid"}, {"hold", {"sweep"}}});
    startCase();
    auto flow = openFlow(std::nullopt);
    flow->businessScanConsumerQrCodePay(kCustomerCode);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("api/pay-server/pay/passiveSweepPay") == 1; }));
    // The back end goes away before the status can be had: the charge stays in doubt.
    HttpManager::instance().init(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::unusedPort()));
    HttpManager::instance().onRefreshCookies();
    ASSERT_TRUE(waitUntil([&] { return flow->chargeInDoubt() && overlay.toasts.size() == 1 && httpIdle(); }));
    flow->businessScanConsumerQrCodePay(kCustomerCode);
    settle();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(pageLoading(), 1);

    // It comes back; the order was charged: paid, once, with one charge.
    HttpManager::instance().init(backend.baseUrl());
    HttpManager::instance().onRefreshCookies();
    advance(3000);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(flow->chargeInDoubt());
    EXPECT_EQ(pageLoading(), 0);
    EXPECT_EQ(requestsTo("api/pay-server/pay/passiveSweepPay"), 1);
    EXPECT_EQ(statusQueries(), 1);
    EXPECT_EQ(detailQueries(), 1);
}

TEST_F(MobilePayStatusChecksTest, TwoTapsOnReceivedBeforeTheAnswerSendOneConfirmation)
{
    setSwitches({{"hold", {"phonePaid"}}});
    startCase();
    auto flow = openFlow(std::nullopt);
    const SettleOrderInfoBean order = flow->order();
    flow->updateOrderPayStatus(*order.id, order.point.value_or(0));
    flow->updateOrderPayStatus(*order.id, order.point.value_or(0));
    ASSERT_TRUE(waitUntil([&] { return requestsTo("api/order-server/offline/phonePaid") >= 1; }));
    releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return paid == 1 && httpIdle(); }));
    flushEvents();
    EXPECT_EQ(requestsTo("api/order-server/offline/phonePaid"), 1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(pageLoading(), 0);
}
