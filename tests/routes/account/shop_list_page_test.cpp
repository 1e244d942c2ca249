// The shop list against the scripted back end: which shops and invitations it
// shows, when it offers to open a shop, answering invitations, and entering a
// shop (unbind, bind, current shop, shift, session) with each step's failure.

#include "routes/account/login_fixture.h"

#include "routes/account/shop/create_shop_page.h"
#include "routes/account/shop/shop_list_page.h"
#include "routes/account/shop/shop_list_rules.h"
#include "support/png_answer.h"
#include "widgets/network_image_widget.h"

#include <future>

using namespace account_paths;

namespace {

// Only the id and the name differ between invitations. There is no picture address in it; the
// picture test adds one.
OJson invitation(int64_t shopId, const std::string& name)
{
    return OJson{{"shop_id", shopId}, {"name", name}, {"address", "湖墅南路 8 号"}, {"emp_name", "周明"}};
}

}  // namespace

// Plain TEST: the rules work on JSON alone, without a window or the server.
TEST(ShopListRulesTest, HeadOfficesAreLeftOutAndOwnershipDecidesTheOpenButton)
{
    // The second number is the head office's id and the third marks ownership. The row with 100 in
    // both places is dropped, which leaves 101 and 102 in the order of the answer.
    const OJson data = OJson::array({AccountFixture::shop(100, 100, 1, "总部"), AccountFixture::shop(101, 100, 0, "甲"),
                                     AccountFixture::shop(102, 100, 0, "乙")});
    const auto shops = ShopListRules::readShops(data);
    ASSERT_EQ(shops.size(), 2u);
    EXPECT_EQ(shops[0].shop_id, 101);
    EXPECT_EQ(shops[1].shop_id, 102);
    // The owned head office is not listed, so it does not count.
    EXPECT_TRUE(ShopListRules::canCreateShop(shops));
    // An empty list allows opening a shop, and a null answer reads as an empty list, so an account
    // without shops gets the same result either way.
    EXPECT_TRUE(ShopListRules::canCreateShop({}));
    EXPECT_TRUE(ShopListRules::readShops(nullptr).empty());

    // One owned shop among the listed ones is enough to withdraw the offer; here it is the second,
    // 102.
    const OJson owned =
        OJson::array({AccountFixture::shop(101, 100, 0, "甲"), AccountFixture::shop(102, 100, 1, "乙")});
    EXPECT_FALSE(ShopListRules::canCreateShop(ShopListRules::readShops(owned)));
}

class ShopListPageTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        SpUtil::putString(QStringLiteral("userPhone"), QString::fromLatin1(kPhone));
        SpUtil::putInt(QStringLiteral("userId"), 1001);
        SpUtil::putString(QStringLiteral("accessToken"), QString::fromLatin1(kToken));
        HttpManager::instance().setCookies();
        // The head office is left out of the list, so shopCard0 is shop 101 and shopCard1 is shop
        // 102. The tests below rely on these pairs.
        server.on("GET", kShops,
                  ScriptedAnswer::ok(OJson::array(
                      {shop(100, 100, 1, "总部"), shop(101, 100, 0, "文三路店"), shop(102, 100, 0, "湖墅店")})));
        server.on("GET", kInvitations, ScriptedAnswer::ok(OJson::array({invitation(300, "晨光书店")})));
        // The device starts out bound to shop 102, so entering shop 101 has to unbind first. Tests
        // that need another state script the same path again after this set-up.
        server.on("GET", kBindInfo, ScriptedAnswer::ok(OJson{{"shop_id", 102}, {"mac_no", macNo()}}));
        server.on("PATCH", kUnbind, ScriptedAnswer::ok());
        server.on("POST", kBind, ScriptedAnswer::ok());
        server.on("POST", kCurrentShop, ScriptedAnswer::ok());
        server.on("POST", kHandover, ScriptedAnswer::ok());
        server.on("PATCH", kInvitationAnswer, ScriptedAnswer::ok());
    }

    // The shop list over a login stand-in, both loads answered.
    void openShopList()
    {
        openWindow([] {
            auto* login = new QLabel(QStringLiteral("login"));
            login->setObjectName(QStringLiteral("loginStandIn"));
            return login;
        });
        (void)frame->navigator()->push(new ShopListPage());
        // The requests must have arrived before their answers can be waited for; otherwise the
        // wait could end before the page has asked for anything.
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kShops) >= 1 && requestsTo(kInvitations) >= 1; }));
        waitForAnswers();
        // Drops the two loading requests, so counts in the tests start at zero: one request to the
        // shops path afterwards means one reload.
        server.clearRequests();
    }
    // Null while a page other than the shop list is on top, so callers check it before use. While
    // the binding question is open, the list has to be found through the frame instead.
    _ShopListPageState* state() const
    {
        auto* page = qobject_cast<ShopListPage*>(topPage());
        return page ? static_cast<_ShopListPageState*>(page->state()) : nullptr;
    }
    // Taps the card and confirms the binding question.
    void enterShop(int card)
    {
        // Cards count from 0. In the question, button 0 cancels and button 1 confirms.
        tap(find(QStringLiteral("shopCard%1").arg(card)));
        ASSERT_TRUE(waitUntil([&] { return alertButton(1) != nullptr; }));
        // Lets pending events of the newly opened question run before its button is tapped.
        flushEvents();
        tap(alertButton(1));
    }
};

