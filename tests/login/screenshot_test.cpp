// Pictures of the login page and the shop list as a person sees them, written
// beside the build (build/screenshots/) for a look; the test checks that the
// pages drew their parts.

#include "login/login_fixture.h"
#include "support/screenshot.h"

#include <QDir>
#include <QImage>

#include "routes/account/shop/create_shop_page.h"
#include "routes/account/shop/shop_list_page.h"

using namespace account_paths;

// Opens account pages in the fixture's window over scripted server answers, and saves a picture of
// the window once a named widget is shown. The tests wait for or look up that same widget, so a
// page that never drew its part fails instead of only leaving a poor picture.
class AccountScreenshotTest : public AccountFixture
{
protected:
    // A picture once the named part is shown.
    QImage save(const QString& name, const QString& shownPart,
                std::source_location where = std::source_location::current())
    {
        // The default argument takes the caller's location, so passing it on lets a failure point
        // at the test and not at this helper.
        return shootShowing(frame, shownPart, name, where);
    }
};

TEST_F(AccountScreenshotTest, LoginPage)
{
    // Stored before the page opens, so that the account is there while the page is being built.
    SpUtil::putString(QStringLiteral("lastLoginUserAccount"), QString::fromLatin1(kPhone));
    openLoginPage();
    const QImage image = save(QStringLiteral("login_page.png"), QStringLiteral("loginButton"));
    EXPECT_EQ(image.size(), QSize(1440, 810));
    EXPECT_NE(find(QStringLiteral("loginButton")), nullptr);
}

TEST_F(AccountScreenshotTest, ShopListAndCreateShop)
{
    SpUtil::putString(QStringLiteral("userPhone"), QString::fromLatin1(kPhone));
    OJson shops = OJson::array({shop(100, 100, 1, "总部")});
    const char* names[] = {"文三路店", "湖墅店", "西溪店", "滨江店", "下沙店"};
    // The ids run from 101 to 105 after head office 100, so the server lists six shops.
    for (int i = 0; i < 5; ++i) shops.push_back(shop(101 + i, 100, 0, names[i]));
    server.on("GET", kShops, ScriptedAnswer::ok(shops));
    server.on("GET", kInvitations,
              ScriptedAnswer::ok(OJson::array({OJson{{"shop_id", 300}, {"name", "晨光书店"}, {"address", "湖墅南路 8 号"},
                                                     {"emp_name", "周明"}}})));
    openWindow([] { return new QLabel(QStringLiteral("login")); });
    (void)frame->navigator()->push(new ShopListPage());
    // The list comes through a request, so the cards appear some time after the push.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("shopCard4")) != nullptr; }));
    save(QStringLiteral("shop_list_page.png"), QStringLiteral("shopCard4"));

    (void)frame->navigator()->push(new CreateShopPage());
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("createShopSaveButton")) != nullptr; }));
    save(QStringLiteral("create_shop_page.png"), QStringLiteral("createShopSaveButton"));
}
