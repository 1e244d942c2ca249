// The main page and the home page in a window: the tab stack and the
// navigation column, the start-up requests, the petty-cash prompt, the back
// action and the end of an expired session.

#include <QDir>
#include <QStackedWidget>

#include "routes/main/main_page_fixture.h"
#include "routes/cashier/common/dialog/petty_cash_dialog.h"
#include "widgets/number_key_board_widget.h"
#include "routes/cashier/restaurant/restaurant_page.h"
#include "routes/cashier/retail/pages/retail_page.h"
#include "routes/main/home_page.h"
#include "routes/main/main_page.h"
#include "routes/order/order_page.h"
#include "routes/setting/management/stock_management_page.h"
#include "routes/takeout/take_out_order_page.h"
#include "routes/user/user_center_page.h"
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "support/png_answer.h"
#include "support/screenshot.h"
#include "support/qt_warning_catcher.h"
#include "framework/ui/transitions.h"
#include "widgets/network_image_widget.h"

using namespace mainpage_paths;

namespace {
// Drives the main page in a window against scripted answers and checks it from two sides: the
// shown widgets, looked up by object name, and the state behind them in the controller, the
// preferences and the recorded requests. A test replaces answers and preferences first and then
// calls openMainPage, because the start-up loads begin there. waitForStart follows where the test
// needs those loads finished; tests that break the session or raise the petty-cash prompt wait for
// a route, a request or a panel instead. After a tap or a change of the controller's index the
// queued events must run before the tab stack is read.
class HomePageTest : public MainPageFixture
{
protected:
    // Searches from the frame on each call, so it still works after "/main" has been opened a
    // second time. Null means there is no tab stack; the qobject_cast checks then give null too,
    // and fail rather than crash.
    QWidget* currentTab() const
    {
        auto* tabs = frame->findChild<QStackedWidget*>();
        return tabs ? tabs->currentWidget() : nullptr;
    }
    // find() skips hidden widgets, so an entry that exists but is hidden counts as not shown.
    bool entryShown(int index) const { return find(QStringLiteral("homeTab%1").arg(index)) != nullptr; }
};
}  // namespace

TEST_F(HomePageTest, OpensOnRetailWithTheEightTabsBuilt)
{
    openMainPage();
    waitForStart();
    // The fixture's button list is empty, so restaurant mode is off and the page starts on index 1
    // rather than 0.
    EXPECT_EQ(controller()->currentMenuTabIndex.peek(), 1);
    auto* tabs = frame->findChild<QStackedWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 8);
    EXPECT_NE(qobject_cast<RetailPage*>(currentTab()), nullptr);
    // The count was asserted just above because widget(i) gives null past the end and the cast
    // checks nothing. Tabs that were not visited must be mounted as well, so a tab built on its
    // first visit would fail here.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(static_cast<BaseWidget*>(tabs->widget(i))->isMounted()) << i;
    // No restaurant mode and no take-out: those two entries are hidden.
    EXPECT_FALSE(entryShown(0));
    // The fixture answers the take-out query with false.
    EXPECT_FALSE(entryShown(3));
    for (int index : {1, 2, 4, 5}) EXPECT_TRUE(entryShown(index)) << index;
    // The shop was told to the back end, the names were refreshed.
    bool toldShop = false;
    // A later request to the same path overwrites the result, so the last one decides. The
    // expected "7" is kShopId, which the fixture stored as the bound shop.
    for (const auto& request : server.requests())
        if (request.path == kCurrentShop) toldShop = request.queryValue("shopId") == "7";
    EXPECT_TRUE(toldShop);
    // The fixture stores no shop name, so this value can only come from the scripted shop
    // information.
    EXPECT_EQ(SpUtil::getString(QStringLiteral("shopName")), QStringLiteral("霁澜便利店"));
    // Neither the loading overlay nor a toast may be left over once start-up is done.
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
}

