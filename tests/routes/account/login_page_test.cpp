// The login page against the scripted back end: the checks of the form, the
// order and parameters of the after-login requests, where each branch ends,
// and what the session keeps (never the password; the token only under
// `accessToken`).

#include "routes/account/login_fixture.h"

#include "routes/account/shop/shop_list_page.h"
#include "widgets/focus_node.h"

using namespace account_paths;

namespace {

// The values come back in the assertions under other keys: name is stored as userName,
// headImageUrl as userHeaderImageUrl and roleName as userRoleName. userId 1001 is also a query
// parameter of the handover request. The userName given here is not the one sent with the shop
// look-up, which carries the phone number as typed.
OJson loginData()
{
    return OJson{{"userId", 1001},
                 {"name", "林晓"},
                 {"headImageUrl", "http://img/head.png"},
                 {"userName", "lin"},
                 {"accessToken", AccountFixture::kToken},
                 {"serverId", 1},
                 {"roleName", "店长"}};
}

}  // namespace

// Scripts a back end on which every step of the login succeeds. A test then calls server.on again
// for the one route it is about, and that later answer takes the place of the one set here.
class LoginPageTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        server.on("POST", kLogin, ScriptedAnswer::ok(loginData()));
        // The flow enters a shop directly only if the bound shop_id is also in the account's shop
        // list, so 101 has to appear in the answer below as well.
        server.on("GET", kBindInfo,
                  ScriptedAnswer::ok(OJson{{"shop_id", 101}, {"mac_no", macNo()}, {"name", "文三路店"}}));
        // The arguments of shop() are the shop id, the head office id, the isBoss flag and the
        // short name. Shop 101 therefore belongs to head office 100, and its flag 0 is what later
        // makes isAdmin false.
        server.on("GET", kShops,
                  ScriptedAnswer::ok(OJson::array({shop(100, 100, 1, "总部"), shop(101, 100, 0, "文三路店")})));
        // Null data counts as success for this request and the next one, whereas a login answer
        // with null data is treated as a failed request.
        server.on("POST", kCurrentShop, ScriptedAnswer::ok(nullptr));
        server.on("POST", kHandover, ScriptedAnswer::ok(nullptr));
        // What the shop list asks for once it opens.
        server.on("GET", kInvitations, ScriptedAnswer::failure(1007, "没有邀请"));
    }

    // Goes through the real widgets and returns right after the tap. The form checks have raised
    // their toast by then, but anything that depends on an answer from the server has to be
    // awaited by the caller.
    void submit(const QString& phone = QString::fromLatin1(kPhone),
                const QString& password = QString::fromLatin1(kPassword))
    {
        typeInto(QStringLiteral("loginPhoneField"), phone);
        typeInto(QStringLiteral("loginPasswordField"), password);
        tap(find(QStringLiteral("loginButton")));
    }

    // The cast gives null for any other page type, so both helpers are false on the main page,
    // which the tests recognise by its route name instead.
    bool shopListOnTop() const { return qobject_cast<ShopListPage*>(topPage()) != nullptr; }
    bool loginOnTop() const { return qobject_cast<LoginPage*>(topPage()) != nullptr; }
};

