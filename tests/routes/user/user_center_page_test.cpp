// The user centre tab: the account loaded after the first frame and after
// every profile change, the menu's details, the right pane's pages, the back
// office address and the unbind confirmation.

#include "routes/account/login_fixture.h"
#include "support/screenshot.h"
#include "framework/uikit_fixture.h"
#include "routes/user/fake_printer.h"
#include "routes/user/user_paths.h"

#include "eventbus/event_bus.h"
#include "framework/ui/overlay_slot.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "routes/user/controller/user_center_controller.h"
#include "routes/user/service/back_stage_service.h"
#include "routes/user/user_center_page.h"
#include "routes/user/workbench/work_bench_page.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/show_alert_dialog.h"

namespace {

// The account as the server sends it, with the changes laid over it. A null change drops the key,
// while an empty string stays as a value: {"sex": null} gives an account without sex, {"username":
// ""} one with an empty name.
OJson account(const OJson& changes = OJson::object())
{
    OJson value{{"id", 7},        {"username", "13912345678"},
                {"name", "林晓"}, {"headImageUrl", "http://127.0.0.1:1/head.png"},
                {"sex", 2},       {"birthday", "1990-05-17"}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().is_null())
            value.erase(it.key());
        else
            value[it.key()] = it.value();
    }
    return value;
}

// Shows the user centre in a window with a scripted server and counts the refresh events it posts.
// openUserCenter brings it to a settled state, and the other helpers read the menu and the pane as
// a user would see them. The tests may replace the static browser launcher, so the one found at
// construction is put back at the end.
class UserCenterPageTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        SpUtil::putInt(QStringLiteral("userId"), 501);
        SpUtil::putInt(QStringLiteral("shopId"), 88);
        refreshes = EventManager::on<UserInfoRefreshEvent>([this](const UserInfoRefreshEvent&) { ++refreshCount; });
    }
    void TearDown() override
    {
        // The callback counts into this fixture, so it is cut off before anything is taken down.
        refreshes.cancel();
        AccountFixture::TearDown();
        Di::remove<UserCenterController>({}, true);
        BackStageService::launcher = savedLauncher;
    }

    void openUserCenter(const OJson& answer)
    {
        server.on("GET", user_paths::kAccountInfo, ScriptedAnswer::ok(answer));
        openWindow([] { return new UserCenterPage(); });
        // The account, and the shift's figures of the work bench beside it.
        ASSERT_TRUE(waitUntil([&] {
            // The counts must be exactly one, so a test that opens the centre a second time has to
            // clear the requests and refreshCount first, or this wait cannot succeed.
            return requestsTo(user_paths::kAccountInfo) == 1 && refreshCount == 1 &&
                   requestsTo(user_paths::kHandoverFind) == 1;
        }));
        waitForAnswers();
        // The work bench's first load showed the window's own overlay before the
        // recorder took over, so the recorder got its hiding: take it away here.
        frame->overlay()->dismiss();
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<QWidget*>(QStringLiteral("loading")) == nullptr; }));
    }

    QList<CustomClickWidget*> menuItems() const
    {
        QList<CustomClickWidget*> items;
        for (auto* item : frame->findChildren<CustomClickWidget*>(QStringLiteral("menuItem")))
            if (item->isVisible()) items << item;
        return items;
    }
    // Null when no visible row has this label.
    CustomClickWidget* menuItem(const QString& label) const
    {
        for (auto* item : menuItems())
            if (item->accessibleName() == label) return item;
        return nullptr;
    }
    // A missing row gives a text of its own, so that it cannot pass for a row whose detail is
    // empty, which some cases expect.
    QString detailOf(const QString& label) const
    {
        auto* item = menuItem(label);
        if (!item) return QStringLiteral("<no row>");
        auto* detail = item->findChild<CommonTextLabel*>(QStringLiteral("menuDetail"));
        return detail ? detail->text() : QString();
    }
    // Null without a pane or a route. The pointer is the live page, so comparing two results tells
    // whether the page was replaced.
    QWidget* rightPage() const
    {
        Navigator* pane = Nav::byId(UserCenterPage::kNavigatorId);
        Route* top = pane ? pane->topRoute() : nullptr;
        return top ? top->page() : nullptr;
    }

    EventSubscription refreshes;
    int refreshCount = 0;
    // Copied while the fixture is constructed, before a test body can put its own launcher in
    // place.
    std::function<bool(const QUrl&)> savedLauncher = BackStageService::launcher;
};

