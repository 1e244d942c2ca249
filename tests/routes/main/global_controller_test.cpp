// The main page's configuration load: six loads side by side, each absorbing
// its own failure, then the petty-cash check; and the petty-cash prompt itself.

#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "routes/main/mainpage_fixture.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/common/service/cashier_configuration_service.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"
#include "routes/common/service/petty_cash_service.h"
#include "framework/dependency_container.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "utils/sp_util.h"

using namespace mainpage_paths;

namespace {

// The first request of each of the six loads, with a good answer.
struct Load
{
    const char* name;
    std::string path;
    // Kept next to the path so that a test which breaks one load can put the good answer back
    // afterwards.
    Json data;
};
// The list is built once and shared by reference. The ticket templates need a second request, to
// /api/es-server/ticket/list, which is not in here; the fixture answers it separately, and tests
// that count or fail "the six" do not touch it by looping over this list.
const std::vector<Load>& sixLoads()
{
    static const std::vector<Load> loads = {
        {"number plate", "/api/es-server/shopSettings/getShopNumberPlateStatus",
         Json{{"enableNumberPlate", true}, {"numberPlateType", 0}}},
        {"mobile pay", "/api/es-server/shopCode/getByShopId", Json{{"id", 1}, {"mobilePaymentFlag", true}}},
        {"cashier buttons", "/api/es-server/button/buttonList", Json::array({Json{{"mark", 3}, {"status", 1}}})},
        {"ticket templates", "/api/es-server/ticketTemplate/list", Json::array({Json{{"type", 3}, {"detail", "3"}}})},
        {"tastes", "/api/commodity-server/uniqueProperty/propertyList",
         Json{{"list", Json::array({Json{{"id", 1}, {"propertyName", "微辣"}}})}}},
        {"shop names", "/api/es-server/shop/findShopInfoByShopId", Json{{"name", "霁澜超市"}, {"short_name", "霁澜"}}},
    };
    return loads;
}

class GlobalControllerTest : public MainpageFixture
{
protected:
    void SetUp() override
    {
        MainpageFixture::SetUp();
        // Everything answers well by default, so a test replaces only the answers it wants to go
        // wrong.
        for (const Load& load : sixLoads()) server.on("GET", load.path, ScriptedAnswer::ok(load.data));
        server.on("GET", "/api/es-server/ticket/list", ScriptedAnswer::ok(Json::array({Json{{"id", 3}, {"type", 3}}})));
        controller = new ShopConfigurationLoader();
        ShopConfigurationLoader::putServices();
    }
    void TearDown() override
    {
        // The controller may already be gone: the log-out test deletes it and sets the pointer to
        // null, which makes this a no-op. The container is reset after it, so the next test
        // registers services of its own.
        delete controller;
        Di::reset();
        MainpageFixture::TearDown();
    }

    // Runs queryConfiguration with a proxy on the recording overlay; true when
    // the completion action ran.
    bool queryConfiguration()
    {
        // The callbacks hold shares of both flags, because they may still be called after this
        // function has returned, for instance when the wait below runs out.
        auto completed = std::make_shared<bool>(false);
        auto hidden = std::make_shared<bool>(false);
        controller->queryConfiguration(CommonLoadingProxy([this] { overlay.showLoading(); },
                                                          [this, hidden] {
                                                              overlay.dismiss();
                                                              *hidden = true;
                                                          }),
                                       [completed] { *completed = true; });
        // Checked before the event loop runs again, so the overlay has to be shown within the call
        // itself and not after the first answer.
        EXPECT_TRUE(overlay.loading) << "the overlay shows while the loads run";
        // Waits for the hiding and not for the completion, since hiding is the one ending that all
        // outcomes share; waiting for the completion would run into the limit whenever it is
        // rightly skipped.
        EXPECT_TRUE(waitUntil([&] { return *hidden; })) << "the overlay was never hidden";
        // Lets outstanding answers finish before the flag is read, so the result does not depend
        // on whether the overlay is hidden before or after the completion runs.
        waitForAnswers();
        return *completed;
    }

    ShopConfigurationLoader* controller = nullptr;
};

}  // namespace

TEST_F(GlobalControllerTest, AllSixLoadsSucceedThenTheCompletionRuns)
{
    EXPECT_TRUE(queryConfiguration());
    EXPECT_FALSE(overlay.loading);
    // Exactly one request per path: a load that was skipped or started twice would show here.
    for (const Load& load : sixLoads()) EXPECT_EQ(requestsTo(load.path), 1u) << load.name;
    EXPECT_TRUE(Di::find<CashierConfigurationService>()->enableRestaurantMode());
    EXPECT_TRUE(Di::find<MobilePayConfigurationService>()->canUseMobilePay());
    EXPECT_EQ(Di::find<NumberPlateService>()->refreshCounter.peek(), 1);
    EXPECT_TRUE(Di::find<TicketTemplateConfigurationService>()->checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
    // The tastes are kept in a singleton, not in the container like the services found above, so
    // Di::reset() does not replace their holder between tests.
    EXPECT_EQ(TasteHandler::getInstance().getTasteNameById(1), QStringLiteral("微辣"));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("shopShortName")), QStringLiteral("霁澜"));
}

