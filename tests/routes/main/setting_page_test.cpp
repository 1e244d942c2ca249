// The settings hub in the home page: its menu and right pane, the periodic
// version check with the red dot and the badge, and the management page's
// way to the stock-in tab.

#include <QStackedWidget>

#include "framework/ui/nav.h"
#include "routes/main/main_page_fixture.h"
#include "routes/setting/management/management_page.h"
#include "routes/setting/management/stock_management_page.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/business/pages/business_control_page.h"
#include "routes/setting/es_balance/pages/es_balance_main_page.h"
#include "routes/setting/es_balance/pages/es_balance_main_page_android.h"
#include "routes/setting/label/pages/price_label_printer_page.h"
#include "routes/setting/setting_page.h"
#include "routes/subscreen/pages/ad_screen_switch_page.h"
#include "routes/setting/speech/pages/voice_speech_page.h"
#include "routes/setting/upgrade/package_info.h"
#include "routes/setting/upgrade/pages/system_upgrade_page.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

// Opens the settings hub through the home page's settings entry and checks its menu, its right
// pane and its version check. The pane has a navigator of its own, reached by id, so its depth and
// top page are separate from those of the window's navigator. Menu items are found by their
// translated label and report their selection in the accessible description. The version check
// runs on the fixture's manual clock: a test scripts the release answer, moves the time on by one
// interval and reads the red dot, the badge and the controller.
const std::string kHubReleasePath = "/api/platform-server/platform/app/release/getLastAppRelease";

// The version number is sent as text and also ends the name: "3" gives "1.0.3". The installed
// build is set to 2 below, so "3" is newer and "2" is not.
Json hubRelease(const std::string& versionNo)
{
    return Json{{"versionNo", versionNo}, {"versionName", "1.0." + versionNo}, {"isForce", false}};
}

class SettingPageTest : public MainPageFixture
{
protected:
    void SetUp() override
    {
        MainPageFixture::SetUp();
        // Fixes the installed version, so the comparison does not depend on the build that runs
        // the tests.
        PackageInfo::setOverride(PackageInfo{QStringLiteral("pelloria"), QStringLiteral("1.0.1"), QStringLiteral("2")});
        server.on("GET", kHubReleasePath, ScriptedAnswer::ok(hubRelease("2")));
    }
    // The base goes first because it deletes the frame; the pages are gone before the package
    // information changes back.
    void TearDown() override
    {
        MainPageFixture::TearDown();
        PackageInfo::setOverride(std::nullopt);
    }

    // A failed ASSERT in here or in the helpers it calls ends that helper, while the calling test
    // runs on.
    void openHub()
    {
        openMainPage();
        waitForStart();
        tap(find(QStringLiteral("homeTab5")));
        ASSERT_NE(find(QStringLiteral("settingMenu")), nullptr);
    }

    // Leaves out the menu's hidden items and hidden widgets from an earlier build. The items come
    // in child order, which the menu test compares with the expected order.
    QList<CustomClickWidget*> menuItems() const
    {
        QList<CustomClickWidget*> items;
        for (auto* item : frame->findChildren<CustomClickWidget*>(QStringLiteral("settingMenuItem")))
            if (item->isVisible()) items << item;
        return items;
    }
    // Compares with the translation in the current language, so the same key still finds its item
    // after a change of language.
    CustomClickWidget* menuItem(const char* key) const
    {
        for (auto* item : menuItems())
            if (item->accessibleName() == trKey(QString::fromLatin1(key))) return item;
        return nullptr;
    }
    // An item that is not found counts as not selected, so a false result does not prove that the
    // item is there.
    bool selected(const char* key) const
    {
        auto* item = menuItem(key);
        return item && item->accessibleDescription() == QStringLiteral("selected");
    }
    // Looks for the dot as a child widget of the item, so the dot has to be created and removed
    // with the state; one that was merely hidden would still count.
    bool redDotOn(const char* key) const
    {
        auto* item = menuItem(key);
        return item && item->findChild<QWidget*>(QStringLiteral("menuRedDot")) != nullptr;
    }
    static Navigator* pane() { return Nav::byId(SettingPage::kNavigatorId); }
    // Looked up anew on each call, as switching items replaces the page. Null when there is no
    // pane or no route in it.
    static QWidget* rightPage()
    {
        Route* top = pane() ? pane()->topRoute() : nullptr;
        return top ? top->page() : nullptr;
    }
    // Moves time on to the next check and waits for its answer.
    void nextCheck()
    {
        // Counted before the clock moves, so that exactly one more request is expected; two checks
        // in one interval would fail the wait.
        const size_t before = requestsTo(kHubReleasePath);
        clock.advance(SettingPage::kCheckIntervalMs);
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kHubReleasePath) == before + 1; }));
        waitForAnswers();
    }
};

}  // namespace