TEST_F(LoginPageTest, BoundShopOfTheAccountIsEnteredWithTheRequestsInOrder)
{
    // Capturing starts before the page opens, so that the search for secrets at the end covers the
    // log of the whole login.
    MLog::Capture log;
    openLoginPage();
    submit();
    // The handover is the last request before the main page, so once this route is on top all five
    // requests have been recorded and can be indexed below.
    ASSERT_TRUE(waitUntil([&] { return topRouteName() == QStringLiteral("/main"); }));

    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"POST " + kLogin, "GET " + kBindInfo, "GET " + kShops,
                                                        "POST " + kCurrentShop, "POST " + kHandover}));
    const auto requests = server.requests();
    // Only the login sends its parameters as a JSON body. The four requests after it are checked
    // through their query parameters.
    EXPECT_EQ(requests[0].jsonBody(), (OJson{{"username", kPhone}, {"password", kPassword}}));
    EXPECT_EQ(requests[1].queryValue("macNo"), macNo());
    EXPECT_EQ(requests[2].queryValue("userName"), kPhone);
    EXPECT_EQ(requests[3].queryValue("shopId"), "101");
    // The shop id travels in the query alone, and the POST has an empty body.
    EXPECT_EQ(requests[3].body, "");
    EXPECT_EQ(requests[4].queryValue("shopId"), "101");
    EXPECT_EQ(requests[4].queryValue("userId"), "1001");
    EXPECT_EQ(requests[4].queryValue("macNo"), macNo());
    // The token of the login answer goes with every request after it; the shop
    // header only once the shop is stored.
    EXPECT_EQ(requests[1].header("access-token"), kToken);
    EXPECT_FALSE(requests[4].hasHeader("shop-id"));
    EXPECT_TRUE(overlay.toasts.isEmpty()) << overlay.toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(overlay.loading);

    const OJson prefs = preferences();
    EXPECT_EQ(prefs["lastLoginUserAccount"], kPhone);
    EXPECT_EQ(prefs["account"], kPhone);
    EXPECT_EQ(prefs["userPhone"], kPhone);
    EXPECT_EQ(prefs["userId"], 1001);
    EXPECT_EQ(prefs["userName"], "林晓");
    EXPECT_EQ(prefs["userHeaderImageUrl"], "http://img/head.png");
    EXPECT_EQ(prefs["accessToken"], kToken);
    EXPECT_EQ(prefs["pettyCashSubmitStatus"], false);
    // userLoginInfo is a JSON document stored as a string inside the preferences, hence the second
    // parse. Its userName is the phone number, while the top-level userName is the display name.
    const OJson loginInfo = OJson::parse(prefs["userLoginInfo"].get<std::string>());
    EXPECT_EQ(loginInfo["userName"], kPhone);
    // The token is blanked in this nested copy. If it were kept, the count of one in the file
    // further down would become two.
    EXPECT_TRUE(loginInfo["accessToken"].is_null());
    EXPECT_EQ(loginInfo["userId"], 1001);
    // The shop keys.
    EXPECT_EQ(prefs["hqId"], 100);
    EXPECT_EQ(prefs["shopId"], 101);
    // The full name and the short name are stored under separate keys. shop() builds the full name
    // by adding 全称 to the short one.
    EXPECT_EQ(prefs["shopName"], "文三路店全称");
    EXPECT_EQ(prefs["shopShortName"], "文三路店");
    EXPECT_EQ(prefs["shopLogoUrl"], "http://logo/文三路店");
    EXPECT_EQ(prefs["isChain"], true);
    EXPECT_EQ(prefs["isAdmin"], false);  // isBoss 0
    EXPECT_EQ(prefs["userRoleName"], "店长");
    EXPECT_EQ(prefs["isLogin"], true);
    EXPECT_EQ(OJson::parse(prefs["shopInfo"].get<std::string>())["shop_id"], 101);

    // The password is nowhere on disk; the token only under accessToken; neither in the log.
    const QByteArray file = preferenceFile();
    EXPECT_FALSE(file.contains(kPassword));
    // This searches the raw bytes of the file, so a copy inside one of the nested JSON strings
    // would be counted too. The single hit is the accessToken key checked above.
    EXPECT_EQ(file.count(kToken), 1);
    const QString logged = log.lines().join(QLatin1Char('\n'));
    // Without this check the two absence checks below would also pass on a log that captured
    // nothing.
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.contains(QString::fromLatin1(kPassword)));
    EXPECT_FALSE(logged.contains(QString::fromLatin1(kToken)));
    EXPECT_TRUE(logged.contains(QString::fromLatin1(kPhone)));
    // The file is the owner's alone.
    EXPECT_EQ(QFile::permissions(SpUtil::storeFilePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

// Every branch of the after-login flow: the requests sent, the toasts, and where the cashier ends.
struct LoginBranch
{
    // Shown through SCOPED_TRACE, because the generated test name carries only the index of the
    // row.
    const char* name;
    ScriptedAnswer bindInfo;
    ScriptedAnswer shops;
    ScriptedAnswer currentShop;
    ScriptedAnswer handover;
    size_t requestsOfLogin;  // login-flow requests, counted from the login request
    // The toasts the flow itself must show, in order. Others may follow them.
    QStringList toasts;
    // main means a shop was entered, shopList that the cashier has to choose one, and login that
    // the flow broke off and the login page stayed on top.
    enum End { main, shopList, login } end;
};

// The parameter is an index into loginBranches(), not the row itself. Each test builds the table
// again and picks its row.
class LoginBranchTest : public LoginPageTest, public ::testing::WithParamInterface<int>
{};

// The requests run in a fixed order: login, binding, shops, current shop, handover. The count in a
// row therefore tells how far the flow got. If setting the current shop fails, for instance, four
// requests have gone out and the handover is never sent.
static std::vector<LoginBranch> loginBranches()
{
    // Only shop_id decides the branch. The rows for shops 555 and 100 leave out the other keys and
    // still reach the shop comparison.
    const OJson bound{{"shop_id", 101}, {"mac_no", "x"}, {"name", "n"}};
    const OJson shops =
        OJson::array({AccountFixture::shop(100, 100, 1, "总部"), AccountFixture::shop(101, 100, 1, "文三路店")});
    // A problem in the two look-ups leads to the shop list, with at most the server's message as a
    // toast. A failure in the last two steps shows the server's message, then the flow's own, and
    // stays on the login page. A bound shop 555 is neither 100 nor 101, so the flow stops after
    // three requests without a toast.
    return {
        {"unbound station",
         ScriptedAnswer::ok(nullptr),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         2,
         {},
         LoginBranch::shopList},
        {"binding without shop id",
         ScriptedAnswer::ok(OJson{{"mac_no", "x"}}),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         2,
         {},
         LoginBranch::shopList},
        {"binding look-up fails",
         ScriptedAnswer::failure(1203, "设备未绑定"),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         2,
         {QStringLiteral("设备未绑定")},
         LoginBranch::shopList},
        {"bound shop not the account's",
         ScriptedAnswer::ok(OJson{{"shop_id", 555}}),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         3,
         {},
         LoginBranch::shopList},
        {"account without shops",
         ScriptedAnswer::ok(bound),
         ScriptedAnswer::ok(OJson::array()),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         3,
         {},
         LoginBranch::shopList},
        {"shops answer not a list",
         ScriptedAnswer::ok(bound),
         ScriptedAnswer::ok(OJson{{"list", shops}}),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         3,
         {},
         LoginBranch::shopList},
        {"account's shops fail",
         ScriptedAnswer::ok(bound),
         ScriptedAnswer::failure(1202, "没有店铺"),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         3,
         {QStringLiteral("没有店铺")},
         LoginBranch::shopList},
        {"current shop fails",
         ScriptedAnswer::ok(bound),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::failure(500, "更新失败"),
         ScriptedAnswer::ok(),
         4,
         {QStringLiteral("更新失败"), QStringLiteral("登录异常，更新账号所在店铺失败")},
         LoginBranch::login},
        {"shift fails",
         ScriptedAnswer::ok(bound),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::ok(),
         ScriptedAnswer::failure(500, "交班失败"),
         5,
         {QStringLiteral("交班失败"), QStringLiteral("登录异常，创建交接班记录失败")},
         LoginBranch::login},
        {"head office bound and listed",
         ScriptedAnswer::ok(OJson{{"shop_id", 100}}),
         ScriptedAnswer::ok(shops),
         ScriptedAnswer::ok(),
         ScriptedAnswer::ok(),
         5,
         {},
         LoginBranch::main},
    };
}

TEST_P(LoginBranchTest, EndsWhereTheBranchLeads)
{
    const LoginBranch branch = loginBranches().at(static_cast<size_t>(GetParam()));
    SCOPED_TRACE(branch.name);
    // These replace the answers set in SetUp. They have to be in place before submit(), because
    // the tap starts the requests.
    server.on("GET", kBindInfo, branch.bindInfo);
    server.on("GET", kShops, branch.shops);
    server.on("POST", kCurrentShop, branch.currentShop);
    server.on("POST", kHandover, branch.handover);
    openLoginPage();
    submit();

    switch (branch.end) {
    case LoginBranch::main: ASSERT_TRUE(waitUntil([&] { return topRouteName() == QStringLiteral("/main"); })); break;
    case LoginBranch::shopList: ASSERT_TRUE(waitUntil([&] { return shopListOnTop(); })); break;
    // The login page is on top before the tap as well, so waiting for it would succeed at once.
    // The expected toasts and the hidden loading overlay mark the end of the flow instead, and
    // only then is the page checked.
    case LoginBranch::login:
        ASSERT_TRUE(waitUntil([&] { return overlay.toasts.size() >= branch.toasts.size() && !overlay.loading; }));
        waitForAnswers();
        EXPECT_TRUE(loginOnTop());
        break;
    }
    // The full sequence, of which each row expects a prefix. With three requests, the login, the
    // binding look-up and the shop look-up are compared.
    const std::vector<std::string> all{"POST " + kLogin, "GET " + kBindInfo, "GET " + kShops, "POST " + kCurrentShop,
                                       "POST " + kHandover};
    const std::vector<std::string> sent = requestPaths();
    // Has to stop the test on failure, since the iterator arithmetic below would otherwise run
    // past the end of sent.
    ASSERT_GE(sent.size(), branch.requestsOfLogin);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + long(branch.requestsOfLogin)),
              std::vector<std::string>(all.begin(), all.begin() + long(branch.requestsOfLogin)));
    // The shop list sends requests of its own once it opens, so the total is exact only for the
    // other two ends.
    if (branch.end != LoginBranch::shopList) {
        EXPECT_EQ(sent.size(), branch.requestsOfLogin);
    }
    // The shop list's own loads may add their toasts after the flow's.
    ASSERT_GE(overlay.toasts.size(), branch.toasts.size());
    EXPECT_EQ(overlay.toasts.mid(0, branch.toasts.size()), branch.toasts);

    // Login keys always, shop keys only when a shop was entered.
    const OJson prefs = preferences();
    // The token is stored as soon as the login succeeds, and it stays even if the flow later fails
    // on the current shop or the handover.
    EXPECT_EQ(prefs["accessToken"], kToken);
    // Nothing about the shop is stored before the handover succeeds. In the row where the shift
    // fails, the server has already accepted the current shop, yet shopId must be absent.
    EXPECT_EQ(prefs.contains("shopId"), branch.end == LoginBranch::main);
    // A missing key counts as false here, so a branch need not have written isLogin at all.
    EXPECT_EQ(prefs.value("isLogin", false), branch.end == LoginBranch::main);
}