TEST_F(GlobalControllerTest, EachLoadFailingInTurnStillEndsWithTheCompletion)
{
    // The same controller serves all six rounds, so this also shows that the configuration can be
    // loaded again after a failure.
    for (const Load& failing : sixLoads()) {
        SCOPED_TRACE(failing.name);
        server.on("GET", failing.path, ScriptedAnswer::envelope(500, nullptr, std::string(failing.name) + " failed"));
        // Cleared for each round, so the toast found below belongs to this failure and not to an
        // earlier one.
        overlay.toasts.clear();
        EXPECT_TRUE(queryConfiguration());
        EXPECT_FALSE(overlay.loading);
        // Each load fails with a message of its own, such as "mobile pay failed", which ties the
        // toast to the load that was broken.
        EXPECT_TRUE(overlay.toasts.contains(QString::fromUtf8(failing.name) + QStringLiteral(" failed")));
        // Puts the good answer back, so that exactly one load fails in each round.
        server.on("GET", failing.path, ScriptedAnswer::ok(failing.data));
    }
}

TEST_F(GlobalControllerTest, EveryLoadFailingAtOnceStillEndsWithTheCompletion)
{
    for (const Load& load : sixLoads()) server.on("GET", load.path, ScriptedAnswer::empty(503));
    server.on("GET", "/api/es-server/ticket/list", ScriptedAnswer::empty(503));
    EXPECT_TRUE(queryConfiguration());
    EXPECT_FALSE(overlay.loading);
}

// The exception to loads absorbing their failures: the request succeeds, but the "x" in the detail
// "4,x" is not a number like the "3" of the good answer. The overlay must be hidden all the same,
// or the cashier would be left behind it.
TEST_F(GlobalControllerTest, ADamagedTicketTemplateHidesTheOverlayAndSkipsTheCompletion)
{
    server.on("GET", "/api/es-server/ticketTemplate/list",
              ScriptedAnswer::ok(Json::array({Json{{"type", 3}, {"detail", "4,x"}}})));
    EXPECT_FALSE(queryConfiguration());
    EXPECT_FALSE(overlay.loading);
}

TEST_F(GlobalControllerTest, TheSixLoadsAreInFlightTogether)
{
    // Each first request waits (on the server's threads) until all six have
    // arrived; loads made one after the other would never get there.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable arrived;
        // A set, so a path that is requested twice counts once and cannot stand in for a load that
        // has not arrived.
        std::set<std::string> paths;
    };
    auto gate = std::make_shared<Gate>();
    // Atomic because the server's threads write it while the test thread reads it at the end
    // without taking the mutex.
    auto allTogether = std::make_shared<std::atomic<bool>>(true);
    for (const Load& load : sixLoads()) {
        // The handler owns a copy of the data and a share of the gate, since it runs on the
        // server's threads and stays registered after the loop has moved on.
        server.on("GET", load.path, [gate, allTogether, data = load.data](const RecordedRequest& request) {
            std::unique_lock lock(gate->mutex);
            gate->paths.insert(request.path);
            gate->arrived.notify_all();
            // Waiting gives up the mutex, which lets the other handlers in. The sixth arrival
            // finds six paths and passes at once, and its notification wakes the other five. Were
            // the loads sequential, the first would sit here with one path until the limit, clear
            // the flag and still answer, so the test fails without hanging.
            if (!gate->arrived.wait_for(lock, kWaitLimit, [&] { return gate->paths.size() == 6; }))
                *allTogether = false;
            return ScriptedAnswer::ok(data);
        });
    }
    EXPECT_TRUE(queryConfiguration());
    EXPECT_TRUE(*allTogether);
}

TEST_F(GlobalControllerTest, TheBadgeFollowsTheNewVersionFlag)
{
    GlobalController global;
    global.hasNewVersion.set(true);
    // The counter is brought up to date by an explicit call, so each change of the flag is
    // followed by one. It is set from the flag and not added to: 1 while there is a new version, 0
    // again after.
    global.updateSettingCenterTipsCounter();
    EXPECT_EQ(global.settingCenterTipsCounter.peek(), 1);
    global.hasNewVersion.set(false);
    global.updateSettingCenterTipsCounter();
    EXPECT_EQ(global.settingCenterTipsCounter.peek(), 0);
}

