// The running program connects every part that does not draw to its window:
// without these hooks a failed request leaves the loading overlay up, the
// petty-cash prompt never shows, logout strands the cashier, and so on.
#include "splash/start_fixture.h"

#include "framework/common_loading.h"
#include "framework/toast_man.h"
#include "framework/ui/overlay_slot.h"
#include "routes/account/login/login_page.h"
#include "routes/common/service/petty_cash_service.h"
#include "routes/user/service/common_logout_and_unbind_service.h"
#include "support/event_wait.h"

namespace {

void clearHooks()
{
    HttpManager::setLoadingDismisser({});
    PettyCashService::setDialogOpener(nullptr);
    CommonLogoutAndUnbindService::setLoginNavigation({});
    AppUpgradeHandler::setDialogPresenter({});
    LoginPage::registerPageFactory = {};
    LoginPage::forgetPasswordPageFactory = {};
}

TEST_F(StartTest, TheAppInstallsEveryHook)
{
    clearHooks();
    startApp();
    EXPECT_TRUE(HttpManager::hasLoadingDismisser());
    EXPECT_TRUE(PettyCashService::hasDialogOpener());
    EXPECT_TRUE(CommonLogoutAndUnbindService::hasLoginNavigation());
    EXPECT_TRUE(AppUpgradeHandler::hasDialogPresenter());
    EXPECT_TRUE(LoginPage::registerPageFactory);
    EXPECT_TRUE(LoginPage::forgetPasswordPageFactory);
}

TEST_F(StartTest, AFailedCallbackStyleRequestTakesTheLoadingOverlayDown)
{
    server.on("GET", "/api/broken", ScriptedAnswer::envelope(500, nullptr, "broken"));
    startApp();
    CommonLoading::show();
    ASSERT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    bool failed = false;
    HttpManager::instance().get(
        QStringLiteral("api/broken"), [](const jsonmap::Json&) {}, [&](const HttpError&) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }, std::chrono::seconds(10)));
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
}

}  // namespace
