// The phone-number change in the user centre's pane: step one proves the
// stored phone, step two renames the account, and a changed number ends the
// session through the shared log-out without unbinding the station.

#include "routes/user/user_security_fixture.h"

#include "eventbus/event_bus_bean.h"
#include "routes/user/controller/user_center_controller.h"
#include "routes/user/modify_phone/modify_phone_number_step_one_page.h"
#include "routes/user/modify_phone/modify_phone_number_step_two_page.h"

using namespace security_paths;

namespace {

// The two codes differ, so a request that carries the other step's code fails its query
// comparison.
const QString kFirstCode = QStringLiteral("731904");
const QString kSecondCode = QStringLiteral("590286");
using Query = std::vector<std::pair<std::string, std::string>>;

}  // namespace

class ModifyPhoneNumberTest : public UserSecurityFixture
{
protected:
    // The base fixture comes first, then the answers that let the whole change succeed. A test
    // that needs a refusal scripts the same path again after this.
    void SetUp() override
    {
        UserSecurityFixture::SetUp();
        server.on("POST", kCaptcha, ScriptedAnswer::ok());
        server.on("POST", kVerifyCaptcha, ScriptedAnswer::ok());
        server.on("POST", kUpdateUserName, ScriptedAnswer::ok());
        serveLogout();
    }

    // The user centre's account, as its first load left it.
    void registerAccount(const std::optional<std::string>& username)
    {
        // The page reads the shown phone from this controller, so a test that wants one registers
        // the account before it opens step one.
        auto* userCenter = Di::put(new UserCenterController(), true);
        AccountInfoModel account;
        account.id = kUserId;
        account.username = username;
        userCenter->accountInfo = account;
    }

    void openStepOne()
    {
        openUserCentre([] { return new ModifyPhoneNumberStepOnePage(); });
    }

    // Step one with its first code accepted: step two on top.
    void reachStepTwo()
    {
        // No code is asked for here. A test that hasn't tapped the code button finds the check as
        // request 1, one that has finds it as request 2.
        typeInto(QStringLiteral("phoneStepOneCodeField"), kFirstCode);
        tapNamed(QStringLiteral("phoneStepOneNextButton"));
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller runs
        // on with step one still on top.
        ASSERT_TRUE(waitUntil([&] { return paneTop<ModifyPhoneNumberStepTwoPage>() != nullptr; }));
        flushEvents();
    }

