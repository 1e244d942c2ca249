/*
 * Starts the program against a scripted back end and checks where the splash page leads. The
 * routing test runs for each mix of login flag, stored address and version answer: preferences are
 * written as an earlier run left them, the answer is scripted, the app started, and the manual
 * clock ticked until the page has routed or the update dialog stops it. Two plain tests then check
 * what the start leaves behind: device id, open record store and native state. Preferences and
 * answers must be in place before startApp(), which sets the start going.
 */
#include "routes/splash/start_fixture.h"

#include "common/global.h"
#include "common/native_state_controller.h"

#include <QWidget>

namespace {

// caseName() uses the values of both enums as array indexes, so a new or moved enumerator needs
// the same change in its tables.
enum class Stored { none, same, other };
enum class Check { older, newer, failed, sessionEnded, noData };

struct RoutingCase
{
    bool isLogin;
    Stored storedBaseUrl;
    Check check;
};

// Builds the test's name, such as loggedIn_otherAddress_checkFailed. GoogleTest accepts only
// letters, digits and underscores here and wants each name unique, so the three parts must tell
// all cases apart.
std::string caseName(const RoutingCase& c)
{
    static const char* stored[] = {"noStoredAddress", "sameAddress", "otherAddress"};
    static const char* check[] = {"noNewerVersion", "newerVersion", "checkFailed", "sessionEnded", "noRelease"};
    return std::string(c.isLogin ? "loggedIn_" : "loggedOut_") + stored[int(c.storedBaseUrl)] + "_" +
           check[int(c.check)];
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoutingCase; without it a failure prints the parameter as raw bytes.
void PrintTo(const RoutingCase& c, std::ostream* out)
{
    *out << caseName(c);
}

ScriptedAnswer releaseAnswer(Check check)
{
    // The fixture sets the running build number to 2. Check::older therefore sends an equal
    // number, which must not count as an update, and Check::newer sends 3. The last three answers
    // carry no release, and the start must go on as if there were no update.
    switch (check) {
    case Check::older: return ScriptedAnswer::ok({{"versionNo", "2"}, {"versionName", "1.0.1"}});
    case Check::newer:
        return ScriptedAnswer::ok({{"versionNo", "3"},
                                   {"versionName", "V1.0.2"},
                                   {"isForce", true},
                                   {"file", "https://downloads.example/zarvek_pos.exe"},
                                   {"content", "a<br>b"}});
    case Check::failed: return ScriptedAnswer::empty(500);
    case Check::sessionEnded: return ScriptedAnswer::envelope(-1, nullptr, "expired");
    case Check::noData: return ScriptedAnswer::ok(nullptr);
    }
    return ScriptedAnswer::empty(500);
}

class SplashRouting : public StartTest, public ::testing::WithParamInterface<RoutingCase>
{};

TEST_P(SplashRouting, RoutesByTheSessionTheAddressAndTheVersionCheck)
{
    const RoutingCase c = GetParam();
    // SetUp() puts this same address in ZARVEK_BASE_URL, so storing it stands for an unchanged
    // back end.
    const QString current = server.baseUrl();
    storePreferences([&] {
        SpUtil::putBool(QStringLiteral("isLogin"), c.isLogin);
        SpUtil::putInt(QStringLiteral("shopId"), 7);
        if (c.storedBaseUrl == Stored::same) SpUtil::putString(QStringLiteral("baseUrl"), current);
        if (c.storedBaseUrl == Stored::other)
            SpUtil::putString(QStringLiteral("baseUrl"), QStringLiteral("https://old.example/"));
    });
    server.on("GET", kReleasePath, releaseAnswer(c.check));

    startApp();
    ASSERT_NE(splash(), nullptr);

    if (c.check == Check::newer) {
        // The bar runs to 100 % and stops; the update dialog is on top and nothing routes.
        ASSERT_TRUE(tickUntil([&] { return splash()->progressValue == 100 && !splash()->progressTimer; }));
        // Half a second more on the clock shows that the start stays stopped, not merely that it
        // has not routed yet.
        clock.advance(500);
        pumpEvents();
        EXPECT_EQ(splash()->initStatus, 2);
        EXPECT_FALSE(splash()->hasNavigated());
        ASSERT_NE(topRoute(), nullptr);
        EXPECT_EQ(topRoute()->settings().name, "AppUpdateDialog");
        // Forced: no close icon, and the back action is refused.
        EXPECT_EQ(topRoute()->page()->findChild<QWidget*>("closeIcon"), nullptr);
        QTest::keyClick(topRoute()->page(), Qt::Key_Escape);
        pumpEvents();
        EXPECT_EQ(topRoute()->settings().name, "AppUpdateDialog");
        return;
    }

    // Both ways of leaving count: the main page replaces the splash page, so splash() turns null,
    // while the login page leaves it at the bottom of the stack with hasNavigated() set.
    ASSERT_TRUE(tickUntil([&] { return splash() == nullptr || splash()->hasNavigated(); }));
    pumpEvents();
    // The address of this start is recorded whatever the outcome.
    EXPECT_EQ(SpUtil::getString(QStringLiteral("baseUrl")), current);
    // A missing address is no change of back end: logged in with none or the same address leads to
    // the main page, with another address to the login page. The version answer plays no part, so
    // even sessionEnded keeps the login.
    const bool toMain = c.isLogin && c.storedBaseUrl != Stored::other;
    if (toMain) {
        EXPECT_EQ(frame->navigator()->depth(), 1);
        EXPECT_EQ(topRoute()->settings().name, "/main");
        EXPECT_TRUE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(false));
    } else {
        // The login page lies over the splash page.
        EXPECT_EQ(frame->navigator()->depth(), 2);
        EXPECT_EQ(topRoute()->settings().name, "/login");
        EXPECT_EQ(topRoute()->page()->objectName(), "LoginPage");
        // A session of another back end is over.
        if (c.isLogin) {
            EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(false));
            // Shop id 7 was stored above, so an empty value here means it was dropped along with
            // the login flag.
            EXPECT_EQ(Global::getShopId(), std::nullopt);
        }
    }
}