TEST_F(HomePageTest, TheTabFollowsTheControllersIndexAndTheColumnsTaps)
{
    openMainPage();
    waitForStart();
    // Sets the index from outside the column, as other pages do, to show that the stack follows
    // the controller and not just taps.
    controller()->currentMenuTabIndex.set(2);
    flushEvents();
    EXPECT_NE(qobject_cast<OrderPage*>(currentTab()), nullptr);

    // The head image leads to index 6, the user centre, which is not among the numbered entries
    // checked above.
    tap(find(QStringLiteral("homeHeadImage")));
    EXPECT_EQ(controller()->currentMenuTabIndex.peek(), 6);
    EXPECT_NE(qobject_cast<UserCenterPage*>(currentTab()), nullptr);

    tap(find(QStringLiteral("homeTab4")));
    EXPECT_EQ(controller()->currentMenuTabIndex.peek(), 4);
    tap(find(QStringLiteral("homeTab1")));
    EXPECT_NE(qobject_cast<RetailPage*>(currentTab()), nullptr);

    // The settings hub's management page shows stock-in; the settings entry stays selected.
    controller()->currentMenuTabIndex.set(7);
    flushEvents();
    EXPECT_NE(qobject_cast<StockManagementPage*>(currentTab()), nullptr);
    // Asserted because the next line dereferences a second lookup of the same entry.
    ASSERT_NE(find(QStringLiteral("homeTab5")), nullptr);
    EXPECT_EQ(find(QStringLiteral("homeTab5"))->accessibleDescription(), QStringLiteral("selected"));
}

TEST_F(HomePageTest, RestaurantModeShowsItsEntryAndOpensOnIt)
{
    // Mark 3 with status 1 turns restaurant mode on. It has to be scripted before the page opens,
    // since the first tab depends on this answer.
    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array({Json{{"mark", 3}, {"status", 1}}})));
    openMainPage();
    waitForStart();
    EXPECT_EQ(controller()->currentMenuTabIndex.peek(), 0);
    EXPECT_TRUE(entryShown(0));
    EXPECT_NE(qobject_cast<RestaurantPage*>(currentTab()), nullptr);
}

TEST_F(HomePageTest, TakeOutEntryFollowsTheShopsTakeOutStatus)
{
    // Replaces the fixture's false, which keeps entry 3 hidden.
    server.on("GET", kTakeOutOpened, ScriptedAnswer::ok(true));
    openMainPage();
    waitForStart();
    EXPECT_TRUE(controller()->isTakeOutOpened.peek());
    EXPECT_TRUE(entryShown(3));
    tap(find(QStringLiteral("homeTab3")));
    EXPECT_EQ(controller()->currentMenuTabIndex.peek(), 3);
    EXPECT_NE(qobject_cast<TakeOutOrderPage*>(currentTab()), nullptr);

    // A failed query leaves the entry hidden.
    controller()->isTakeOutOpened.set(false);
    flushEvents();
    EXPECT_FALSE(entryShown(3));
}

TEST_F(HomePageTest, TheSettingsBadgeShowsANewVersion)
{
    openMainPage();
    waitForStart();
    // A property that was never set reads as an invalid QVariant, whose toBool() is false, so this
    // holds whether the badge wrote false or nothing.
    EXPECT_NE(find(QStringLiteral("homeTab5"))->property("redDot").toBool(), true);
    controller()->hasNewVersion.set(true);
    // Runs after the flag is set, so that the recount sees the new value.
    controller()->updateSettingCenterTipsCounter();
    flushEvents();
    EXPECT_TRUE(find(QStringLiteral("homeTab5"))->property("redDot").toBool());
}

TEST_F(HomePageTest, AnExpiredSessionDuringTheLoadsReturnsToLogin)
{
    // Two loads answer with code -1, the expired session, so the page meets the end of the session
    // more than once in a single start. One login route must still be the outcome.
    server.on("GET", kButtons, ScriptedAnswer::envelope(-1, nullptr, "登录已失效，请重新登录"));
    server.on("GET", kTastes, ScriptedAnswer::envelope(-1, nullptr, "登录已失效，请重新登录"));
    openMainPage();
    // waitForStart would not do here: it waits for the petty-cash query, which must not be sent
    // once the session has ended.
    ASSERT_TRUE(waitUntil([&] { return topRouteName() == MainPage::kLoginRouteName; }))
        << "the navigator was not asked for the login page";
    // Lets the remaining answers arrive before the state is read, so a late one that changed it
    // again would be noticed.
    waitForAnswers();
    EXPECT_EQ(SpUtil::getBool(QStringLiteral("isLogin")), false);
    // The user id is removed, not set to 0: getInt gives an optional, and it must be empty.
    EXPECT_FALSE(SpUtil::getInt(QStringLiteral("userId")).has_value());
    // Depth 1 means that the login page replaced the main page and was not pushed twice by the two
    // expired answers.
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_NE(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    EXPECT_EQ(Di::find<GlobalController>(), nullptr) << "the controller leaves with the route";
    EXPECT_EQ(requestsTo(kPettyCashStatus), 0u);
}

TEST_F(HomePageTest, ASessionEndedDuringTheLoadsAsksNothingOfPettyCash)
{
    // The shop's answer waits until the session has ended.
    HeldAnswer shopInfo(server, "GET", kShopInfo,
                        ScriptedAnswer::ok(Json{{"name", "霁澜便利店"}, {"short_name", "霁澜"}}));
    // The held answer is in place before the page opens, otherwise the shop request could be
    // answered at once.
    openMainPage();
    // The request has arrived but its answer is held, so the page is now in the middle of its
    // loads. Clearing the login flag earlier would test a start without a session instead.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kShopInfo) >= 1; }));
    SpUtil::putBool(QStringLiteral("isLogin"), false);
    shopInfo.release();
    // Gives the page the time to go on after the held answer; checking straight after the release
    // would find no petty-cash query in either case.
    waitForAnswers();
    EXPECT_EQ(requestsTo(kPettyCashStatus), 0u);
}

TEST_F(HomePageTest, TheExpiredSessionsMessageIsShown)
{
    // Here the expired session shows up in the current-shop update and not in one of the
    // configuration loads.
    server.on("POST", kCurrentShop, ScriptedAnswer::envelope(-1, nullptr, "登录已失效，请重新登录"));
    openMainPage();
    // The way back to the login page and the message need not land in one turn.
    ASSERT_TRUE(waitUntil([&] {
        return topRouteName() == MainPage::kLoginRouteName && frame->overlay()->kind() == OverlaySlot::Kind::toast;
    }));
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("登录已失效，请重新登录"));
}