    QString shownPhone() const
    {
        auto* label = find<QLabel>(QStringLiteral("currentPhoneText"));
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::vector<RecordedRequest> requestsFrom(size_t first) const
    {
        const auto all = server.requests();
        // The clamp keeps the start inside the list: with 7 requests recorded, first = 3 gives the
        // last 4, and a first beyond the end gives an empty list.
        return std::vector<RecordedRequest>(all.begin() + long(std::min(first, all.size())), all.end());
    }
};

TEST_F(ModifyPhoneNumberTest, NewNumberEndsTheSessionWithoutUnbinding)
{
    // Capturing starts before the account and the page exist, so the log searched at the end
    // covers both steps.
    MLog::Capture log;
    registerAccount(std::string(kPhone));
    parkOrderOf(kUserId);
    // A second user's parked order shows later that the log-out removes by user and doesn't empty
    // the whole store.
    parkOrderOf(2002);
    int changedEvents = 0;
    EventSubscription changed =
        EventManager::on<UserInfoChangedEvent>([&](const UserInfoChangedEvent&) { ++changedEvents; });
    openStepOne();
    ASSERT_NE(paneTop<ModifyPhoneNumberStepOnePage>(), nullptr);
    // The label keeps the first three and the last four digits, while the code request below
    // carries the number in full.
    EXPECT_EQ(shownPhone(), QStringLiteral("138****0000"));
    // The first page of the pane: no back control.
    EXPECT_EQ(find(QStringLiteral("backRow")), nullptr);

    // Step one: the code goes to the stored phone, as a phone change (-1).
    tapNamed(QStringLiteral("verifyCodeButton"));
    // The wait has to come before requests()[0], as indexing an empty list is undefined.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requests()[0].path, kCaptcha);
    EXPECT_EQ(server.requests()[0].query, (Query{{"mobile", kPhone}, {"type", "-1"}, {"deviceModel", "PLUMEX"}}));
    // The manual clock hasn't moved since the tap, so the caption stands at the full 60 seconds.
    EXPECT_EQ(codeCaption(), QStringLiteral("60秒后可重发"));

    // The code checked, step two opens over step one; its count-down ended.
    reachStepTwo();
    // Request 0 asked for the code, so the check is request 1. It has been recorded by now,
    // because step two opened on its answer.
    const RecordedRequest check = server.requests()[1];
    EXPECT_EQ(check.method + " " + check.path, "POST " + kVerifyCaptcha);
    EXPECT_EQ(check.query, (Query{{"mobile", kPhone}, {"captcha", kFirstCode.toStdString()}}));
    EXPECT_EQ(check.body, "");
    // Step one stays under step two in the pane, which is what lets the back control return to it.
    EXPECT_EQ(pane()->depth(), 2);
    // A count-down still running under step two would leave a timer pending on the clock.
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_NE(find(QStringLiteral("backRow")), nullptr);
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));

    // Step two: a number of five digits goes as typed.
    typeInto(QStringLiteral("phoneStepTwoPhoneField"), QStringLiteral("13912"));
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(3));
    // Five digits reach the back end unchanged, so this step applies no length rule before it asks
    // for a code.
    EXPECT_EQ(server.requests()[2].query, (Query{{"mobile", "13912"}, {"type", "-1"}, {"deviceModel", "PLUMEX"}}));
    typeInto(QStringLiteral("phoneStepTwoCodeField"), kSecondCode);
    tapNamed(QStringLiteral("phoneStepTwoSubmitButton"));

    // The rename, then the log-out: shift check, shift close, log-out; no unbind.
    ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }));
    // Requests that come late are let in before the list is taken, so an extra one would show up
    // in the comparison.
    waitForAnswers();
    // Requests 0 to 2 are the code, its check and the second code, so the list from 3 starts with
    // the rename.
    const auto after = requestsFrom(3);
    std::vector<std::string> paths;
    for (const auto& request : after) paths.push_back(request.method + " " + request.path);
    // Comparing the whole list fixes the order as well as the members: the rename must succeed
    // before the first log-out request goes out.
    EXPECT_EQ(paths, (std::vector<std::string>{"POST " + kUpdateUserName, "GET " + kHandoverFind,
                                               "PATCH " + kHandoverUpdate, "POST " + kLogout}));
    // The comparison above doesn't stop the test, so after[0] needs its own guard against an empty
    // list.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].query, (Query{{"newUserName", "13912"}, {"captcha", kSecondCode.toStdString()}}));
    EXPECT_EQ(after[0].body, "");
    EXPECT_EQ(changedEvents, 1);
    EXPECT_TRUE(overlay.toasts.contains(QStringLiteral("手机号修改成功")));
    EXPECT_FALSE(overlay.loading);

    // The session is over, the user's parked orders are gone, the station keeps its binding.
    const OJson prefs = preferences();
    EXPECT_EQ(prefs["isLogin"], false);
    EXPECT_FALSE(prefs.contains("userId"));
    EXPECT_EQ(parkedOrdersOf(kUserId), 0u);
    EXPECT_EQ(parkedOrdersOf(2002), 1u);
    // This counts over the whole test, while the list above starts at the fourth request.
    EXPECT_EQ(requestsTo(kUnbind), 0u);
    EXPECT_EQ(pane(), nullptr) << "the user centre's stack went with its page";

    // The codes travelled only in their requests.
    EXPECT_FALSE(logged(log).isEmpty());
    EXPECT_FALSE(logged(log).contains(kFirstCode));
    EXPECT_FALSE(logged(log).contains(kSecondCode));
    EXPECT_FALSE(preferenceFile().contains(kSecondCode.toUtf8()));
}

TEST_F(ModifyPhoneNumberTest, RejectedFirstCodeKeepsStepOneAndItsCountDown)
{
    // This takes the place of the success that SetUp scripted for the same path.
    server.on("POST", kVerifyCaptcha, failure(1102, "验证码错误"));
    registerAccount(std::string(kPhone));
    openStepOne();
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    // Three seconds pass before the code is sent, so the caption should read 60 - 3 = 57 after the
    // refusal.
    clock.advance(3000);
    typeInto(QStringLiteral("phoneStepOneCodeField"), kFirstCode);
    tapNamed(QStringLiteral("phoneStepOneNextButton"));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(overlay.toasts.last(), QStringLiteral("验证码错误"));
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(pane()->depth(), 1);
    EXPECT_EQ(fieldText(QStringLiteral("phoneStepOneCodeField")), kFirstCode);
    // The count-down runs on.
    EXPECT_EQ(codeCaption(), QStringLiteral("57秒后可重发"));
    // One more second must bring 56. A caption merely left standing at 57 would fail here.
    clock.advance(1000);
    flushEvents();
    EXPECT_EQ(codeCaption(), QStringLiteral("56秒后可重发"));
}