// Two login states, three addresses and five answers make 30 cases.
std::vector<RoutingCase> allCases()
{
    std::vector<RoutingCase> cases;
    for (bool isLogin : {true, false}) {
        for (Stored stored : {Stored::none, Stored::same, Stored::other}) {
            for (Check check : {Check::older, Check::newer, Check::failed, Check::sessionEnded, Check::noData}) {
                cases.push_back({isLogin, stored, check});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(All, SplashRouting, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

TEST_F(StartTest, StoresTheDeviceIdAndOpensTheRecordBoxes)
{
    server.on("GET", kReleasePath, ScriptedAnswer::ok(nullptr));
    startApp();
    // Status 0 covers the start-up steps, so once it is left the device id and the record store
    // must be there.
    ASSERT_TRUE(tickUntil([&] { return splash()->initStatus != 0; }));
    const auto deviceId = SpUtil::getString(QStringLiteral("deviceId"));
    ASSERT_TRUE(deviceId.has_value());
    EXPECT_EQ(deviceId->size(), 24);
    EXPECT_TRUE(DataBaseManager::getInstance().isOpen());
    // The version check asks for the program's releases of this platform.
    ASSERT_TRUE(tickUntil([&] { return server.requestCount() > 0; }));
    EXPECT_EQ(server.lastRequest().queryValue("appType"), "4");
    EXPECT_EQ(server.lastRequest().queryValue("systemType"), "7");
}

TEST_F(StartTest, NativeStateLivesForTheRunAndTakesTheStoredAiSwitch)
{
    // Stores false so that the last check can tell whether the controller, created before the
    // store is open, picked the value up later.
    storePreferences([] { SpUtil::putBool(QStringLiteral("AI_SWITCH_FLAG"), false); });
    server.on("GET", kReleasePath, ScriptedAnswer::ok(nullptr));
    startApp();
    // Registered before the preference store is open.
    auto* nativeState = Di::find<NativeStateController>();
    ASSERT_NE(nativeState, nullptr);
    ASSERT_TRUE(tickUntil([&] { return splash() == nullptr || splash()->hasNavigated(); }));
    pumpEvents();
    // The splash page is gone; the controller stays, with the stored choice.
    EXPECT_EQ(Di::find<NativeStateController>(), nativeState);
    EXPECT_FALSE(nativeState->aiSwitchFlag.peek());
}

}  // namespace