TEST_F(ShopListPageTest, ShowsTheAccountsShopsWithoutHeadOfficeAndTheInvitations)
{
    openShopList();
    // A failed ASSERT inside openShopList only leaves that helper, so the pointer is checked here
    // before it is used.
    ASSERT_NE(state(), nullptr);
    // Three shops were answered and two are kept, which is why shopCard2 must not exist.
    ASSERT_EQ(state()->shopList.size(), 2u);
    EXPECT_NE(find(QStringLiteral("shopCard0")), nullptr);
    EXPECT_NE(find(QStringLiteral("shopCard1")), nullptr);
    EXPECT_EQ(find(QStringLiteral("shopCard2")), nullptr);
    EXPECT_NE(find(QStringLiteral("invitationSection")), nullptr);
    EXPECT_NE(find(QStringLiteral("invitationCard0")), nullptr);
    // Owns none of the listed shops: may open one.
    EXPECT_NE(find(QStringLiteral("createShopButton")), nullptr);
    EXPECT_TRUE(overlay.toasts.isEmpty());
}

TEST_F(ShopListPageTest, CardsShowTheShopsLogoAndTheInvitersPicture)
{
    // Two different plain colours, so a logo and an inviter's picture shown in each other's place
    // would fail the check.
    server.on("GET", "/pictures/logo.png", pngAnswer(QColor(0x30, 0x60, 0xD0)));
    server.on("GET", "/pictures/inviter.png", pngAnswer(QColor(0xE0, 0x90, 0x20)));
    OJson withLogo = shop(101, 100, 0, "文三路店");
    withLogo["logo_url"] = server.url(QStringLiteral("pictures/logo.png")).toStdString();
    OJson inviter = invitation(300, "晨光书店");
    inviter["head_image_url"] = server.url(QStringLiteral("pictures/inviter.png")).toStdString();
    OJson noLogo = shop(102, 100, 0, "湖墅店");
    // Taken out altogether, so this card has no address to load and must fall back.
    noLogo.erase("logo_url");
    server.on("GET", kShops, ScriptedAnswer::ok(OJson::array({withLogo, noLogo})));
    server.on("GET", kInvitations, ScriptedAnswer::ok(OJson::array({inviter})));
    openShopList();
    // The picture has the same object name in each card, so the search starts at the card and not
    // at the window.
    const auto pictureOf = [&](const QString& card) {
        QWidget* box = find(card);
        return box ? box->findChild<NetworkImageWidget*>(QStringLiteral("cardPicture")) : nullptr;
    };
    // Draws the widget and reads its middle pixel. The pictures are one colour throughout, so that
    // pixel can be compared exactly, away from edges that may be rounded or blended.
    const auto centre = [](NetworkImageWidget* picture) {
        const QImage image = picture->grab().toImage();
        return image.pixelColor(image.rect().center());
    };
    // The pictures come through requests of their own, which start after the lists are known. The
    // null checks stand first, so status() is not called on a card that is still absent.
    ASSERT_TRUE(waitUntil([&] {
        return pictureOf(QStringLiteral("shopCard0")) && pictureOf(QStringLiteral("invitationCard0")) &&
               pictureOf(QStringLiteral("shopCard0"))->status() == NetworkImageWidget::Status::loaded &&
               pictureOf(QStringLiteral("invitationCard0"))->status() == NetworkImageWidget::Status::loaded;
    }));
    EXPECT_EQ(centre(pictureOf(QStringLiteral("shopCard0"))), QColor(0x30, 0x60, 0xD0));
    EXPECT_EQ(centre(pictureOf(QStringLiteral("invitationCard0"))), QColor(0xE0, 0x90, 0x20));
    // A shop without a logo shows the default picture.
    ASSERT_NE(pictureOf(QStringLiteral("shopCard1")), nullptr);
    EXPECT_EQ(pictureOf(QStringLiteral("shopCard1"))->status(), NetworkImageWidget::Status::fallback);
}