TEST_F(ModifyPhoneNumberTest, BackFromStepTwoReturnsNothing)
{
    registerAccount(std::string(kPhone));
    openStepOne();
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    reachStepTwo();
    // The count is taken once step two is open, so whatever is added later comes from going back.
    const size_t before = server.requestCount();

    tapNamed(QStringLiteral("backRow"));
    ASSERT_TRUE(waitUntil([&] { return pane()->depth() == 1; }));
    waitForAnswers();
    EXPECT_NE(paneTop<ModifyPhoneNumberStepOnePage>(), nullptr);
    // The count-down from the first tap ended when step two opened, so the button offers a new
    // code at once instead of resuming.
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));
    EXPECT_EQ(shownPhone(), QStringLiteral("138****0000"));
    EXPECT_EQ(fieldText(QStringLiteral("phoneStepOneCodeField")), kFirstCode);
    EXPECT_EQ(server.requestCount(), before);
    // The back control took a page off the pane's stack only; the window's own stack keeps its one
    // page.
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_EQ(preferences()["isLogin"], true);
}

TEST_F(ModifyPhoneNumberTest, RefusedRenameKeepsStepTwo)
{
    // The refusal is scripted before the page opens and replaces the success from SetUp.
    server.on("POST", kUpdateUserName, failure(1105, "该手机号已注册"));
    registerAccount(std::string(kPhone));
    openStepOne();
    reachStepTwo();
    typeInto(QStringLiteral("phoneStepTwoPhoneField"), QStringLiteral("13912345678"));
    typeInto(QStringLiteral("phoneStepTwoCodeField"), kSecondCode);
    tapNamed(QStringLiteral("phoneStepTwoSubmitButton"));
    // No code was asked for in either step, so the check is the first request and the refused
    // rename the second.
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(overlay.toasts.last(), QStringLiteral("该手机号已注册"));
    EXPECT_NE(paneTop<ModifyPhoneNumberStepTwoPage>(), nullptr);
    // The shift check is the first request of the log-out, so its absence shows that the log-out
    // never began.
    EXPECT_EQ(requestsTo(kHandoverFind), 0u);
    EXPECT_EQ(preferences()["isLogin"], true);
}

// One row of the form check: what is typed into the two fields and the single toast it must bring.
// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct StepTwoCheck
{
    const char* name;
    const char* phone;
    const char* code;
    const char* toast;
};

// Taking the parameter interface beside the fixture is what lets TEST_P use reachStepTwo and the
// scripted server with each row.
class StepTwoCheckTest : public ModifyPhoneNumberTest, public ::testing::WithParamInterface<StepTwoCheck>
{};

TEST_P(StepTwoCheckTest, StopsAtTheFirstFailedCheck)
{
    const StepTwoCheck& c = GetParam();
    registerAccount(std::string(kPhone));
    openStepOne();
    reachStepTwo();
    const size_t before = server.requestCount();
    typeInto(QStringLiteral("phoneStepTwoPhoneField"), QString::fromUtf8(c.phone));
    typeInto(QStringLiteral("phoneStepTwoCodeField"), QString::fromUtf8(c.code));
    // Toasts from the way to step two are dropped, so the comparison below sees only what the
    // submit brought.
    overlay.toasts.clear();
    tapNamed(QStringLiteral("phoneStepTwoSubmitButton"));
    waitForAnswers();
    // The list must match exactly. With both fields empty only the phone's message appears, so the
    // phone is checked first and the code's check isn't reached.
    EXPECT_EQ(overlay.toasts, QStringList{QString::fromUtf8(c.toast)});
    EXPECT_EQ(server.requestCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Form, StepTwoCheckTest,
                         ::testing::Values(StepTwoCheck{"BothEmpty", "", "", "手机号不能为空"},
                                           StepTwoCheck{"PhoneEmpty", "", "1234", "手机号不能为空"},
                                           StepTwoCheck{"CodeEmpty", "13912345678", "", "验证码不能为空"}),
                         [](const ::testing::TestParamInfo<StepTwoCheck>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ModifyPhoneNumberTest, EmptyChecksOfBothStepsSendNothing)
{
    registerAccount(std::string(kPhone));
    openStepOne();
    tapNamed(QStringLiteral("phoneStepOneNextButton"));
    waitForAnswers();
    // One toast and no page change: the empty code is caught before the check is sent, and the
    // same page then accepts a typed code.
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("验证码不能为空")});
    reachStepTwo();
    overlay.toasts.clear();
    const size_t before = server.requestCount();
    tapNamed(QStringLiteral("verifyCodeButton"));
    waitForAnswers();
    // Asking for a code without a number has its own wording, different from the toast the submit
    // shows for an empty phone.
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("手机号码不能为空")});
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(ModifyPhoneNumberTest, WithoutAnAccountStepOneShowsNoPhoneButAsksTheStoredOne)
{
    // No controller is registered here, unlike in the other tests of this fixture.
    openStepOne();
    EXPECT_EQ(shownPhone(), QString());
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    // The number in the request therefore can't come from the user centre's account; it is the one
    // the session stored.
    EXPECT_EQ(server.requests()[0].queryValue("mobile"), kPhone);
}
