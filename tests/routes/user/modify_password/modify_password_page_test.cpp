// The password change in the user centre's pane: the code request to the
// stored phone, the checks of the form in their order, the request body, and a
// success that empties the form and ends the count-down without touching the
// session.

#include "routes/user/user_security_fixture.h"

#include "routes/user/modify_password/modify_password_page.h"

using namespace security_paths;

namespace {

// Drives the password page inside the user centre with taps and typed text against a scripted
// server, and checks the requests, toasts, fields and caption that follow. The fixture scripts
// success for both requests, and a test that needs a refusal replaces that answer. The full path
// is to open the page, ask for a code, fill the three fields and submit. The count-down runs on a
// test clock that moves when a test advances it. Two parameterised suites cover input that is
// stopped before a request leaves.
const QString kCode = QStringLiteral("482913");
const QString kNewPassword = QStringLiteral("N3w-Secret!");

}  // namespace

class ModifyPasswordPageTest : public UserSecurityFixture
{
protected:
    void SetUp() override
    {
        UserSecurityFixture::SetUp();
        server.on("POST", kCaptcha, ScriptedAnswer::ok());
        // The answer's data has nothing the page needs; the change must count as a success without
        // reading it.
        server.on("POST", kResetPwd, ScriptedAnswer::ok(OJson{{"ignored", true}}));
    }

    void open()
    {
        openUserCentre([] { return new ModifyPasswordPage(); });
    }

    void fill(const QString& code, const QString& password, const QString& confirmation)
    {
        typeInto(QStringLiteral("modifyPasswordCodeField"), code);
        typeInto(QStringLiteral("modifyPasswordNewField"), password);
        typeInto(QStringLiteral("modifyPasswordConfirmField"), confirmation);
    }
};

TEST_F(ModifyPasswordPageTest, ChangesThePasswordAndKeepsTheSession)
{
    // Capturing starts before the page opens, so that the search for the code and password at the
    // end covers the whole flow.
    MLog::Capture log;
    open();
    ASSERT_NE(paneTop<ModifyPasswordPage>(), nullptr);
    auto* phone = find<QLabel>(QStringLiteral("modifyPasswordPhone"));
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->text(), QStringLiteral("138****0000"));
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));

    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    const RecordedRequest code = server.requests()[0];
    EXPECT_EQ(code.method + " " + code.path, "POST " + kCaptcha);
    // The label shows the phone masked, but the request has to carry the full stored number. The
    // values travel in the query and the body stays empty.
    EXPECT_EQ(code.query, (std::vector<std::pair<std::string, std::string>>{
                              {"mobile", kPhone}, {"type", "1"}, {"deviceModel", "PLUMEX"}}));
    EXPECT_EQ(code.body, "");
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("验证码发送成功")});
    EXPECT_EQ(codeCaption(), QStringLiteral("60秒后可重发"));
    // The longer caption is shown whole, on one line.
    auto* caption = find<CommonTextLabel>(QStringLiteral("verifyCodeCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->shownLines(caption->width()), QStringList{QStringLiteral("60秒后可重发")});
    // 5000 ms on the test clock take the caption from 60 to 55 seconds.
    clock.advance(5000);
    flushEvents();
    EXPECT_EQ(codeCaption(), QStringLiteral("55秒后可重发"));
    // A tap during the count-down asks for nothing.
    tapNamed(QStringLiteral("verifyCodeButton"));
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 1u);

    // Taken just before the change and compared with the file afterwards, so a rewritten session
    // value would show.
    const QByteArray sessionBefore = preferenceFile();
    fill(kCode, kNewPassword, kNewPassword);
    tapNamed(QStringLiteral("modifyPasswordSubmitButton"));
    ASSERT_TRUE(waitForRequests(2));
    const RecordedRequest change = server.requests()[1];
    EXPECT_EQ(change.method + " " + change.path, "POST " + kResetPwd);
    EXPECT_TRUE(change.query.empty());
    // The stored phone serves as the username; the confirmation is compared on the page and is not
    // sent.
    EXPECT_EQ(change.body, R"({"username":"13800000000","password":"N3w-Secret!","captcha":"482913"})");
    EXPECT_EQ(overlay.toasts.last(), QStringLiteral("密码修改成功"));
    EXPECT_FALSE(overlay.loading);

    // The form is empty and a new code can be asked for at once.
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordCodeField")), QString());
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordNewField")), QString());
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordConfirmField")), QString());
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));
    // The count-down stood at 55, so success has to cancel its timer as well as reset the caption.
    EXPECT_EQ(clock.pendingCount(), 0);
    tapNamed(QStringLiteral("verifyCodeButton"));
    EXPECT_TRUE(waitForRequests(3));

    // Same session, same page, same pane.
    EXPECT_EQ(preferenceFile(), sessionBefore);
    EXPECT_EQ(pane()->depth(), 1);
    EXPECT_NE(paneTop<ModifyPasswordPage>(), nullptr);
    EXPECT_EQ(frame->navigator()->depth(), 1);

    // Neither the code nor the password reached the log or the disk.
    EXPECT_FALSE(logged(log).isEmpty());
    EXPECT_FALSE(logged(log).contains(kCode));
    EXPECT_FALSE(logged(log).contains(kNewPassword));
    EXPECT_FALSE(preferenceFile().contains(kNewPassword.toUtf8()));
}

struct PasswordCheck
{
    const char* name;
    const char* code;
    const char* password;
    const char* confirmation;
    const char* toast;
};