TEST_F(ShopListPageTest, LoadsOfTheTwoListsFollowTheirCodes)
{
    // One pair of answers for the two loads and what the page must show for it.
    struct Case
    {
        const char* name;
        ScriptedAnswer shops;
        ScriptedAnswer invitations;
        bool openButton;
        bool invitationSection;
        QStringList toasts;
    };
    const OJson owned = OJson::array({shop(101, 100, 1, "文三路店")});
    // Code 1202 for the shops and 1007 for the invitations mean an empty list: no message, and the
    // open button is offered. With other codes the server's message is shown and the button stays
    // away, since it is not known whether the account owns a shop.
    const Case cases[] = {
        {"no shop, no invitation",
         ScriptedAnswer::failure(1202, "无店铺"),
         ScriptedAnswer::failure(1007, "无邀请"),
         true,
         false,
         {}},
        {"owns a shop", ScriptedAnswer::ok(owned), ScriptedAnswer::ok(nullptr), false, false, {}},
        {"other failures",
         ScriptedAnswer::failure(500, "店铺查询失败"),
         ScriptedAnswer::failure(501, "邀请查询失败"),
         false,
         false,
         {QStringLiteral("店铺查询失败"), QStringLiteral("邀请查询失败")}},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.name);
        server.on("GET", kShops, check.shops);
        server.on("GET", kInvitations, check.invitations);
        overlay.toasts.clear();
        openShopList();
        EXPECT_EQ(find(QStringLiteral("createShopButton")) != nullptr, check.openButton);
        EXPECT_EQ(find(QStringLiteral("invitationSection")) != nullptr, check.invitationSection);
        // Expected in all three cases, even when the shop load failed.
        EXPECT_EQ(find(QStringLiteral("shopSection")) != nullptr, true);
        QStringList toasts = overlay.toasts;
        // The two loads run side by side and may fail in either order, so both lists are sorted
        // before they are compared.
        toasts.sort();
        QStringList expected = check.toasts;
        expected.sort();
        EXPECT_EQ(toasts, expected);
        // Ends the round by hand, so that the next one opens its own window. GoogleTest calls
        // TearDown once more after the body, so it has to bear being run twice.
        TearDown();
        server.clearRequests();
    }
}

TEST_F(ShopListPageTest, EnteringAShopUnbindsBindsAndOpensTheShift)
{
    openShopList();
    enterShop(0);
    ASSERT_TRUE(waitUntil([&] { return topRouteName() == QStringLiteral("/main"); }));
    // The order matters: the old binding is looked up and released before the new one is made, and
    // the shift opens last. The indexes used below follow it, from requests[0] for the look-up to
    // requests[4] for the shift.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"GET " + kBindInfo, "PATCH " + kUnbind, "POST " + kBind,
                                                        "POST " + kCurrentShop, "POST " + kHandover}));
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].queryValue("macNo"), macNo());
    // The unbinding names the shop the device was bound to, 102, with status 2; the binding after
    // it names the picked shop, 101, with status 1.
    EXPECT_EQ(requests[1].jsonBody(), (OJson{{"shopId", 102}, {"macNo", macNo()}, {"status", 2}}));
    EXPECT_EQ(requests[2].jsonBody(),
              (OJson{{"shopId", 101}, {"macNo", macNo()}, {"status", 1}, {"macType", 2}, {"systemType", 2}}));
    EXPECT_EQ(requests[3].queryValue("shopId"), "101");
    EXPECT_EQ(requests[4].queryValue("shopId"), "101");
    EXPECT_EQ(requests[4].queryValue("userId"), "1001");
    EXPECT_EQ(requests[4].queryValue("macNo"), macNo());
    const OJson prefs = preferences();
    // These are the values of the picked card, shop 101 under head office 100, and not those of
    // the earlier binding to 102.
    EXPECT_EQ(prefs["shopId"], 101);
    EXPECT_EQ(prefs["hqId"], 100);
    EXPECT_EQ(prefs["isLogin"], true);
    EXPECT_EQ(prefs["isAdmin"], false);
    EXPECT_TRUE(overlay.toasts.isEmpty());
}

