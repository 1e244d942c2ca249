// Pages open and close, with their fades running, toasts and the loading
// overlay coming and going, without a single Qt warning (painters used twice,
// unbalanced save and restore, layout complaints).
#include "routes/account/login_fixture.h"

#include "app_window.h"
#include "framework/common_loading.h"
#include "framework/toast_man.h"
#include "framework/ui/transitions.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "routes/account/shop/create_shop_page.h"
#include "routes/account/shop/shop_list_page.h"
#include "support/qt_warning_catcher.h"
#include "support/screenshot.h"

using namespace account_paths;

TEST_F(AccountFixture, AccountPagesOpenAndCloseWithoutQtWarnings)
{
    server.on("GET", kShops, ScriptedAnswer::ok(OJson::array({shop(101, 100, 0, "文三路店")})));
    server.on("GET", kInvitations, ScriptedAnswer::ok(OJson::array()));
    Transitions::setEnabled(true);
    // What earlier tests of this program left queued is delivered first, so
    // that only the warnings of the pages below are caught.
    flushEvents();
    QtWarningCatcher warnings;
    openLoginPage();
    // The window's own slot, fading for real.
    OverlayPresenter::remove(&overlay);
    const std::function<QWidget*()> pages[] = {[] { return new ShopListPage(); }, [] { return new CreateShopPage(); },
                                               [] { return new RegisterPage(); },
                                               [] { return new ForgetPasswordPage(); }};
    const auto overlayShown = [&] {
        return shownChild(frame, QStringLiteral("loading")) || shownChild(frame, QStringLiteral("toast"));
    };
    for (const auto& make : pages) {
        QWidget* page = make();
        (void)frame->navigator()->push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }, kWaitLimit, "the page shown"));
        CommonLoading::show();
        (void)frame->grab();
        ToastMan::show(QStringLiteral("网络异常"));
        (void)frame->grab();
        CommonLoading::dismiss();
        // The toast keeps its time, then fades out and goes.
        EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }, kWaitLimit, "the toast gone"));
        frame->navigator()->pop();
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(topPage()) != nullptr; }, kWaitLimit,
                              "back on the login page"));
        flushEvents();
    }
    Transitions::setEnabled(false);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.report();
}