TEST_F(UserCenterPageTest, AccountIsLoadedAfterTheFirstFrameAndKeptForTheProfilePages)
{
    openUserCenter(account());
    const auto request = requestTo(user_paths::kAccountInfo);
    ASSERT_TRUE(request);
    // The id stored in SetUp, so the request is for the user who is logged in.
    EXPECT_EQ(request->queryValue("userId"), "501");

    auto* controller = Di::find<UserCenterController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->currentAccount());
    EXPECT_EQ(controller->currentAccount()->name, std::optional<std::string>("林晓"));
    // The answer is also written to the stored preferences, not only to the controller.
    EXPECT_EQ(SpUtil::getString(QStringLiteral("userName")), QStringLiteral("林晓"));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("userPhone")), QStringLiteral("13912345678"));
    EXPECT_EQ(SpUtil::getString(QStringLiteral("userHeaderImageUrl")), QStringLiteral("http://127.0.0.1:1/head.png"));

    EXPECT_EQ(menuItems().size(), 8);
    EXPECT_EQ(detailOf(QStringLiteral("生日")), QStringLiteral("1990-05-17"));
    EXPECT_EQ(detailOf(QStringLiteral("性别")), QStringLiteral("女"));
    // The middle four of the eleven digits are starred: 13912345678 keeps 139 in front and 5678 at
    // the end.
    EXPECT_EQ(detailOf(QStringLiteral("手机号")), QStringLiteral("139****5678"));
    // Only the presence of the portrait widget is checked; the picture itself does not have to
    // load.
    EXPECT_NE(menuItem(QStringLiteral("头像"))->findChild<NetworkImageWidget*>(QStringLiteral("menuPortrait")),
              nullptr);
    EXPECT_EQ(menuItem(QStringLiteral("工作台"))->accessibleDescription(), QStringLiteral("selected"));
    EXPECT_NE(qobject_cast<WorkBenchPage*>(rightPage()), nullptr);
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("menuPortrait"), QStringLiteral("user_center")).isNull());
}

// Changes to the standard account and what the menu must then show: the gender text, the phone
// text and whether there is a portrait.
struct DetailCase
{
    const char* name;
    OJson changes;
    const char* gender;
    const char* phone;
    bool portrait;
};

