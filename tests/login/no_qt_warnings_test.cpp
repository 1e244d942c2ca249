// Pages open and close, with their fades running, toasts and the loading
// overlay coming and going, without a single Qt warning (painters used twice,
// unbalanced save and restore, layout complaints).
#include "login/login_fixture.h"

#include "app_window.h"
#include "framework/common_loading.h"
#include "framework/toast_man.h"
#include "framework/ui/transitions.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "routes/account/shop/create_shop_page.h"
#include "routes/account/shop/shop_list_page.h"
#include "support/qt_warning_catcher.h"

using namespace account_paths;

TEST_F(AccountFixture, AccountPagesOpenAndCloseWithoutQtWarnings)
{
    server.on("GET", kShops, ScriptedAnswer::ok(OJson::array({shop(101, 100, 0, "文三路店")})));
    server.on("GET", kInvitations, ScriptedAnswer::ok(OJson::array()));
    Transitions::setEnabled(true);
    QtWarningCatcher warnings;
    openLoginPage();
    // The window's own slot, fading for real.
    OverlayPresenter::remove(&overlay);
    const std::function<QWidget*()> pages[] = {[] { return new ShopListPage(); }, [] { return new CreateShopPage(); },
                                               [] { return new RegisterPage(); }, [] { return new ForgetPasswordPage(); }};
    for (const auto& make : pages) {
        (void)frame->navigator()->push(make());
        QTest::qWait(350);  // the fades run for real: what they paint is under test
        CommonLoading::show();
        QTest::qWait(100);
        ToastMan::show(QStringLiteral("网络异常"));
        QTest::qWait(100);
        CommonLoading::dismiss();
        (void)frame->grab();
        frame->navigator()->pop();
        QTest::qWait(350);
    }
    Transitions::setEnabled(false);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.report();
}