class PasswordCheckTest : public ModifyPasswordPageTest, public ::testing::WithParamInterface<PasswordCheck>
{};

// The checks run in a fixed order: code present, password present, confirmation present, then both
// passwords equal. Exactly one toast is expected, so the first failed check must end the submit.
TEST_P(PasswordCheckTest, StopsAtTheFirstFailedCheck)
{
    const PasswordCheck& c = GetParam();
    open();
    fill(QString::fromUtf8(c.code), QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation));
    tapNamed(QStringLiteral("modifyPasswordSubmitButton"));
    waitForAnswers();
    EXPECT_EQ(overlay.toasts, QStringList{QString::fromUtf8(c.toast)});
    EXPECT_EQ(server.requestCount(), 0u);
    // The form stays as typed.
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordNewField")), QString::fromUtf8(c.password));
}

// AllEmpty fails three checks and reports the code, the first of them. DifferInCaseOnly shows that
// the comparison heeds case. The row names become part of the test names, where GoogleTest accepts
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Form, PasswordCheckTest,
    ::testing::Values(PasswordCheck{"AllEmpty", "", "", "", "验证码不能为空"},
                      PasswordCheck{"CodeEmpty", "", "abc123", "abc123", "验证码不能为空"},
                      PasswordCheck{"PasswordEmpty", "1234", "", "abc123", "新密码不能为空"},
                      PasswordCheck{"ConfirmationEmpty", "1234", "abc123", "", "确认密码不能为空"},
                      PasswordCheck{"Differ", "1234", "abc123", "abc124", "两次密码不一致"},
                      PasswordCheck{"DifferInCaseOnly", "1234", "Abc123", "abc123", "两次密码不一致"}),
    [](const ::testing::TestParamInfo<PasswordCheck>& info) { return std::string(info.param.name); });

struct StoredPhoneCheck
{
    const char* name;
    std::optional<QString> phone;
    const char* toast;
};

class StoredPhoneCheckTest : public ModifyPasswordPageTest, public ::testing::WithParamInterface<StoredPhoneCheck>
{};

TEST_P(StoredPhoneCheckTest, CodeIsAskedOnlyForAWellFormedStoredPhone)
{
    const StoredPhoneCheck& c = GetParam();
    // Stored before the page opens, so the page cannot have picked up the fixture's valid phone.
    SpUtil::putString(QStringLiteral("userPhone"), c.phone);
    open();
    tapNamed(QStringLiteral("verifyCodeButton"));
    waitForAnswers();
    EXPECT_EQ(overlay.toasts, QStringList{QString::fromUtf8(c.toast)});
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));
}

// 1380000 has seven digits; 23800000000 has the full eleven but starts with 2, so the right length
// alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Phone, StoredPhoneCheckTest,
    ::testing::Values(StoredPhoneCheck{"Missing", std::nullopt, "手机号码不能为空"},
                      StoredPhoneCheck{"Empty", QString(), "手机号码不能为空"},
                      StoredPhoneCheck{"TooShort", QStringLiteral("1380000"), "手机号码格式不正确"},
                      StoredPhoneCheck{"NotAMobile", QStringLiteral("23800000000"), "手机号码格式不正确"}),
    [](const ::testing::TestParamInfo<StoredPhoneCheck>& info) { return std::string(info.param.name); });

TEST_F(ModifyPasswordPageTest, RefusedChangeKeepsTheFormAndTheCountDown)
{
    // Replaces the success scripted in SetUp; the toast then shows the message from the server's
    // answer.
    server.on("POST", kResetPwd, failure(1102, "验证码错误"));
    open();
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    fill(kCode, kNewPassword, kNewPassword);
    tapNamed(QStringLiteral("modifyPasswordSubmitButton"));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(overlay.toasts.last(), QStringLiteral("验证码错误"));
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordCodeField")), kCode);
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordNewField")), kNewPassword);
    // The clock has not been advanced, so the caption still reads 60; a successful change would
    // have put the first caption back.
    EXPECT_EQ(codeCaption(), QStringLiteral("60秒后可重发"));
}

// The count-down depends on a successful answer, not on the tap, so a refusal leaves the button
// ready for another try.
TEST_F(ModifyPasswordPageTest, AFailedCodeRequestStartsNoCountDown)
{
    server.on("POST", kCaptcha, failure(1101, "发送太频繁"));
    open();
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("发送太频繁")});
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));
}

TEST_F(ModifyPasswordPageTest, LeavingThePageStopsItsCountDown)
{
    open();
    tapNamed(QStringLiteral("verifyCodeButton"));
    ASSERT_TRUE(waitForRequests(1));
    // Typed so that the empty field at the end shows a fresh page, not the old one brought back.
    typeInto(QStringLiteral("modifyPasswordCodeField"), kCode);
    EXPECT_GT(clock.pendingCount(), 0);

    // The user centre picks another entry, then the password entry again.
    (void)pane()->pushReplacement(new QLabel(QStringLiteral("work bench")));
    flushEvents();
    // Leaving the page has to cancel its timer, or the clock would still hold it.
    EXPECT_EQ(clock.pendingCount(), 0);
    (void)pane()->pushReplacement(new ModifyPasswordPage());
    flushEvents();
    EXPECT_EQ(codeCaption(), QStringLiteral("获取验证码"));
    EXPECT_EQ(fieldText(QStringLiteral("modifyPasswordCodeField")), QString());
}