TEST_F(UserCenterPageTest, MenuDetailsFollowTheAccount)
{
    // Only 1 gives the male text: 0 is shown like 2, and a missing value leaves the detail empty.
    // A name of ten characters appears whole, without stars.
    const std::vector<DetailCase> cases = {
        {"male", {{"sex", 1}}, "男", "139****5678", true},
        {"gender missing", {{"sex", nullptr}}, "", "139****5678", true},
        {"other gender value", {{"sex", 0}}, "女", "139****5678", true},
        {"ten-character name unchanged", {{"username", "1391234567"}}, "女", "1391234567", true},
        {"empty name and portrait", {{"username", ""}, {"headImageUrl", ""}}, "女", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // openUserCenter waits for counts of one, so what the previous pass left is cleared before
        // the next window opens.
        server.clearRequests();
        refreshCount = 0;
        openUserCenter(account(c.changes));
        EXPECT_EQ(detailOf(QStringLiteral("性别")), QString::fromUtf8(c.gender));
        EXPECT_EQ(detailOf(QStringLiteral("手机号")), QString::fromUtf8(c.phone));
        EXPECT_EQ(menuItem(QStringLiteral("头像"))->findChild<NetworkImageWidget*>(QStringLiteral("menuPortrait")) !=
                      nullptr,
                  c.portrait);
        // The window is taken apart by hand for the next pass. The recorder is unregistered while
        // the frame still exists, frame is set to null so that nothing later uses the deleted
        // window, and the controller goes so that the old account cannot show through.
        OverlayPresenter::remove(&overlay);
        delete frame;
        frame = nullptr;
        Di::remove<UserCenterController>({}, true);
    }
}

TEST_F(UserCenterPageTest, ProfileChangeReloadsAndAFailedLoadKeepsTheAccount)
{
    openUserCenter(account());
    server.on("GET", user_paths::kAccountInfo, ScriptedAnswer::ok(account({{"name", "林晓晓"}, {"sex", 1}})));
    EventManager::post(UserInfoChangedEvent{});
    // Opening the centre gave the first refresh, so the one after the change brings the count to
    // two.
    ASSERT_TRUE(waitUntil([&] { return refreshCount == 2; }));
    waitForAnswers();
    EXPECT_EQ(SpUtil::getString(QStringLiteral("userName")), QStringLiteral("林晓晓"));
    EXPECT_EQ(detailOf(QStringLiteral("性别")), QStringLiteral("男"));

    server.on("GET", user_paths::kAccountInfo, ScriptedAnswer::envelope(500, nullptr, "账户服务繁忙"));
    EventManager::post(UserInfoChangedEvent{});
    ASSERT_TRUE(waitUntil([&] { return overlay.toasts.contains(QStringLiteral("账户服务繁忙")); }));
    // One request for the opening, one for the change and one for the load that failed; the
    // failure is not tried again.
    EXPECT_EQ(requestsTo(user_paths::kAccountInfo), 3u);
    // The account is still the one from the second load, and the menu goes on showing its values.
    EXPECT_EQ(Di::find<UserCenterController>()->currentAccount()->name, std::optional<std::string>("林晓晓"));
    EXPECT_EQ(detailOf(QStringLiteral("性别")), QStringLiteral("男"));
}

TEST_F(UserCenterPageTest, WorkBenchIsReplacedOnlyWhenAnotherEntryWasSelected)
{
    QList<QUrl> opened;
    // Records the address instead of starting a browser, and reports success. It refers to a local
    // list, so it must not stay in place after the test; TearDown puts the saved one back.
    BackStageService::launcher = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    openUserCenter(account());
    QWidget* first = rightPage();
    ASSERT_NE(qobject_cast<WorkBenchPage*>(first), nullptr);

    tap(menuItem(QStringLiteral("工作台")));
    // The entry is already selected, so the tap must leave the very same page in the pane.
    EXPECT_EQ(rightPage(), first);

    tap(menuItem(QStringLiteral("后台")));
    flushEvents();
    // This entry takes the selection but opens outside the program, so the pane keeps its page.
    EXPECT_EQ(rightPage(), first);
    ASSERT_EQ(opened.size(), 1);
    // The start page: the automatic-login route is cut off.
    EXPECT_EQ(opened.first().toString(), server.baseUrl() + QStringLiteral("admin/"));
    EXPECT_EQ(menuItem(QStringLiteral("后台"))->accessibleDescription(), QStringLiteral("selected"));

    tap(menuItem(QStringLiteral("工作台")));
    flushEvents();
    // Now the selection was elsewhere, so the same tap that did nothing before builds a new work
    // bench.
    EXPECT_NE(rightPage(), first);
    EXPECT_NE(qobject_cast<WorkBenchPage*>(rightPage()), nullptr);
    // One route means that the old page was replaced and not covered by the new one.
    EXPECT_EQ(Nav::byId(UserCenterPage::kNavigatorId)->routes().size(), 1);
}

TEST_F(UserCenterPageTest, EachProfileEntryReplacesThePaneWithItsPage)
{
    openUserCenter(account());
    // The pane starts with the work bench and ignores a tap on the selected entry, so that entry
    // comes last, when its tap really changes the page.
    const std::vector<std::pair<QString, const char*>> entries = {
        {QStringLiteral("头像"), "HeadPortraitPage"},       {QStringLiteral("生日"), "UserBirthdayPage"},
        {QStringLiteral("性别"), "UserGenderPage"},         {QStringLiteral("手机号"), "ModifyPhoneNumberStepOnePage"},
        {QStringLiteral("修改密码"), "ModifyPasswordPage"}, {QStringLiteral("工作台"), "WorkBenchPage"},
    };
    for (const auto& [label, pageClass] : entries) {
        SCOPED_TRACE(label.toStdString());
        tap(menuItem(label));
        flushEvents();
        ASSERT_NE(rightPage(), nullptr);
        // Comparing the class name through the meta object lets one table cover all the pages
        // without a cast for each type.
        EXPECT_STREQ(rightPage()->metaObject()->className(), pageClass);
        EXPECT_EQ(Nav::byId(UserCenterPage::kNavigatorId)->routes().size(), 1);
        EXPECT_EQ(menuItem(label)->accessibleDescription(), QStringLiteral("selected"));
    }
}

TEST_F(UserCenterPageTest, AnotherEntryClearsEveryPageOfThePane)
{
    openUserCenter(account());
    tap(menuItem(QStringLiteral("手机号")));
    flushEvents();
    // A page opened above the entry's page, as the phone change's second step is.
    QPointer<QWidget> above = new QLabel(QStringLiteral("second step"));
    (void)Nav::to(above, UserCenterPage::kNavigatorId);
    flushEvents();
    // Makes sure there are two pages to clear; with one, the check after the next tap would prove
    // nothing.
    ASSERT_EQ(Nav::byId(UserCenterPage::kNavigatorId)->routes().size(), 2);

    tap(menuItem(QStringLiteral("修改密码")));
    flushEvents();
    EXPECT_EQ(Nav::byId(UserCenterPage::kNavigatorId)->routes().size(), 1);
    EXPECT_STREQ(rightPage()->metaObject()->className(), "ModifyPasswordPage");
    // Deletions put off with deleteLater are delivered here, so the pointer tells whether the
    // upper page was really destroyed and not just taken out of sight.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(above.isNull());
}

// Among these cases https passes, plain http passes for the loopback host but not for the shop's,
// and other schemes and an empty address are refused.
TEST(BackStageServiceTest, OnlyWebAddressesReachTheBrowser)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://shop.example.cn/admin/", true}, {"http://127.0.0.1:8080/admin/", true},
        {"http://shop.example.cn/admin/", false}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},           {"", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(BackStageService::canLaunch(QUrl(QString::fromUtf8(address))), allowed) << address;
    // Pins the length of the fragment, so an edit that adds or loses a character is noticed.
    EXPECT_EQ(BackStageService::kAutoLoginFragment.size(), 20);
}

}  // namespace