// Each way the binding look-up answers, and each later step failing.
struct EntryCase
{
    // Shown in the failure trace, so a failing row can be told from the others.
    const char* name;
    ScriptedAnswer bindInfo;
    // Empty when the steps after the look-up keep the successful answers from SetUp.
    std::optional<std::pair<std::string, ScriptedAnswer>> failingStep;  // path and its answer
    // The full list of requests in order. For a failing row it ends with the failed step, which
    // shows that nothing was sent after it.
    std::vector<std::string> expectedPaths;
    bool entered;
    QStringList toasts;
};

TEST_F(ShopListPageTest, EveryStepOfEnteringEndsWhereItShould)
{
    // The way without unbinding, taken when the look-up names no shop.
    const std::vector<std::string> direct{"GET " + kBindInfo, "POST " + kBind, "POST " + kCurrentShop,
                                          "POST " + kHandover};
    // Three answers count as not bound: code 1203, success without data, and data without a shop
    // id. A binding to the picked shop itself is still released and made again, so that row
    // expects the PATCH too.
    const std::vector<EntryCase> cases = {
        {"bound to no shop (code 1203)", ScriptedAnswer::failure(1203, "未绑定"), std::nullopt, direct, true, {}},
        // Success without data is no binding: the binding goes on.
        {"answer without data", ScriptedAnswer::ok(nullptr), std::nullopt, direct, true, {}},
        {"binding without shop id", ScriptedAnswer::ok(OJson{{"mac_no", "x"}}), std::nullopt, direct, true, {}},
        {"bound to the picked shop",
         ScriptedAnswer::ok(OJson{{"shop_id", 101}}),
         std::nullopt,
         {"GET " + kBindInfo, "PATCH " + kUnbind, "POST " + kBind, "POST " + kCurrentShop, "POST " + kHandover},
         true,
         {}},
        {"look-up fails",
         ScriptedAnswer::failure(500, "查询失败"),
         std::nullopt,
         {"GET " + kBindInfo},
         false,
         {QStringLiteral("查询失败")}},
        {"unbind fails",
         ScriptedAnswer::ok(OJson{{"shop_id", 102}}),
         std::make_pair(kUnbind, ScriptedAnswer::failure(500, "解绑失败")),
         {"GET " + kBindInfo, "PATCH " + kUnbind},
         false,
         {QStringLiteral("解绑失败")}},
        {"bind fails",
         ScriptedAnswer::failure(1203, "未绑定"),
         std::make_pair(kBind, ScriptedAnswer::failure(500, "绑定失败")),
         {"GET " + kBindInfo, "POST " + kBind},
         false,
         {QStringLiteral("绑定失败")}},
        {"current shop fails",
         ScriptedAnswer::failure(1203, "未绑定"),
         std::make_pair(kCurrentShop, ScriptedAnswer::failure(500, "更新失败")),
         {"GET " + kBindInfo, "POST " + kBind, "POST " + kCurrentShop},
         false,
         {QStringLiteral("更新失败")}},
        {"shift fails",
         ScriptedAnswer::failure(1203, "未绑定"),
         std::make_pair(kHandover, ScriptedAnswer::failure(500, "交班失败")),
         direct,
         false,
         {QStringLiteral("交班失败")}},
    };
    for (const EntryCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Brings back the default answers that the previous round replaced. In the first round it
        // repeats the set-up GoogleTest has already done.
        SetUp();
        // Must follow SetUp, which scripts the same path and would otherwise put the default
        // answer back.
        server.on("GET", kBindInfo, entry.bindInfo);
        if (entry.failingStep) {
            // Unbinding is the one PATCH among the steps. With the wrong method the answer would
            // be scripted for a request that is not sent, and the step would succeed.
            const std::string method = entry.failingStep->first == kUnbind ? "PATCH" : "POST";
            server.on(method, entry.failingStep->first, entry.failingStep->second);
        }
        openShopList();
        // Leaves only the messages of entering the shop to be compared below.
        overlay.toasts.clear();
        enterShop(0);
        if (entry.entered) {
            ASSERT_TRUE(waitUntil([&] { return topRouteName() == QStringLiteral("/main"); }));
        } else {
            // A failed entry opens no page to wait for, so its message is the sign that it ended.
            // The wait after it gives a request sent by mistake time to arrive before the paths
            // are compared.
            ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
            waitForAnswers();
            EXPECT_NE(qobject_cast<ShopListPage*>(topPage()), nullptr);
        }
        EXPECT_EQ(requestPaths(), entry.expectedPaths);
        EXPECT_EQ(overlay.toasts, entry.toasts);
        EXPECT_FALSE(overlay.loading);
        // A missing key counts as not logged in. In the row where the shift fails, the current
        // shop has already been accepted by the server, yet neither the login nor the shop id may
        // be stored: both wait for the last step.
        EXPECT_EQ(preferences().value("isLogin", false), entry.entered);
        EXPECT_EQ(preferences().contains("shopId"), entry.entered);
        TearDown();
        server.clearRequests();
    }
}

