// Pictures of the security pages in the user centre's pane, written beside the
// build (build/screenshots/) for a look; the test checks only that the pages
// drew their parts.

#include "routes/user/user_security_fixture.h"

#include "routes/user/controller/user_center_controller.h"
#include "routes/user/modify_password/modify_password_page.h"
#include "routes/user/modify_phone/modify_phone_number_step_one_page.h"
#include "routes/user/modify_phone/modify_phone_number_step_two_page.h"
#include "support/screenshot.h"
#include "framework/uikit_fixture.h"

// Opens security pages in the user centre's pane, brings them to a presentable state and takes a
// picture once a named part shows. The password page gets a typed password and a requested code
// first. The phone change starts from an account placed in the controller, and its second step is
// pushed straight onto the pane without completing the first.
class SecurityScreenshotTest : public UserSecurityFixture
{
protected:
    // A picture once the named part is shown.
    void shoot(const QString& name, const QString& shownPart,
               std::source_location where = std::source_location::current())
    {
        // The default argument is evaluated where shoot is called, so the location passed on is
        // the test's line and not this one.
        EXPECT_FALSE(shootShowing(frame, shownPart, name, where).isNull());
    }
};

TEST_F(SecurityScreenshotTest, ModifyPasswordPage)
{
    server.on("POST", security_paths::kCaptcha, ScriptedAnswer::ok());
    openUserCentre([] { return new ModifyPasswordPage(); });
    typeInto(QStringLiteral("modifyPasswordNewField"), QStringLiteral("abc123"));
    tapNamed(QStringLiteral("verifyCodeButton"));
    // The picture is meant to show the page after the code was asked for, so the request must have
    // gone out first.
    ASSERT_TRUE(waitForRequests(1));
    overlay.toasts.clear();
    ASSERT_NE(find(QStringLiteral("modifyPasswordSubmitButton")), nullptr);
    shoot(QStringLiteral("modify_password_page"), QStringLiteral("modifyPasswordSubmitButton"));
}

TEST_F(SecurityScreenshotTest, PhoneChangeSteps)
{
    // Registered and filled before the pane opens, so the account is already there when the first
    // step is built.
    auto* userCenter = Di::put(new UserCenterController(), true);
    AccountInfoModel account;
    account.username = std::string(kPhone);
    userCenter->accountInfo = account;
    openUserCentre([] { return new ModifyPhoneNumberStepOnePage(); });
    ASSERT_NE(find(QStringLiteral("phoneStepOneNextButton")), nullptr);
    shoot(QStringLiteral("modify_phone_step_one_page"), QStringLiteral("phoneStepOneNextButton"));

    (void)pane()->push(new ModifyPhoneNumberStepTwoPage());
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("phoneStepTwoPhoneField")) != nullptr; }));
    typeInto(QStringLiteral("phoneStepTwoPhoneField"), QStringLiteral("13912345678"));
    ASSERT_NE(find(QStringLiteral("phoneStepTwoSubmitButton")), nullptr);
    shoot(QStringLiteral("modify_phone_step_two_page"), QStringLiteral("phoneStepTwoSubmitButton"));
}