namespace {

// Adds access to the confirmation dialog on top of the user centre's helpers.
class UserCenterUnbindTest : public UserCenterPageTest
{
protected:
    // The dialog is a route of the window's navigator, not of the pane's. Null when something else
    // is on top, so the same call serves to wait for the dialog to open and to close.
    QWidget* dialogButton(int index)
    {
        Route* top = frame->navigator()->topRoute();
        auto* alert = top ? qobject_cast<ShowAlertDialog*>(top->page()) : nullptr;
        return alert ? alert->findChild<QWidget*>(QStringLiteral("button%1").arg(index)) : nullptr;
    }
};

TEST_F(UserCenterUnbindTest, OnlyTheConfirmedDialogStartsTheLogOut)
{
    // Set before the centre opens, because the work bench asks the same path while loading; its
    // request and its message are cleared below so that the counts start from nothing.
    server.on("GET", "/api/es-server/handover/find", ScriptedAnswer::envelope(500, nullptr, "交班信息查询失败"));
    openUserCenter(account());
    server.clearRequests();
    // The work bench's own load failed the same way.
    overlay.toasts.clear();

    auto* unbind = find<QWidget>(QStringLiteral("unbindButton"));
    tap(unbind);
    waitUntil([&] { return dialogButton(0) != nullptr; });
    ASSERT_NE(dialogButton(0), nullptr);
    // The first button gives up: the dialog closes, and even after waiting for answers no request
    // may have been sent.
    tap(dialogButton(0));
    waitUntil([&] { return dialogButton(0) == nullptr; });
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(dialogButton(0), nullptr);

    tap(unbind);
    waitUntil([&] { return dialogButton(1) != nullptr; });
    // The second button confirms, and the log-out begins with its shift check, which fails here.
    tap(dialogButton(1));
    ASSERT_TRUE(waitUntil([&] { return overlay.toasts.contains(QStringLiteral("交班信息查询失败")); }));
    const auto check = requestTo("/api/es-server/handover/find");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->queryValue("shopId"), "88");
    EXPECT_EQ(check->queryValue("userId"), "501");
    // The failed check stops the run: the cashier stays logged in here.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_NE(frame->findChild<UserCenterPage*>(), nullptr);
}

}  // namespace

namespace {

// The cash-drawer entry opens the drawer through the printers linked to it and
// says so when there is none.
TEST_F(UserCenterPageTest, CashDrawerEntryOpensTheLinkedPrinterOrSaysWhatIsMissing)
{
    useFakeLibUsb();
    fakeusb_reset();
    // Without a stored printer configuration the first tap finds no printer at all.
    SpUtil::putString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), std::nullopt);
    openUserCenter(account());
    const QString drawer = QStringLiteral("弹钱箱");

    overlay.toasts.clear();
    tap(menuItem(drawer));
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("请先设置打印机")});
    EXPECT_EQ(menuItem(drawer)->accessibleDescription(), QStringLiteral("selected"));

    // A printer is there now but not linked to the drawer, so the message changes and nothing may
    // be sent to the device.
    const int device = plugTillPrinter(41, false);
    overlay.toasts.clear();
    tap(menuItem(drawer));
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("请在小票设置中关联钱箱")});
    EXPECT_TRUE(transfersTo(device).empty());

    // Takes the unlinked printer away, so that only the linked one can answer the next tap.
    fakeusb_reset();
    const int linked = plugTillPrinter(41, true);
    overlay.toasts.clear();
    tap(menuItem(drawer));
    // Waits for both transfers and for the device to be closed, since an open handle would mean
    // that the job is still running.
    ASSERT_TRUE(waitUntil([&] { return transfersTo(linked).size() == 2 && fakeusb_open_handles() == 0; }));
    // The second command contains a zero byte, so its length of 5 is given; read as a plain C
    // string it would end after two bytes. The order of the two transfers counts as well.
    EXPECT_EQ(transfersTo(linked),
              (std::vector<QByteArray>{QByteArray("\x1B\x40"), QByteArray("\x1B\x70\x00\x50\x50", 5)}));
    // Success is silent: a message appears only when something is missing.
    EXPECT_TRUE(overlay.toasts.isEmpty());
    // The right pane keeps the work bench.
    EXPECT_NE(qobject_cast<WorkBenchPage*>(rightPage()), nullptr);
}

}  // namespace
