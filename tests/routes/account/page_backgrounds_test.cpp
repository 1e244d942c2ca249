// The account pages draw on white: the login page, the shop list's content,
// the registration, password-reset and agreement pages.
#include "routes/account/login_fixture.h"

#include "routes/account/agreement/user_agreement_page.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "routes/account/shop/shop_list_page.h"

#include <QImage>

using namespace account_paths;

namespace {

struct PageCase
{
    const char* name;
    std::function<QWidget*()> make;
};

class PageBackgrounds : public AccountFixture, public ::testing::WithParamInterface<PageCase>
{};

TEST_P(PageBackgrounds, AreWhite)
{
    server.on("GET", kShops, ScriptedAnswer::ok(OJson::array({shop(101, 100, 0, "文三路店")})));
    server.on("GET", kInvitations, ScriptedAnswer::ok(OJson::array()));
    openWindow([] { return new QLabel(QStringLiteral("home")); });
    QWidget* page = GetParam().make();
    (void)frame->navigator()->push(page);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }, kWaitLimit, "the page shown"));
    // Corners of the body, clear of titles, cards and fields, and the top right
    // corner, where the title bars of the pages that have one are.
    const auto white = [&] {
        const QImage picture = frame->grab().toImage();
        for (const QPoint point : {QPoint(4, picture.height() - 4), QPoint(picture.width() - 4, picture.height() - 4),
                                   QPoint(4, picture.height() / 2), QPoint(picture.width() - 4, 4)}) {
            if (picture.pixelColor(point) != QColor(Qt::white)) return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(white, kWaitLimit, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Account, PageBackgrounds,
                         ::testing::Values(PageCase{"login", [] { return new LoginPage(); }},
                                           PageCase{"shopList", [] { return new ShopListPage(); }},
                                           PageCase{"register", [] { return new RegisterPage(); }},
                                           PageCase{"forgetPassword", [] { return new ForgetPasswordPage(); }},
                                           PageCase{"agreement", [] { return new UserAgreementPage(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