TEST_F(HomePageTest, TwoBackActionsCloseTheMainPageOnlyWhenCloseTogether)
{
    openMainPage();
    waitForStart();
    // onWillPop is called directly, so its return value can be checked without closing the window.
    // The lookup is not checked for null and relies on waitForStart having passed.
    auto* state = static_cast<_MainPageState*>(frame->findChild<MainPage*>()->state());

    EXPECT_FALSE(state->onWillPop()) << "the first back action is always refused";
    EXPECT_EQ(frame->overlay()->toastText(), trKey(QStringLiteral("str_zdycfh")));
    // The three back actions come at 0, 3000 and 5000 ms. The second is refused, being 3000 ms
    // after the first; the third is accepted, being 2000 ms after the second. A refused action
    // therefore starts the wait anew: measured from the first action, the third would be later
    // still than the refused second one.
    clock.advance(3000);
    EXPECT_FALSE(state->onWillPop());
    clock.advance(2000);
    EXPECT_TRUE(state->onWillPop());
}

TEST_F(HomePageTest, ThePettyCashPromptIsShownAndSubmittedOnce)
{
    // Status 1 brings up the prompt; the fixture's default of 0 does not.
    server.on("POST", kPettyCashStatus, ScriptedAnswer::ok(1));
    server.on("POST", kInsertPettyCash, ScriptedAnswer::ok(nullptr));
    // The device id is sent base64-encoded as macNo: "abc" becomes "YWJj".
    SpUtil::putString(QStringLiteral("deviceId"), QStringLiteral("abc"));
    openMainPage();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pettyCashPanel")) != nullptr; }));
    auto* keyboard = find<NumberKeyBoardWidget>(QStringLiteral("pettyCashKeyBoard"));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("5")));
    tap(keyboard->keyButton(QStringLiteral("0")));
    tap(keyboard->keyButton(QStringLiteral("0")));
    tap(keyboard->keyButton(QStringLiteral("OK")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pettyCashPanel")) == nullptr; }));
    // Takes the newest request of all, so it relies on the page sending nothing else between the
    // submission and the closing of the panel.
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.path, kInsertPettyCash);
    // The typed "500" goes out as a decimal number, with ".0" added.
    EXPECT_EQ(request.queryValue("pettyCash"), "500.0");
    EXPECT_EQ(request.queryValue("macNo"), "YWJj");
    // The mark is kept once the answer is in, which may come after the panel closed.
    EXPECT_TRUE(waitUntil([] { return SpUtil::getBool(QStringLiteral("pettyCashSubmitStatus")) == true; }));

    // The next start of the main page in the same login asks nothing.
    (void)frame->navigator()->pushNamedAndRemoveAll(QStringLiteral("/main"));
    // The first start made one query, so two show that the new start has asked again. The back end
    // still answers 1, so it is not its answer that keeps the panel away this time.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kPettyCashStatus) >= 2; }));
    waitForAnswers();
    EXPECT_EQ(find(QStringLiteral("pettyCashPanel")), nullptr);
}