TEST_F(SettingPageTest, MenuShowsTheVisibleItemsAndOpensOnManagement)
{
    openHub();
    QStringList labels;
    for (auto* item : menuItems()) labels << item->accessibleName();
    const QStringList expected = {trKey("str_guanli"),        trKey("str_yuyinbobao"), trKey("str_xpdyj"),
                                  trKey("str_jqdyj"),         trKey("str_dzcsz"),      trKey("str_kxpkg"),
                                  trKey("str_xitonggengxin"), trKey("str_yewukongzhi")};
    // Compares the order of the items as well as their labels.
    EXPECT_EQ(labels, expected) << "face and AI recognition stay hidden";
    EXPECT_TRUE(selected("str_guanli"));
    EXPECT_NE(qobject_cast<ManagementPage*>(rightPage()), nullptr);
    EXPECT_EQ(pane()->depth(), 1);
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("stockManagementTile"), QStringLiteral("setting_hub")).isNull());
}

TEST_F(SettingPageTest, ItemsOpenTheirPagesInTheRightPane)
{
    openHub();
    tap(menuItem("str_yuyinbobao"));
    QWidget* voice = rightPage();
    ASSERT_NE(qobject_cast<VoiceSpeechPage*>(voice), nullptr);
    EXPECT_TRUE(selected("str_yuyinbobao"));
    EXPECT_FALSE(selected("str_guanli"));
    // Tapping the selected item again keeps its page.
    tap(menuItem("str_yuyinbobao"));
    // The same pointer means that the page was kept and not built again.
    EXPECT_EQ(rightPage(), voice);

    tap(menuItem("str_xitonggengxin"));
    EXPECT_NE(qobject_cast<SystemUpgradePage*>(rightPage()), nullptr);
    // Lets the page's open requests finish before the next tap replaces it.
    waitForAnswers();

    tap(menuItem("str_dzcsz"));
    EXPECT_NE(qobject_cast<EsBalanceMainPage*>(rightPage()), nullptr);

    tap(menuItem("str_jqdyj"));
    EXPECT_NE(qobject_cast<PriceLabelPrinterPage*>(rightPage()), nullptr);
    EXPECT_TRUE(selected("str_jqdyj"));

    tap(menuItem("str_kxpkg"));
    EXPECT_NE(qobject_cast<AdScreenSwitchPage*>(rightPage()), nullptr);
    waitForAnswers();

    tap(menuItem("str_yewukongzhi"));
    EXPECT_NE(qobject_cast<BusinessControlPage*>(rightPage()), nullptr);
    // Still 1 after six changes of item: a change replaces the page on top and does not stack
    // another.
    EXPECT_EQ(pane()->depth(), 1);
    EXPECT_TRUE(selected("str_yewukongzhi"));
    waitForAnswers();
}

// The hidden items cannot be tapped; their pages exist and draw what they are
// meant to: the AI recognition item's page only the page background.
TEST_F(SettingPageTest, HiddenItemsOpenNothingAndTheirPagesDrawTheirOwnBodies)
{
    openHub();
    for (int hidden : {_SettingPageState::faceRecognition, _SettingPageState::aiRecognition}) {
        auto* state = qobject_cast<_SettingPageState*>(frame->findChild<SettingPage*>()->state());
        ASSERT_NE(state, nullptr);
        // Calls the tap handler directly, as there is no visible item to tap. The selection and
        // the pane must both stay as they were.
        state->onMenuItemTapped(hidden);
        EXPECT_NE(state->selectedItem, hidden);
        EXPECT_NE(qobject_cast<ManagementPage*>(rightPage()), nullptr);
    }

    // Builds the page straight from the item number, past the refusal checked above.
    QWidget* page = _SettingPageState::itemPage(_SettingPageState::aiRecognition);
    ASSERT_NE(qobject_cast<EsBalanceMainPageAndroid*>(page), nullptr);
    (void)Nav::to(page, SettingPage::kNavigatorId);
    ASSERT_TRUE(waitUntil([&] { return rightPage() == page && page->isVisible(); }));
    flushEvents();
    EXPECT_TRUE(page->findChildren<CommonTextLabel*>().isEmpty()) << "no text on the AI recognition page";
    EXPECT_TRUE(page->findChildren<CustomClickWidget*>().isEmpty()) << "nothing to tap on it";
    // Without this the two checks for empty lists would also pass on a page that had built
    // nothing.
    EXPECT_FALSE(page->findChildren<QWidget*>().isEmpty()) << "its body fills the pane";
    EXPECT_EQ(qobject_cast<SettingHeadingPage*>(page), nullptr) << "not the placeholder of an unbuilt item";
    Nav::back(QVariant(), SettingPage::kNavigatorId);
}