TEST_F(ShopListPageTest, CancellingTheBindingQuestionSendsNothing)
{
    openShopList();
    tap(find(QStringLiteral("shopCard1")));
    ASSERT_TRUE(waitUntil([&] { return alertButton(0) != nullptr; }));
    flushEvents();
    tap(alertButton(0));
    // Gives a request sent by mistake time to show up; without it a count of zero would prove
    // little.
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_NE(state(), nullptr);
    // The shop is remembered at the tap, before the question is answered, and cancelling does not
    // clear it. Card 1 is shop 102.
    EXPECT_EQ(state()->selectedShop->shop_id, 102);
}

// A cashier taps a shop card as soon as the shops show, while the invitations
// are still on their way: the back end holds their answer until the card is
// pressed and gives it before the release, so the answer rebuilds the list
// between the two. The tap opens the shop the finger came down on, and the
// list shows the answer once the finger is up.
TEST_F(ShopListPageTest, ATapOnAShopCardOpensItWhenTheInvitationsAnswerWhileItIsPressed)
{
    // The card that is pressed, the shop that must open for it, and whether the answer adds an
    // invitation to the list.
    struct Case
    {
        const char* name;
        ScriptedAnswer invitations;
        int card;
        int64_t shopId;
        bool invitationShown;
    };
    const Case cases[] = {
        {"nothing new to show", ScriptedAnswer::failure(1007, "无邀请"), 0, 101, false},
        // The invitations come above the shops and push the cards down: the
        // finger is then over another card, or none.
        {"an invitation above the shops", ScriptedAnswer::ok(OJson::array({invitation(300, "晨光书店")})), 1, 102,
         true},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.name);
        // A promise can be fulfilled once, so each round makes its own. The future is shared
        // because the handler that holds it must be copyable.
        std::promise<void> letGo;
        const std::shared_future<void> given = letGo.get_future().share();
        // Holds the answer back until the promise is fulfilled, while the test goes on to press
        // the card. The wait has a limit, so a test that stops early does not leave the handler
        // blocked for good. The future and the answer are captured by value, so the handler does
        // not refer to locals of this round.
        server.on("GET", kInvitations, [given, answer = check.invitations](const RecordedRequest&) {
            (void)given.wait_for(kWaitLimit);
            return answer;
        });
        // openShopList cannot be used here: it waits for both answers, and one of them is being
        // held back.
        openWindow([] { return new QLabel(QStringLiteral("login")); });
        (void)frame->navigator()->push(new ShopListPage());
        const QString card = QStringLiteral("shopCard%1").arg(check.card);
        // Both must be true before the press: the card is on screen, and the request for the
        // invitations has reached the server, where its answer is held.
        ASSERT_TRUE(waitUntil([&] { return find(card) != nullptr && requestsTo(kInvitations) == 1; }));
        // The lambda runs between press and release. It lets the answer go and waits until it was
        // handled, so the list changes while the finger is down.
        holdPress(find(card), [&] {
            letGo.set_value();
            EXPECT_TRUE(waitForAnswers());
        });
        flushEvents();
        ASSERT_TRUE(waitUntil([&] { return alertButton(1) != nullptr; }, kWaitLimit, "the binding question"));
        // The question is over the list: its page is below the top.
        auto* page = frame->findChild<ShopListPage*>();
        ASSERT_NE(page, nullptr);
        const auto* list = static_cast<_ShopListPageState*>(page->state());
        // Checked before the value is read, as reading an empty optional is undefined.
        ASSERT_TRUE(list->selectedShop.has_value());
        EXPECT_EQ(list->selectedShop->shop_id, check.shopId);
        // Searched within the page, since the question lies on top. The new list may appear some
        // time after the release, hence the wait; where no invitation is expected, the condition
        // can hold at once.
        EXPECT_TRUE(waitUntil([&] {
            return (page->findChild<QWidget*>(QStringLiteral("invitationCard0")) != nullptr) == check.invitationShown;
        }));
        TearDown();
        // The wait for exactly one invitations request in the next round needs the count to start
        // from zero.
        server.clearRequests();
    }
}