// The upper bound is exclusive and taken from the table. The ten rows give the indexes 0 to 9, and
// a new row is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Branches, LoginBranchTest, ::testing::Range(0, int(loginBranches().size())));

TEST_F(LoginPageTest, FormChecksStopBeforeAnyRequest)
{
    struct Case
    {
        QString phone, password, toast;
    };
    // The phone number is checked before the password, so with both empty only the first message
    // appears. The number 138 gets past its check, which shows that this check looks for an empty
    // field and not for a length.
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("手机号码不能为空")},
        {QString(), QStringLiteral("pw"), QStringLiteral("手机号码不能为空")},
        {QStringLiteral("138"), QString(), QStringLiteral("密码不能为空")},
    };
    openLoginPage();
    for (const Case& check : cases) {
        // Toasts pile up in the overlay, so each case starts with an empty list to see its own
        // message only.
        overlay.toasts.clear();
        submit(check.phone, check.password);
        EXPECT_EQ(overlay.toasts, QStringList{check.toast}) << check.phone.toStdString();
    }
    // Leaves time for a request that was started by mistake to arrive before the count is read.
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LoginPageTest, FailedLoginShowsTheMessageAndWritesNothing)
{
    server.on("POST", kLogin, ScriptedAnswer::failure(1001, "账号或密码错误"));
    openLoginPage();
    // Untrimmed: the number travels exactly as typed.
    submit(QStringLiteral(" 13800000000"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("账号或密码错误")});
    // The leading blank must still be there, as neither the form nor the request trims the number.
    EXPECT_EQ(server.requests().at(0).jsonBody()["username"], " 13800000000");
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(loginOnTop());
    const OJson prefs = preferences();
    EXPECT_FALSE(prefs.contains("accessToken"));
    // The account is remembered for the next prefill only after a login that succeeded, so a
    // mistyped number is never offered again.
    EXPECT_FALSE(prefs.contains("lastLoginUserAccount"));
    EXPECT_FALSE(preferenceFile().contains(kPassword));
}