TEST_F(GlobalControllerTest, ALogOutDuringTheLoadsRunsNoCompletion)
{
    // The shop's answer is held until the controller has gone.
    HeldAnswer shopInfo(server, "GET", "/api/es-server/shop/findShopInfoByShopId",
                        ScriptedAnswer::ok(Json{{"name", "n"}}));
    auto completed = std::make_shared<bool>(false);
    // The completion is given its own share of the flag, and the proxy is built without callbacks,
    // so nothing here refers back to the overlay.
    controller->queryConfiguration(CommonLoadingProxy(), [completed] { *completed = true; });
    delete controller;
    // Without this, TearDown would delete the controller a second time.
    controller = nullptr;
    // Only now can the shop's answer arrive. As one of the six was held until here, the loads
    // cannot all have finished before the deletion.
    shopInfo.release();
    waitForAnswers();
    EXPECT_FALSE(*completed);
}

namespace {
// The dialog as the cashier would answer it, counted.
int g_dialogsOpened = 0;
// True stands for a submitted dialog, false for one that was closed. SetUp does not reset it, so a
// test that expects the dialog to open sets it first.
bool g_dialogAnswer = false;
// A coroutine, because the service awaits the dialog; it finishes at once with the prepared
// answer. Being a plain function passed by address it can capture nothing, hence the globals.
QCoro::Task<bool> answerDialog()
{
    ++g_dialogsOpened;
    co_return g_dialogAnswer;
}

class PettyCashTest : public MainpageFixture
{
protected:
    void SetUp() override
    {
        MainpageFixture::SetUp();
        // The counter is a global and outlives the fixture, so it has to start from zero for each
        // test.
        g_dialogsOpened = 0;
    }
    void TearDown() override { MainpageFixture::TearDown(); }
    static PettyCashService& service() { return PettyCashService::getInstance(); }
};
}  // namespace

TEST_F(PettyCashTest, TheStatusIsOnOnlyForTheNumberOne)
{
    struct Row
    {
        ScriptedAnswer answer;
        bool keeps;
    };
    // The type matters as well as the value: 1 and 1.0 are both the number one, while the string
    // "1" and the flag true are refused although they look alike.
    const Row rows[] = {{ScriptedAnswer::ok(1), true},
                        {ScriptedAnswer::ok(1.0), true},
                        {ScriptedAnswer::ok(0), false},
                        {ScriptedAnswer::ok("1"), false},
                        {ScriptedAnswer::ok(true), false},
                        {ScriptedAnswer::ok(nullptr), false},
                        {ScriptedAnswer::envelope(500, nullptr, "查询失败"), false}};
    for (const Row& row : rows) {
        server.on("POST", kPettyCashStatus, row.answer);
        EXPECT_EQ(run(service().queryPettyCashStatus()), row.keeps) << row.answer.body;
    }
    // Comparing the whole list also proves that the other six rows toast nothing: an unexpected
    // value just means off, and only the refused query is reported.
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("查询失败")});
}

TEST_F(PettyCashTest, ThePromptComesOncePerLogin)
{
    server.on("POST", kPettyCashStatus, ScriptedAnswer::ok(1));

    // Closed without submitting: asked again at the next start of the main page.
    g_dialogAnswer = false;
    run(service().showPettyCashDialog(&answerDialog));
    EXPECT_EQ(g_dialogsOpened, 1);
    EXPECT_FALSE(service().getSubmitStatus());
    run(service().showPettyCashDialog(&answerDialog));
    EXPECT_EQ(g_dialogsOpened, 2);

    // Submitted: not asked again until a login resets the flag.
    g_dialogAnswer = true;
    run(service().showPettyCashDialog(&answerDialog));
    EXPECT_EQ(g_dialogsOpened, 3);
    EXPECT_TRUE(service().getSubmitStatus());
    // The flag is also written to the stored settings, not only held by the service.
    EXPECT_EQ(SpUtil::getBool(QStringLiteral("pettyCashSubmitStatus")), true);
    // The status still answers 1 and the dialog would still be submitted, so the count staying at
    // 3 is due to the submit flag alone.
    run(service().showPettyCashDialog(&answerDialog));
    EXPECT_EQ(g_dialogsOpened, 3);

    service().setupSubmitStatus(false);  // what a login writes
    run(service().showPettyCashDialog(&answerDialog));
    EXPECT_EQ(g_dialogsOpened, 4);
}

TEST_F(PettyCashTest, AShopWithoutPettyCashIsNeverPrompted)
{
    server.on("POST", kPettyCashStatus, ScriptedAnswer::ok(0));
    run(service().showPettyCashDialog(&answerDialog));
    // A status that could not be read is treated like a shop without petty cash, so a failing
    // server does not put the prompt in front of the cashier.
    server.on("POST", kPettyCashStatus, ScriptedAnswer::empty(500));
    run(service().showPettyCashDialog(&answerDialog));
    EXPECT_EQ(g_dialogsOpened, 0);
    // Both calls did ask for the status. Without this check, a call that returned early for some
    // other reason would pass as well.
    EXPECT_EQ(requestsTo(kPettyCashStatus), 2u);
}
