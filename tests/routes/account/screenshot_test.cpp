// Pictures of the login page and the shop list as a person sees them, written
// beside the build (build/screenshots/) for a look; the test checks that the
// pages drew their parts.

#include "routes/account/login_fixture.h"
#include "support/screenshot.h"

#include <QDir>
#include <QImage>

#include "framework/translations.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "routes/account/shop/create_shop_page.h"
#include "routes/account/shop/shop_list_page.h"

using namespace account_paths;

// Adds one picture helper to the account fixture; the two-language suite below derives from it, so
// both suites take pictures the same way.
class AccountScreenshotTest : public AccountFixture
{
protected:
    // A picture once the named part is shown.
    QImage save(const QString& name, const QString& shownPart,
                std::source_location where = std::source_location::current())
    {
        // The default argument for where is filled in at the caller's line, and passing it on
        // keeps that line instead of this one.
        return shootShowing(frame, shownPart, name, where);
    }
};

TEST_F(AccountScreenshotTest, LoginPage)
{
    // Stored before the login page opens, so the account is already there when the page is built.
    SpUtil::putString(QStringLiteral("lastLoginUserAccount"), QString::fromLatin1(kPhone));
    openLoginPage();
    const QImage image = save(QStringLiteral("login_page.png"), QStringLiteral("loginButton"));
    EXPECT_EQ(image.size(), QSize(1440, 810));
    EXPECT_NE(find(QStringLiteral("loginButton")), nullptr);
}

TEST_F(AccountScreenshotTest, ShopListAndCreateShop)
{
    SpUtil::putString(QStringLiteral("userPhone"), QString::fromLatin1(kPhone));
    // Six shops are answered: the head office with id 100, then ids 101 to 105 from the loop. The
    // list leaves the head office out, so the cards run from shopCard0 (101) to shopCard4 (105).
    OJson shops = OJson::array({shop(100, 100, 1, "总部")});
    const char* names[] = {"文三路店", "湖墅店", "西溪店", "滨江店", "下沙店"};
    for (int i = 0; i < 5; ++i) shops.push_back(shop(101 + i, 100, 0, names[i]));
    server.on("GET", kShops, ScriptedAnswer::ok(shops));
    server.on("GET", kInvitations,
              ScriptedAnswer::ok(OJson::array({OJson{
                  {"shop_id", 300}, {"name", "晨光书店"}, {"address", "湖墅南路 8 号"}, {"emp_name", "周明"}}})));
    openWindow([] { return new QLabel(QStringLiteral("login")); });
    (void)frame->navigator()->push(new ShopListPage());
    // shopCard4 is the last of the five cards, so its presence shows that the whole answer has
    // been turned into cards.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("shopCard4")) != nullptr; }));
    save(QStringLiteral("shop_list_page.png"), QStringLiteral("shopCard4"));

    (void)frame->navigator()->push(new CreateShopPage());
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("createShopSaveButton")) != nullptr; }));
    save(QStringLiteral("create_shop_page.png"), QStringLiteral("createShopSaveButton"));
}

// The account pages with the dialog and the sheet they open, in Chinese and in
// English: shop_list_en.png, shop_confirm_zh.png, create_shop_sheet_en.png ...
class AccountPagesInBothLanguages : public AccountScreenshotTest, public ::testing::WithParamInterface<const char*>
{
protected:
    // The locale is set through a static call and outlives the test. Without this reset the
    // English run would leave its language to whatever test runs next in the process.
    void TearDown() override
    {
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        AccountScreenshotTest::TearDown();
    }

    // With language "en", "shop_list" becomes "shop_list_en". The test must set language first, or
    // the name ends in a bare underscore.
    QString named(const char* page) const { return QString::fromLatin1(page) + QLatin1Char('_') + language; }

    // Pushes the page and takes its picture once `part` shows.
    void open(QWidget* page, const char* name, const QString& part)
    {
        (void)frame->navigator()->push(page);
        // An empty picture is reported under the page's name, but the remaining pages are still
        // opened. The pushed page stays on the stack.
        EXPECT_FALSE(save(named(name), part).isNull()) << name;
    }

    // Taps `opener`, takes the picture of what opened over the page, closes it.
    void openOver(const QString& opener, const char* name, const QString& part)
    {
        // The depth before the tap is the reference: if it is 3, the picture waits for 4 and the
        // method ends once it is 3 again. A failed ASSERT leaves this helper, not the test that
        // called it.
        const int depth = frame->navigator()->depth();
        tap(find(opener));
        ASSERT_TRUE(waitUntil([&] { return frame->navigator()->depth() == depth + 1; })) << name;
        EXPECT_FALSE(save(named(name), part).isNull()) << name;
        // Closes the dialog or sheet from outside without pressing its buttons, so the binding
        // question is not confirmed and no shop is entered.
        frame->navigator()->pop();
        ASSERT_TRUE(waitUntil([&] { return frame->navigator()->depth() == depth; })) << name;
    }

    QString language;
};

TEST_P(AccountPagesInBothLanguages, PagesDialogsAndSheets)
{
    language = QString::fromLatin1(GetParam());
    SpUtil::putString(QStringLiteral("userPhone"), QString::fromLatin1(kPhone));
    server.on("GET", kShops,
              ScriptedAnswer::ok(OJson::array({shop(101, 100, 0, "文三路店"), shop(102, 100, 0, "湖墅店")})));
    server.on("GET", kInvitations,
              ScriptedAnswer::ok(OJson::array({OJson{
                  {"shop_id", 300}, {"name", "晨光书店"}, {"address", "湖墅南路 8 号"}, {"emp_name", "周明"}}})));
    openWindow([] { return new QLabel(QStringLiteral("home")); });
    // Switched before the first page is pushed, so the pages are built in English. The Chinese run
    // keeps the locale it starts with.
    if (language == QLatin1String("en"))
        Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));

    open(new LoginPage(), "login", QStringLiteral("loginButton"));
    open(new ShopListPage(), "shop_list", QStringLiteral("shopCard1"));
    // Needs the shop list on top, because the tapped card belongs to it; the sheet below depends
    // on the create page in the same way.
    openOver(QStringLiteral("shopCard0"), "shop_confirm", QStringLiteral("alertPanel"));
    open(new CreateShopPage(), "create_shop", QStringLiteral("createShopSaveButton"));
    openOver(QStringLiteral("row_softwareVersion"), "create_shop_sheet", QStringLiteral("items"));
    open(new RegisterPage(), "register", QStringLiteral("registerConfirmButton"));
    open(new ForgetPasswordPage(), "forget_password", QStringLiteral("forgetConfirmButton"));
}

INSTANTIATE_TEST_SUITE_P(Account, AccountPagesInBothLanguages, ::testing::Values("zh", "en"));
