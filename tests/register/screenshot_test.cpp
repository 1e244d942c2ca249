// Pictures of the registration, password-reset and agreement pages as a person
// sees them, written beside the build (build/screenshots/) for a look; the
// test checks only that the pages drew their parts.

#include "login/login_fixture.h"

#include <QFile>
#include <QImage>

#include "routes/account/agreement/user_agreement_page.h"
#include "uikit/uikit_fixture.h"

namespace {

// The sample back end's terms document.
std::string sampleDocument()
{
    QFile file(QStringLiteral(ZARVEK_TEST_FIXTURES "/static/clause.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

class RegisterScreenshotTest : public AccountFixture
{
protected:
    QImage save(const QString& name)
    {
        spinEventLoop(std::chrono::milliseconds(400));
        return QImage(saveShot(frame, name));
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
    const QImage image = save(QStringLiteral("user_agreement_page"));
    EXPECT_EQ(image.size(), QSize(1440, 810));
}