TEST_F(HomePageTest, TheColumnShowsTheUsersPictureAndFollowsItsChange)
{
    // Two plain colours far apart, so that one pixel tells which picture is drawn.
    server.on("GET", "/pictures/me.png", pngAnswer(QColor(0x20, 0xA0, 0x60)));
    server.on("GET", "/pictures/new.png", pngAnswer(QColor(0xC0, 0x30, 0x30)));
    const QString mine = server.url(QStringLiteral("pictures/me.png"));
    SpUtil::putString(QStringLiteral("userHeaderImageUrl"), mine);
    // The user centre stores the account it loads, picture included.
    server.on("GET", mainpage_paths::kAccountInfo,
              ScriptedAnswer::ok(Json{
                  {"id", 11}, {"username", "13800000000"}, {"name", "店长"}, {"headImageUrl", mine.toStdString()}}));
    openMainPage();
    waitForStart();
    // Looks the widget up on each call, since a rebuild may replace it and a kept pointer would
    // then dangle.
    const auto picture = [&] { return frame->findChild<NetworkImageWidget*>(QStringLiteral("homeHeadPicture")); };
    // Dereferences picture() without a check, so call it only after picture() was found, as the
    // waits below do by the order of their conditions.
    const auto centre = [&] {
        const QImage image = picture()->grab().toImage();
        return image.pixelColor(image.rect().center());
    };
    ASSERT_TRUE(waitUntil([&] { return picture() && picture()->status() == NetworkImageWidget::Status::loaded; }));
    EXPECT_EQ(centre(), QColor(0x20, 0xA0, 0x60));

    // A profile change shows at once.
    SpUtil::putString(QStringLiteral("userHeaderImageUrl"), server.url(QStringLiteral("pictures/new.png")));
    EventManager::post(UserInfoRefreshEvent{});
    // The loaded status alone could still belong to the old picture; the colour shows that the new
    // one has taken its place.
    ASSERT_TRUE(waitUntil([&] {
        return picture() && picture()->status() == NetworkImageWidget::Status::loaded &&
               centre() == QColor(0xC0, 0x30, 0x30);
    }));
}

TEST_F(HomePageTest, OpensAndClosesWithoutQtWarnings)
{
    // The start-up loads show and hide the loading overlay with its fades.
    Transitions::setEnabled(true);
    // Set up before the page opens, so that warnings from building it are caught too.
    QtWarningCatcher warnings;
    openMainPage();
    waitForStart();
    // The overlay has faded out and gone.
    EXPECT_TRUE(waitUntil([&] { return !shownChild(frame, QStringLiteral("loading")); }, kWaitLimit,
                          "the loading overlay gone"));
    (void)frame->grab();
    (void)frame->navigator()->pushNamedAndRemoveAll(QStringLiteral("/login"));
    // Waits until the page object is destroyed, not just covered, so warnings raised while it is
    // taken down are caught as well.
    EXPECT_TRUE(
        waitUntil([&] { return frame->findChild<MainPage*>() == nullptr; }, kWaitLimit, "the main page closed"));
    flushEvents();
    // The frame is deleted in TearDown without fades, as in the other tests.
    Transitions::setEnabled(false);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.report();
}

TEST_F(HomePageTest, Screenshot)
{
    server.on("GET", "/pictures/me.png", pngAnswer(QColor(0xF0, 0xA0, 0x40), 72));
    const QString mine = server.url(QStringLiteral("pictures/me.png"));
    SpUtil::putString(QStringLiteral("userHeaderImageUrl"), mine);
    server.on("GET", mainpage_paths::kAccountInfo,
              ScriptedAnswer::ok(Json{
                  {"id", 11}, {"username", "13800000000"}, {"name", "店长"}, {"headImageUrl", mine.toStdString()}}));
    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array({Json{{"mark", 3}, {"status", 0}}})));
    server.on("GET", kTakeOutOpened, ScriptedAnswer::ok(true));
    openMainPage();
    waitForStart();
    controller()->hasNewVersion.set(true);
    controller()->updateSettingCenterTipsCounter();
    // The picture loads on its own after start-up; without this wait the image could be taken
    // before it is drawn.
    EXPECT_TRUE(waitUntil([&] {
        auto* picture = frame->findChild<NetworkImageWidget*>(QStringLiteral("homeHeadPicture"));
        return picture && picture->status() == NetworkImageWidget::Status::loaded;
    }));
    flushEvents();
    // Checks that an image was produced, not what it looks like.
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("homeTab5"), QStringLiteral("home_page")).isNull());
}
