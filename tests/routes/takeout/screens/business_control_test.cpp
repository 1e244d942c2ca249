// The order-receiving switch of the settings hub: what the back end lists for
// this station shows, a flip saves every kind, and the preference the poll
// reads follows what the back end has.
#include "take_out_screens_fixture.h"

#include "common/global.h"
#include "routes/setting/business/pages/business_control_page.h"
#include "routes/setting/setting_page.h"
#include "widgets/custom_switch.h"

#include "support/http_wait.h"

namespace {

const std::string kFindPath = "api/es-server/shop/mac/set/findPosSetting";
const std::string kSavePath = "api/es-server/shop/mac/set/add";
const QString kReceiveKey = QStringLiteral("enableReceiveTakeOutOrderMessage");

class BusinessControlTest : public TakeOutScreensTest
{
protected:
    void SetUp() override
    {
        TakeOutScreensTest::SetUp();
        // A fresh installation: the station has never saved the switch.
        SpUtil::putBool(kReceiveKey, std::nullopt);
        // The back end lists this station for kinds 0 and 2 (it saved them on an earlier installation).
        stationReceives({0, 2});
    }
    static void stationReceives(const std::vector<int>& kinds)
    {
        sample("/sample/takeout/stations", {{Global::getDeviceIdWithBase64Encode().toStdString(), kinds}});
    }
    // The hub in its window, on the business control item.
    void openSwitchPage()
    {
        if (!frame) {
            AppFrameOptions options;
            options.home = [] { return new SettingPage(); };
            options.locale = LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
            frame = std::make_unique<AppFrame>(options);
            frame->resize(1440, 810);
            frame->show();
            ASSERT_TRUE(waitUntil([&] { return menuItem("str_yewukongzhi") != nullptr; }));
            // The finger aims at the menu as it is drawn: after its first layout.
            flushEvents();
        }
        const std::size_t reads = requestsTo(kFindPath).size();
        tap(menuItem("str_yewukongzhi"));
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kFindPath).size() > reads && toggle() != nullptr; }));
        // The back end has the request; its answer may still be on its way to the page.
        ASSERT_TRUE(waitForAnswers());
    }
    // Another item and back: the page reads the setting afresh.
    void reopenSwitchPage()
    {
        tap(menuItem("str_xpdyj"));
        ASSERT_TRUE(waitUntil([&] { return toggle() == nullptr; }));
        openSwitchPage();
    }
    QWidget* menuItem(const char* key) const
    {
        for (QWidget* item : frame->findChildren<QWidget*>(QStringLiteral("settingMenuItem")))
            if (item->isVisible() && item->accessibleName() == keyText(key)) return item;
        return nullptr;
    }
    CustomSwitch* toggle() const { return shown<CustomSwitch>(QStringLiteral("takeOutReceiveSwitch")); }
    _BusinessControlPageState* switchPage() const
    {
        auto* page = frame->findChild<BusinessControlPage*>();
        return page ? static_cast<_BusinessControlPageState*>(page->state()) : nullptr;
    }
    // Flips the switch and waits until the save has answered.
    void flip()
    {
        const std::size_t saves = requestsTo(kSavePath).size();
        tap(toggle());
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kSavePath).size() > saves; }));
        ASSERT_TRUE(waitUntil([&] { return !switchPage()->isSaving && !loadingShown(); }));
        flushEvents();
    }
};