TEST_F(ShopListPageTest, AcceptingAnInvitationAnswersAtOnceAndReloadsBothLists)
{
    openShopList();
    tap(find(QStringLiteral("acceptButton")));
    // The first loads were cleared by openShopList, so one request to each path here is the
    // reload.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kShops) == 1 && requestsTo(kInvitations) == 1; }));
    // The answer to the invitation goes out before the reloads, so the new lists can already
    // reflect it.
    EXPECT_EQ(requestPaths().front(), "PATCH " + kInvitationAnswer);
    // The shop comes from the invitation card, and the user name and id from the stored account.
    // The code is sent as an explicit null and not left out.
    EXPECT_EQ(server.requests().front().jsonBody(), (OJson{{"shopId", 300},
                                                           {"username", kPhone},
                                                           {"userId", 1001},
                                                           {"code", nullptr},
                                                           {"status", "EMPLOYEE_STATUS_NEW"}}));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("接受完成")});
}

TEST_F(ShopListPageTest, RefusingAsksFirstAndOnlyConfirmationSends)
{
    openShopList();
    tap(find(QStringLiteral("refuseButton")));
    ASSERT_TRUE(waitUntil([&] { return alertButton(1) != nullptr; }));
    EXPECT_EQ(alertMessage(), QStringLiteral("是否拒绝店铺邀请？"));
    // The question is open but not answered; the wait gives an early request time to arrive before
    // the count is checked.
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 0u);
    tap(alertButton(1));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kShops) == 1 && requestsTo(kInvitations) == 1; }));
    EXPECT_EQ(server.requests().front().jsonBody()["status"], "EMPLOYEE_STATUS_REFUSED");
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("拒绝完成")});
    // The finger taps again once the reloaded list is on screen.
    ASSERT_TRUE(waitForAnswers());

    // A failed answer shows the message and reloads nothing.
    server.on("PATCH", kInvitationAnswer, ScriptedAnswer::failure(500, "操作失败"));
    // From here on only the failed answer is counted, so a total of 1 at the end means that no
    // list was loaded again.
    server.clearRequests();
    overlay.toasts.clear();
    // The button is there again because the scripted invitations have not changed: the reload
    // brought back the same card.
    tap(find(QStringLiteral("acceptButton")));
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    waitForAnswers();
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("操作失败")});
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ShopListPageTest, OnlyACreatedShopReloadsTheShops)
{
    // Code 1202 reads as an account without shops, for which the open button is shown.
    server.on("GET", kShops, ScriptedAnswer::failure(1202, "无店铺"));
    openShopList();
    tap(find(QStringLiteral("createShopButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CreateShopPage*>(topPage()) != nullptr; }));
    flushEvents();
    // Back without creating: nothing reloads.
    tap(find(QStringLiteral("createShopBackButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ShopListPage*>(topPage()) != nullptr; }));
    waitForAnswers();
    // Going back must not be taken for a created shop, so neither list is asked for again.
    EXPECT_EQ(server.requestCount(), 0u);

    tap(find(QStringLiteral("createShopButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CreateShopPage*>(topPage()) != nullptr; }));
    // Stands in for a successful save: true as the page's result tells the list that a shop was
    // created. The form itself plays no part here.
    frame->navigator()->pop(QVariant(true));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kShops) == 1; }));
    waitForAnswers();
    // A new shop does not change the invitations, so that list is left as it is.
    EXPECT_EQ(requestsTo(kInvitations), 0u);
}