TEST_F(LoginPageTest, LoginAnswerWithoutDataStaysOnTheLoginPage)
{
    // The envelope reports success but carries no user. The page treats this as a failure with the
    // general message, and the binding look-up is not sent.
    server.on("POST", kLogin, ScriptedAnswer::ok(nullptr));
    openLoginPage();
    submit();
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("请求失败")});
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(preferences().contains("userId"));
}

TEST_F(LoginPageTest, LastAccountPrefillsThePhoneAndFocusesThePassword)
{
    // Stored under the key that a successful login writes, and before the page is opened, so that
    // the page finds it when it fills the field.
    SpUtil::putString(QStringLiteral("lastLoginUserAccount"), QStringLiteral("13911112222"));
    openLoginPage();
    auto* phone = find<CommonEditTextWidget>(QStringLiteral("loginPhoneField"));
    auto* password = find<CommonEditTextWidget>(QStringLiteral("loginPasswordField"));
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(password, nullptr);
    // The focus may arrive only after the page has opened, so it is awaited, while the text and
    // the echo mode can be read directly afterwards.
    ASSERT_TRUE(waitUntil([&] { return password->focusNode()->hasFocus(); }));
    EXPECT_EQ(phone->editor()->text(), QStringLiteral("13911112222"));
    EXPECT_TRUE(password->editor()->echoMode() == QLineEdit::Password);
}

