// Pictures of the registration, password-reset and agreement pages as a person
// sees them, written beside the build (build/screenshots/) for a look; the
// test checks that the pages drew their parts.

#include "routes/account/login_fixture.h"

#include <QFile>
#include <QImage>

#include "app_window.h"
#include "routes/account/agreement/user_agreement_page.h"
#include "support/screenshot.h"
#include "framework/uikit_fixture.h"
#include "support/test_paths.h"

namespace {

// The sample back end's terms document.
std::string sampleDocument()
{
    QFile file((testFixturesDir() + QStringLiteral("/static/clause.html")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

class RegisterScreenshotTest : public AccountFixture
{
protected:
    // A picture once the named part is shown.
    QImage save(const QString& name, const QString& shownPart,
                std::source_location where = std::source_location::current())
    {
        return shootShowing(frame, shownPart, name, where);
    }
};

TEST_F(RegisterScreenshotTest, AgreementPage)
{
    const std::string document = sampleDocument();
    ASSERT_FALSE(document.empty());
    server.on("GET", "static/clause.html", ScriptedAnswer::text(document, 200, "text/html; charset=utf-8"));
    openWindow([] { return new QLabel(QStringLiteral("login")); });
    UserAgreementPage::showUserAgreement();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("agreementView")) != nullptr; }));
    const QImage image = save(QStringLiteral("user_agreement_page"), QStringLiteral("agreementView"));
    EXPECT_EQ(image.size(), QSize(1440, 810));
}

TEST_F(RegisterScreenshotTest, RegisterAndResetPages)
{
    const App app;  // wires the login page's buttons
    openLoginPage();
    tap(find(QStringLiteral("registerButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("registerConfirmButton")) != nullptr; }));
    typeInto(QStringLiteral("registerPhoneField"), QStringLiteral("13912345678"));
    typeInto(QStringLiteral("registerPasswordField"), QStringLiteral("secret"));
    EXPECT_EQ(save(QStringLiteral("register_page"), QStringLiteral("registerConfirmButton")).size(), QSize(1440, 810));
    frame->navigator()->pop();
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("forgetPasswordButton")) != nullptr; }));

    tap(find(QStringLiteral("forgetPasswordButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("forgetConfirmButton")) != nullptr; }));
    EXPECT_EQ(save(QStringLiteral("forget_password_page"), QStringLiteral("forgetConfirmButton")).size(),
              QSize(1440, 810));

    // A low window: the registration page scrolls instead of squeezing its rows.
    frame->navigator()->pop();
    tap(find(QStringLiteral("registerButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("registerConfirmButton")) != nullptr; }));
    frame->resize(1440, 500);
    flushEvents();
    EXPECT_EQ(save(QStringLiteral("register_page_low"), QStringLiteral("registerConfirmButton")).size(),
              QSize(1440, 500));
}