TEST_F(SettingPageTest, AnotherItemReplacesOnlyThePageOnTop)
{
    openHub();
    QWidget* management = rightPage();
    (void)Nav::to(new SettingHeadingPage(QStringLiteral("str_kucunguanli")), SettingPage::kNavigatorId);
    flushEvents();
    // The management page lies at the bottom, with the page just pushed on top of it.
    ASSERT_EQ(pane()->depth(), 2);
    tap(menuItem("str_yuyinbobao"));
    // The tap has put the voice page in place of the pushed one: still two deep, with the same
    // management page below.
    ASSERT_EQ(pane()->depth(), 2);
    EXPECT_EQ(pane()->routes().first()->page(), management);
    EXPECT_NE(qobject_cast<VoiceSpeechPage*>(rightPage()), nullptr);
}

TEST_F(SettingPageTest, PeriodicCheckLightsAndClearsTheRedDotAndBadge)
{
    server.on("GET", kHubReleasePath, ScriptedAnswer::ok(hubRelease("3")));
    openHub();
    // Nothing is asked before the first minute is over.
    clock.advance(SettingPage::kCheckIntervalMs - 1);
    flushEvents();
    // The clock stands 1 ms short of the first check.
    EXPECT_EQ(requestsTo(kHubReleasePath), 0u);
    ASSERT_NO_FATAL_FAILURE(nextCheck());
    EXPECT_TRUE(controller()->hasNewVersion.peek());
    EXPECT_EQ(controller()->settingCenterTipsCounter.peek(), 1);
    EXPECT_TRUE(redDotOn("str_xitonggengxin"));
    EXPECT_FALSE(redDotOn("str_guanli"));
    EXPECT_TRUE(find(QStringLiteral("homeTab5"))->property("redDot").toBool());
    // A newer version found by the hub opens no dialog: the hub stays on top.
    EXPECT_NE(find(QStringLiteral("settingMenu")), nullptr);
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("menuRedDot"), QStringLiteral("setting_hub_new_version")).isNull());

    // A check that fails counts as no new version: it clears the flag, the counter and both marks
    // set by the check before.
    server.on("GET", kHubReleasePath, ScriptedAnswer::envelope(500, nullptr, "服务繁忙"));
    ASSERT_NO_FATAL_FAILURE(nextCheck());
    EXPECT_FALSE(controller()->hasNewVersion.peek());
    EXPECT_EQ(controller()->settingCenterTipsCounter.peek(), 0);
    EXPECT_FALSE(redDotOn("str_xitonggengxin"));
    EXPECT_FALSE(find(QStringLiteral("homeTab5"))->property("redDot").toBool());

    // Lights the dot again, so that the next answer has something to clear.
    server.on("GET", kHubReleasePath, ScriptedAnswer::ok(hubRelease("3")));
    ASSERT_NO_FATAL_FAILURE(nextCheck());
    EXPECT_TRUE(redDotOn("str_xitonggengxin"));
    // The release has the installed number 2, so a check that succeeds puts the dot out as well.
    server.on("GET", kHubReleasePath, ScriptedAnswer::ok(hubRelease("2")));
    ASSERT_NO_FATAL_FAILURE(nextCheck());
    EXPECT_FALSE(redDotOn("str_xitonggengxin"));
}

TEST_F(SettingPageTest, TheStockTileShowsStockInAndTheHubKeepsItsPane)
{
    openHub();
    // Kept to compare with the pane's page after the way to stock-in and back.
    QWidget* management = rightPage();
    tap(find(QStringLiteral("stockManagementTile")));
    EXPECT_EQ(controller()->currentMenuTabIndex.peek(), ManagementPage::kStockInTabIndex);
    auto* tabs = frame->findChild<QStackedWidget*>();
    EXPECT_NE(qobject_cast<StockManagementPage*>(tabs->currentWidget()), nullptr);

    tap(find(QStringLiteral("homeTab5")));
    // The same page object is still on top, so leaving the hub's tab neither closed nor rebuilt
    // its pane.
    EXPECT_EQ(rightPage(), management);
    EXPECT_TRUE(selected("str_guanli"));
}

TEST_F(SettingPageTest, EnglishLabelsOfTheHub)
{
    openHub();
    // Changes the language of the open window, so the menu has to update its labels in place.
    frame->relocalise(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    flushEvents();
    ASSERT_NE(menuItem("str_kxpkg"), nullptr);
    // menuItem has already matched the label against the current translation; the literal text
    // proves that this translation is the English one.
    EXPECT_EQ(menuItem("str_kxpkg")->accessibleName(), QStringLiteral("Customer display screen switch"));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("stockManagementTile"), QStringLiteral("setting_hub_en")).isNull());
}