TEST_F(LoginPageTest, BackFromTheShopListShowsTheLoginPageAsItWas)
{
    // With no binding the flow goes to the shop list, which provides a page to come back from.
    server.on("GET", kBindInfo, ScriptedAnswer::ok(nullptr));
    openLoginPage();
    submit();
    ASSERT_TRUE(waitUntil([&] { return shopListOnTop(); }));
    waitForAnswers();
    tap(find(QStringLiteral("shopListBackButton")));
    ASSERT_TRUE(waitUntil([&] { return loginOnTop(); }));
    EXPECT_EQ(find<CommonEditTextWidget>(QStringLiteral("loginPhoneField"))->editor()->text(),
              QString::fromLatin1(kPhone));
    // The login itself succeeded, so userPhone is kept, but isLogin becomes true only when a shop
    // has been entered.
    EXPECT_EQ(preferences().value("isLogin", false), false);
    EXPECT_EQ(preferences()["userPhone"], kPhone);
    // The back action on the login page only hides the overlay; the page stays.
    overlay.loading = true;
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack and its effect can be checked on the next line.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    QCoreApplication::sendEvent(topPage(), &back);
    EXPECT_FALSE(overlay.loading);
    EXPECT_TRUE(loginOnTop());
}

// Whatever page covered it, the login page shows again with an empty password
// field, the phone number as it was and the focus where the password goes: on
// a shared till the next person finds nothing to tap 登录 with. The shop list
// reached by a login, and the two pages its own links open.
TEST_F(LoginPageTest, ThePasswordIsGoneWheneverTheLoginPageShowsAgain)
{
    server.on("GET", kBindInfo, ScriptedAnswer::ok(nullptr));
    const struct
    {
        // what labels the round in a failure message. opener is the object name of the button
        // tapped on the login page, and back that of the control which closes the page it opened.
        const char* what;
        const char* opener;
        const char* back;
    } cases[] = {
        {"the shop list after a login", "loginButton", "shopListBackButton"},
        {"the password reset", "forgetPasswordButton", "backRow"},
        {"the registration", "registerButton", "backRow"},
    };
    // One login page serves all three rounds, so each round also starts from the state the one
    // before it left.
    openLoginPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number from the previous round is still in the field. The later check expects it
        // exactly once, so typeInto has to replace the text rather than append to it.
        typeInto(QStringLiteral("loginPhoneField"), QString::fromLatin1(kPhone));
        typeInto(QStringLiteral("loginPasswordField"), QString::fromLatin1(kPassword));
        tap(find(QString::fromLatin1(c.opener)));
        // Both conditions are needed: the login page must be covered, and the control that leads
        // back must exist before it can be tapped.
        ASSERT_TRUE(waitUntil([&] { return !loginOnTop() && find(QString::fromLatin1(c.back)) != nullptr; }));
        waitForAnswers();
        tap(find(QString::fromLatin1(c.back)));
        ASSERT_TRUE(waitUntil([&] { return loginOnTop(); }));

        auto* phone = find<CommonEditTextWidget>(QStringLiteral("loginPhoneField"));
        auto* password = find<CommonEditTextWidget>(QStringLiteral("loginPasswordField"));
        ASSERT_TRUE(phone && password);
        EXPECT_EQ(password->editor()->text(), QString());
        EXPECT_EQ(phone->editor()->text(), QString::fromLatin1(kPhone));
        EXPECT_TRUE(waitUntil([&] { return password->focusNode()->hasFocus(); }));
        EXPECT_FALSE(password->clearButton()->isVisible()) << "nothing to clear";
        // Nor does undo bring it back.
        QTest::keyClick(password->editor(), Qt::Key_Z, Qt::ControlModifier);
        // QLineEdit keeps deletions in its undo history, whereas setText clears that history. A
        // field emptied by deleting would give the password back here.
        EXPECT_EQ(password->editor()->text(), QString());

        // 登录 now asks for the password and sends nothing.
        const size_t sent = server.requestCount();
        overlay.toasts.clear();
        tap(find(QStringLiteral("loginButton")));
        EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("密码不能为空")});
        EXPECT_EQ(server.requestCount(), sent);
    }
}