TEST_F(BusinessControlTest, ReadShowsKindZeroAndAFlipSavesEveryKind)
{
    // The back end has this station receive kinds 0 and 2.
    openSwitchPage();
    const std::string macNo = Global::getDeviceIdWithBase64Encode().toStdString();
    EXPECT_EQ(requestsTo(kFindPath).back()["query"], (nlohmann::json{{"macNo", macNo}}));
    ASSERT_NE(toggle(), nullptr);
    EXPECT_TRUE(toggle()->value());
    EXPECT_EQ(shownText(QStringLiteral("settingHeading"), frame->findChild<BusinessControlPage*>()),
              keyText("str_yewukongzhi"));
    // Shown on, but the station polls only once a save succeeded.
    EXPECT_TRUE(SpUtil::get(kReceiveKey).is_null());

    flip();
    EXPECT_FALSE(toggle()->value());
    EXPECT_EQ(
        requestsTo(kSavePath).back()["body"],
        (nlohmann::json{
            {"macNo", macNo},
            {"list", {{{"type", 0}, {"status", 0}}, {{"type", 1}, {"status", 0}}, {{"type", 2}, {"status", 1}}}}}));
    EXPECT_EQ(SpUtil::getBool(kReceiveKey), false);

    // Read again: only kind 2 is left, the switch stays off.
    reopenSwitchPage();
    EXPECT_FALSE(toggle()->value());
    EXPECT_EQ(SpUtil::getBool(kReceiveKey), false);
    flip();
    EXPECT_TRUE(toggle()->value());
    EXPECT_EQ(requestsTo(kSavePath).back()["body"]["list"][0], (nlohmann::json{{"type", 0}, {"status", 1}}));
    EXPECT_EQ(requestsTo(kSavePath).back()["body"]["list"][2], (nlohmann::json{{"type", 2}, {"status", 1}}));
    EXPECT_EQ(SpUtil::getBool(kReceiveKey), true);
}

TEST_F(BusinessControlTest, FailuresLeaveTheSwitchWhereTheBackEndHasIt)
{
    // The read fails: the switch shows off and the preference is left alone.
    switches({{"storeList", true}, {"posReadFails", true}});
    openSwitchPage();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("接单设置查询失败"); }));
    EXPECT_FALSE(toggle()->value());
    EXPECT_TRUE(SpUtil::get(kReceiveKey).is_null());

    // A failed save puts the switch back: it shows what the back end and the poll keep.
    switches({{"storeList", true}, {"posSaveFails", true}});
    flip();
    EXPECT_EQ(toast(), QStringLiteral("接单设置保存失败"));
    EXPECT_FALSE(toggle()->value());
    EXPECT_TRUE(SpUtil::get(kReceiveKey).is_null());

    // On a station that receives, a failed save off keeps it on.
    switches({{"storeList", true}, {"posReadFails", false}, {"posSaveFails", false}});
    SpUtil::putBool(kReceiveKey, true);
    reopenSwitchPage();
    ASSERT_TRUE(toggle()->value());
    switches({{"storeList", true}, {"posSaveFails", true}});
    flip();
    EXPECT_TRUE(toggle()->value());
    EXPECT_EQ(SpUtil::getBool(kReceiveKey), true);
    // Flipping it again saves again.
    switches({{"storeList", true}, {"posSaveFails", false}});
    flip();
    EXPECT_FALSE(toggle()->value());
    EXPECT_EQ(SpUtil::getBool(kReceiveKey), false);
}

TEST_F(BusinessControlTest, ReadingTheSettingNeverChangesThePreference)
{
    // The back end answers kind 0 on (a station it lists) or nothing at all (a new station);
    // the station's stored preference says the opposite, or nothing.
    struct Row
    {
        const char* name;
        bool backEndOn;
        std::optional<bool> stored;
    };
    const Row rows[] = {
        {"back end on, station off", true, false},
        {"back end off, station on", false, true},
        {"back end on, never saved", true, std::nullopt},
        {"back end off, never saved", false, std::nullopt},
    };
    // The preference as stored: none when it was never written.
    const auto stored = []() -> std::optional<bool> {
        return SpUtil::get(kReceiveKey).is_null() ? std::nullopt : SpUtil::getBool(kReceiveKey);
    };
    for (const Row& row : rows) {
        frame.reset();
        sample("/sample/takeout/reset");
        if (row.backEndOn) stationReceives({0, 2});
        SpUtil::putBool(kReceiveKey, row.stored);
        openSwitchPage();
        ASSERT_NE(toggle(), nullptr) << row.name;
        EXPECT_EQ(toggle()->value(), row.backEndOn) << row.name;
        EXPECT_EQ(stored(), row.stored) << row.name;
        reopenSwitchPage();
        EXPECT_EQ(stored(), row.stored) << row.name;
    }
}

}  // namespace
