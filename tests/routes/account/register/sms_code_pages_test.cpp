// Registration and password reset against the scripted back end, opened from
// the login page: the request bodies and the code request as sent, the form
// checks in their order, the resend count-down with time moved by hand, and
// what closing a page does to it.

#include "routes/account/login_fixture.h"

#include "app_window.h"
#include "framework/clock.h"
#include "routes/account/agreement/user_agreement_page.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "widgets/common_text.h"

namespace {

// Drives registration and password reset through the same helpers, with a Screen value telling
// them what to open, which fields to fill and where the form goes. SetUp() installs the hand-moved
// clock, wires the login page and has code requests succeed, and a test then scripts the answer to
// the submission itself. Typed input leads either to a toast from the form's own checks or to a
// request whose answer brings the toast, so the tests read overlay.toasts together with the
// server's record. Tests that cover both screens call TearDown() and SetUp() between them to start
// the second one afresh.
const std::string kCaptcha = "/api/captcha";
const std::string kRegister = "/api/register";
const std::string kReset = "/api/resetPwd";

const QString kPhoneOk = QStringLiteral("13912345678");

// One of the two screens: where it opens from and what its parts are called.
struct Screen
{
    const char* name;
    const char* opener;  // the login page's button
    QString prefix;      // of the field names
    // Sent as the "type" parameter of the code request, 0 from registration and 1 from reset.
    int codeType;
    std::string path;
    // Middle parts of the object names: "register" + "Phone" + "Field" gives registerPhoneField.
    // Values are matched to them by position.
    QStringList fields;  // in the order of their checks
};

const Screen kRegisterScreen{"register",
                             "registerButton",
                             QStringLiteral("register"),
                             0,
                             kRegister,
                             {QStringLiteral("Phone"), QStringLiteral("Code"), QStringLiteral("Name"),
                              QStringLiteral("Password"), QStringLiteral("Confirm")}};
// One field fewer than registration, since reset asks for no name. Rows for this screen therefore
// hold four values, not five.
const Screen kResetScreen{
    "reset",
    "forgetPasswordButton",
    QStringLiteral("forget"),
    1,
    kReset,
    {QStringLiteral("Phone"), QStringLiteral("Code"), QStringLiteral("Password"), QStringLiteral("Confirm")}};

// Each row: the inputs (in the order of the screen's fields) and the one toast
// the submission shows; an empty toast means the form was sent.
struct CheckCase
{
    const char* name;
    QStringList values;
    QString toast;
};

}  // namespace

// Holds what both screens share: the clock, the wiring and the typing and waiting helpers.
class SmsCodePagesTest : public AccountFixture
{
protected:
    // The App object lives only until the end of this method, but the wiring it makes stays and
    // the tests tap the buttons later.
    void SetUp() override
    {
        AccountFixture::SetUp();
        // Installed before a page opens, so each count-down started later runs on this clock and
        // not on real time.
        Clock::install(&clock);
        // The program's own wiring, as the start sets it up.
        const App app;
        // A test that runs both screens sets up afresh between them.
        server.clearRequests();
        // The usual answer to a code request. A test that needs a refusal sets its own after this.
        server.on("POST", kCaptcha, ScriptedAnswer::ok());
    }
    void TearDown() override
    {
        // The fixture goes first, while the manual clock is still installed, so a count-down ended
        // by the closing window still meets the clock it was started on.
        AccountFixture::TearDown();
        Clock::install(nullptr);
    }

    // Starts from the login page and goes through its button, so the wiring is tested along with
    // the page. The phone field, which both screens have, is the sign that the page is there.
    void open(const Screen& screen)
    {
        openLoginPage();
        tap(find(QString::fromLatin1(screen.opener)));
        ASSERT_TRUE(waitUntil([&] { return find(screen.prefix + QStringLiteral("PhoneField")) != nullptr; }))
            << screen.name;
        // The loading overlay is shown only once the first frame is drawn.
        flushEvents();
    }
    // Types as a keyboard does, one key event per character (any script).
    void type(const QString& fieldName, const QString& text)
    {
        // Clears the field first, because the key events below add to what is there. With an empty
        // text this is all that happens.
        typeInto(fieldName, QString());
        auto* field = find<CommonEditTextWidget>(fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString();
        for (const QChar c : text) {
            // The key code is 0 and only the event's text counts, which is how Chinese characters
            // get in. The loop goes by UTF-16 unit, so a character made of two units would arrive
            // as two events.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field->editor(), &press);
        }
    }
    void fill(const Screen& screen, const QStringList& values)
    {
        // The values may be fewer than the screen's fields but never more, as the index is used on
        // both lists.
        for (int i = 0; i < values.size(); ++i)
            type(screen.prefix + screen.fields[i] + QStringLiteral("Field"), values[i]);
    }
    void confirm(const Screen& screen) { tap(find(screen.prefix + QStringLiteral("ConfirmButton"))); }

    QString caption() const
    {
        auto* label = find<CommonTextLabel>(QStringLiteral("verifyCodeCaption"));
        // A missing label gives an empty text, which then fails the comparison in the test instead
        // of crashing.
        return label ? label->text() : QString();
    }
    // Taps the get-code button and waits until the answer was handled.
    void askForCode(size_t expectedRequests)
    {
        // An old toast would end the wait below before the new answer came.
        overlay.toasts.clear();
        tap(find(QStringLiteral("verifyCodeButton")));
        // Request and toast are both awaited, because the request is recorded before its answer
        // reaches the page.
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kCaptcha) == expectedRequests && !overlay.toasts.isEmpty(); }))
            << requestsTo(kCaptcha) << " " << overlay.toasts.join(QLatin1Char('|')).toStdString();
        waitForAnswers();
    }
    bool onLoginPage() const { return qobject_cast<LoginPage*>(topPage()) != nullptr; }

    // The page is opened once and all rows are typed into the same form. It must therefore stay
    // open after a row that is sent, which is why the callers script a refusal for the submission.
    void runChecks(const Screen& screen, const std::vector<CheckCase>& cases)
    {
        open(screen);
        for (const CheckCase& c : cases) {
            server.clearRequests();
            overlay.toasts.clear();
            fill(screen, c.values);
            confirm(screen);
            // The row passed the form's checks, so the toast awaited here is the message of the
            // server's scripted refusal.
            if (c.toast.isEmpty()) {
                ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); })) << c.name;
                EXPECT_EQ(requestsTo(screen.path), 1u) << c.name;
            } else {
                // Gives a request sent by mistake the time to arrive before the count is checked.
                waitForAnswers();
                // The whole list is compared: a second toast would mean that the checks went on
                // after the first failure.
                EXPECT_EQ(overlay.toasts, QStringList{c.toast}) << c.name;
                EXPECT_EQ(server.requestCount(), 0u) << c.name;
            }
        }
    }

    ManualClock clock;
};

// The login page's two buttons open their own pages.
TEST_F(SmsCodePagesTest, TheLoginPageOpensBothPages)
{
    // Climbs from the phone field through its parents to the first page of either class. The
    // result is null if there is no such field or no such page above it.
    const auto pageOf = [this](const Screen& screen) {
        QObject* owner = find(screen.prefix + QStringLiteral("PhoneField"));
        while (owner && !qobject_cast<RegisterPage*>(owner) && !qobject_cast<ForgetPasswordPage*>(owner))
            owner = owner->parent();
        return owner;
    };
    open(kRegisterScreen);
    EXPECT_NE(qobject_cast<RegisterPage*>(pageOf(kRegisterScreen)), nullptr);
    // The prefixes differ, so this lookup cannot pick up a field of the registration page.
    open(kResetScreen);
    EXPECT_NE(qobject_cast<ForgetPasswordPage*>(pageOf(kResetScreen)), nullptr);
}

TEST_F(SmsCodePagesTest, RegistrationSendsTheFormAsTypedAndClosesOnSuccess)
{
    // Set up before the page opens, so the search at the end covers what is logged during the
    // whole run.
    MLog::Capture log;
    server.on("POST", kRegister, ScriptedAnswer::ok());
    open(kRegisterScreen);
    EXPECT_EQ(find<QLabel>(QStringLiteral("titleText"))->text(), QStringLiteral("霁澜收银"));
    // Nothing is trimmed: the spaces travel as typed.
    const QString code = QStringLiteral(" 8421 ");
    const QString password = QStringLiteral("Pw 9!x ");
    fill(kRegisterScreen, {kPhoneOk, code, QStringLiteral(" 林晓"), password, password});
    confirm(kRegisterScreen);
    ASSERT_TRUE(waitUntil([&] { return onLoginPage(); }));

    // The exact list shows that the form went out once and that no code request came with it.
    ASSERT_EQ(requestPaths(), std::vector<std::string>{"POST " + kRegister});
    const RecordedRequest sent = server.lastRequest();
    // Five fields were filled but four values are expected: the confirmation is compared on the
    // page and not sent. The leading space of the name and the spaces around the code are part of
    // the expected body.
    EXPECT_EQ(sent.jsonBody().dump(), OJson({{"username", kPhoneOk.toStdString()},
                                             {"password", password.toStdString()},
                                             {"captcha", code.toStdString()},
                                             {"name", " 林晓"}})
                                          .dump());
    // The phone number, code and password travel in the body alone, so none of them becomes part
    // of the address.
    EXPECT_TRUE(sent.query.empty());
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("注册成功")});
    EXPECT_FALSE(overlay.loading);
    // The login page is as it was left.
    EXPECT_TRUE(find<CommonEditTextWidget>(QStringLiteral("loginPhoneField"))->editor()->text().isEmpty());

    const QString logged = log.lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(logged.contains(password));
    // Searched without its spaces, so a trimmed copy of the code in the log would be found too.
    EXPECT_FALSE(logged.contains(QStringLiteral("8421")));
}

TEST_F(SmsCodePagesTest, ResetSendsTheFormAsTypedAndClosesOnSuccess)
{
    MLog::Capture log;
    server.on("POST", kReset, ScriptedAnswer::ok());
    open(kResetScreen);
    EXPECT_EQ(find<QLabel>(QStringLiteral("titleText"))->text(), QStringLiteral("霁澜收银"));
    // Both password values must be equal, or the form would stop at its own check and send
    // nothing.
    fill(kResetScreen, {kPhoneOk, QStringLiteral("5531"), QStringLiteral("n3w-Pass"), QStringLiteral("n3w-Pass")});
    confirm(kResetScreen);
    ASSERT_TRUE(waitUntil([&] { return onLoginPage(); }));

    ASSERT_EQ(requestPaths(), std::vector<std::string>{"POST " + kReset});
    // Just three values, as this screen has no name and keeps the confirmation to itself.
    EXPECT_EQ(server.lastRequest().jsonBody().dump(),
              OJson({{"username", kPhoneOk.toStdString()}, {"password", "n3w-Pass"}, {"captcha", "5531"}}).dump());
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("密码重置成功")});
    const QString logged = log.lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(logged.contains(QStringLiteral("n3w-Pass")));
    EXPECT_FALSE(logged.contains(QStringLiteral("5531")));
}

TEST_F(SmsCodePagesTest, RefusedSubmissionShowsTheMessageAndKeepsTheForm)
{
    for (const Screen* screen : {&kRegisterScreen, &kResetScreen}) {
        server.clearRequests();
        overlay.toasts.clear();
        // The request itself succeeds and the refusal is inside the envelope. The page is expected
        // to show the envelope's message word for word.
        server.on("POST", screen->path, ScriptedAnswer::envelope(40021, nullptr, "验证码已过期"));
        open(*screen);
        // The remaining fields all get one value, which makes password and confirmation agree.
        // Registration needs three more values, reset two.
        QStringList values{kPhoneOk, QStringLiteral("1111")};
        while (values.size() < screen->fields.size()) values << QStringLiteral("secret-1");
        fill(*screen, values);
        confirm(*screen);
        ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); })) << screen->name;
        waitForAnswers();
        EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("验证码已过期")}) << screen->name;
        EXPECT_FALSE(overlay.loading);
        // Success closes the page, so still not being on the login page is what tells a refusal
        // apart.
        EXPECT_FALSE(onLoginPage()) << screen->name;
        for (int i = 0; i < values.size(); ++i) {
            auto* field = find<CommonEditTextWidget>(screen->prefix + screen->fields[i] + QStringLiteral("Field"));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->editor()->text(), values[i]) << screen->name << " " << i;
        }
        EXPECT_EQ(requestsTo(screen->path), 1u);
        // Run by hand to give the second screen a fresh start. The framework calls TearDown() once
        // more at the end, and the last SetUp() here is its counterpart.
        TearDown();
        SetUp();
    }
}

TEST_F(SmsCodePagesTest, RegistrationChecksStopAtTheFirstFailure)
{
    // Answers the one row that passes with a refusal, so the form stays open and "sent" is the
    // toast that ends the wait.
    server.on("POST", kRegister, ScriptedAnswer::envelope(1, nullptr, "sent"));
    // A row breaks one check and keeps the earlier ones satisfied, so its toast tells which check
    // stopped the form. In "code empty" everything after the phone is empty, and yet only the
    // message for the code may show. The phone has to be eleven digits with nothing around them:
    // 12912345678 fails on its second digit, 13012345678 passes.
    const std::vector<CheckCase> cases{
        {"all empty", {"", "", "", "", ""}, QStringLiteral("手机号码不能为空")},
        {"phone empty, rest filled", {"", "1", "n", "p", "p"}, QStringLiteral("手机号码不能为空")},
        {"1 then 2", {"12912345678", "1", "n", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"ten digits", {"1391234567", "1", "n", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"twelve digits", {"139123456789", "1", "n", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"space before", {" 13912345678", "1", "n", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"space after", {"13912345678 ", "1", "n", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"code empty", {"13912345678", "", "", "", ""}, QStringLiteral("验证码不能为空")},
        {"name empty", {"13312345678", "1", "", "p", "p"}, QStringLiteral("真实姓名不能为空")},
        {"password empty", {"19912345678", "1", "n", "", "p"}, QStringLiteral("密码不能为空")},
        {"confirmation empty", {"14912345678", "1", "n", "p", ""}, QStringLiteral("确认密码不能为空")},
        {"trailing space differs", {"13912345678", "1", "n", "pass", "pass "}, QStringLiteral("两次密码不一致")},
        {"case differs", {"13912345678", "1", "n", "Pass", "pass"}, QStringLiteral("两次密码不一致")},
        {"1 then 3 passes", {"13012345678", "1", "n", "p", "p"}, QString()},
    };
    runChecks(kRegisterScreen, cases);
}

TEST_F(SmsCodePagesTest, ResetChecksStopAtTheFirstFailure)
{
    server.on("POST", kReset, ScriptedAnswer::envelope(1, nullptr, "sent"));
    // The order is the same without the name, but an empty password has a wording of its own here.
    // In "new password empty" both passwords are empty and therefore equal, so the check for
    // emptiness has to come before the comparison.
    const std::vector<CheckCase> cases{
        {"all empty", {"", "", "", ""}, QStringLiteral("手机号码不能为空")},
        {"1 then 2", {"12912345678", "1", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"space after", {"13912345678 ", "1", "p", "p"}, QStringLiteral("手机号码格式不正确")},
        {"code empty", {"13912345678", "", "p", "p"}, QStringLiteral("验证码不能为空")},
        {"new password empty", {"13912345678", "1", "", ""}, QStringLiteral("新密码不能为空")},
        {"confirmation empty", {"13912345678", "1", "p", ""}, QStringLiteral("确认密码不能为空")},
        {"differ", {"13912345678", "1", "p1", "p2"}, QStringLiteral("两次密码不一致")},
        {"passes", {"18812345678", "1", "p", "p"}, QString()},
    };
    runChecks(kResetScreen, cases);
}

TEST_F(SmsCodePagesTest, CodeRequestTestsThePhoneFirst)
{
    for (const Screen* screen : {&kRegisterScreen, &kResetScreen}) {
        open(*screen);
        // Uses the same two messages as the submission, but through the get-code button and with
        // the other fields left empty.
        for (const auto& [phone, toast] : std::vector<std::pair<QString, QString>>{
                 {QString(), QStringLiteral("手机号码不能为空")},
                 {QStringLiteral("1391234567"), QStringLiteral("手机号码格式不正确")},
                 {QStringLiteral("13912345678 "), QStringLiteral("手机号码格式不正确")}}) {
            overlay.toasts.clear();
            type(screen->prefix + QStringLiteral("PhoneField"), phone);
            tap(find(QStringLiteral("verifyCodeButton")));
            // Waits on real answers and not on the manual clock, so a request sent too early would
            // be seen by the count after the loop.
            waitForAnswers();
            EXPECT_EQ(overlay.toasts, QStringList{toast}) << screen->name << " " << phone.toStdString();
        }
        EXPECT_EQ(server.requestCount(), 0u) << screen->name;
        // The unchanged caption shows that a refused phone number starts no count-down.
        EXPECT_EQ(caption(), QStringLiteral("获取验证码"));
        TearDown();
        SetUp();
    }
}

TEST_F(SmsCodePagesTest, CodeRequestAndCountDownOnBothScreens)
{
    for (const Screen* screen : {&kRegisterScreen, &kResetScreen}) {
        open(*screen);
        ASSERT_EQ(caption(), QStringLiteral("获取验证码"));
        type(screen->prefix + QStringLiteral("PhoneField"), kPhoneOk);
        // Returns once the success toast is there, so the count-down has just begun and no time
        // has passed on the manual clock.
        askForCode(1);
        const RecordedRequest sent = server.lastRequest();
        EXPECT_EQ(sent.method, "POST");
        // The parameters are compared as a list of pairs, so their order counts as well as their
        // values.
        EXPECT_EQ(sent.query,
                  (std::vector<std::pair<std::string, std::string>>{{"mobile", kPhoneOk.toStdString()},
                                                                    {"type", std::to_string(screen->codeType)},
                                                                    {"deviceModel", "PLUMEX"}}))
            << screen->name;
        // The counterpart of the submission: here the query carries everything and the body
        // nothing.
        EXPECT_TRUE(sent.body.empty());
        EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("验证码发送成功")});
        EXPECT_FALSE(overlay.loading);
        // Shown at once with the full 60, before the first second has passed.
        EXPECT_EQ(caption(), QStringLiteral("60秒后可重发"));

        // Ten seconds on, a tap does nothing.
        clock.advance(10'000);
        flushEvents();
        // 10 000 ms are ten ticks, and 60 - 10 leaves 50.
        EXPECT_EQ(caption(), QStringLiteral("50秒后可重发"));
        overlay.toasts.clear();
        tap(find(QStringLiteral("verifyCodeButton")));
        waitForAnswers();
        // Still the first request, and no toast either: a tap during the count-down is ignored
        // without a message.
        EXPECT_EQ(requestsTo(kCaptcha), 1u);
        EXPECT_TRUE(overlay.toasts.isEmpty());

        // Sixty ticks after the success the button is back and sends again.
        clock.advance(50'000);
        flushEvents();
        // 10 000 + 50 000 ms make sixty ticks, which brings the count to 0 and the first caption
        // back.
        EXPECT_EQ(caption(), QStringLiteral("获取验证码"));
        // The count-down must end its own timer at 0 and not go on ticking unseen.
        EXPECT_EQ(clock.pendingCount(), 0);
        // The record was not cleared since the first request, so the total is now 2.
        askForCode(2);
        EXPECT_EQ(caption(), QStringLiteral("60秒后可重发"));
        TearDown();
        SetUp();
    }
}

TEST_F(SmsCodePagesTest, RefusedCodeRequestStartsNoCountDown)
{
    // Replaces the success set in SetUp(), before the page can send anything.
    server.on("POST", kCaptcha, ScriptedAnswer::envelope(5001, nullptr, "今日发送次数已达上限"));
    open(kRegisterScreen);
    type(QStringLiteral("registerPhoneField"), kPhoneOk);
    askForCode(1);
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("今日发送次数已达上限")});
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(caption(), QStringLiteral("获取验证码"));
    // No timer may be left waiting, even one that would not change the caption.
    EXPECT_EQ(clock.pendingCount(), 0);
    // The button can be tapped again at once.
    askForCode(2);
}

TEST_F(SmsCodePagesTest, ClosingDuringTheCountDownStopsIt)
{
    for (const Screen* screen : {&kRegisterScreen, &kResetScreen}) {
        open(*screen);
        type(screen->prefix + QStringLiteral("PhoneField"), kPhoneOk);
        askForCode(1);
        // Five ticks in, so the page is closed with the count-down well under way.
        clock.advance(5'000);
        // Makes sure that a timer is really running. Otherwise the 0 after closing would prove
        // nothing.
        ASSERT_EQ(clock.pendingCount(), 1);

        tap(find(QStringLiteral("backRow")));
        ASSERT_TRUE(waitUntil([&] { return onLoginPage(); }));
        // Leaving the stack and being deleted can happen at different times, so this waits until
        // no title page is left below the frame.
        ASSERT_TRUE(waitUntil([&] { return frame->findChildren<BaseTitlePage*>().isEmpty(); }));
        EXPECT_EQ(clock.pendingCount(), 0) << screen->name;
        // Runs past the end the count-down would have had. A tick still tied to the closed page
        // would fire here.
        clock.advance(60'000);

        // Opened again: empty inputs and the count-down at 0.
        tap(find(QString::fromLatin1(screen->opener)));
        ASSERT_TRUE(waitUntil([&] { return find(screen->prefix + QStringLiteral("PhoneField")) != nullptr; }));
        // The count belongs to the page and not to the program: a new page starts without the
        // seconds left on the old one.
        EXPECT_EQ(caption(), QStringLiteral("获取验证码"));
        EXPECT_TRUE(
            find<CommonEditTextWidget>(screen->prefix + QStringLiteral("PhoneField"))->editor()->text().isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(SmsCodePagesTest, RegistrationLinksAndKeyboardInset)
{
    server.on("GET", "static/clause.html", ScriptedAnswer::text("<p>条款</p>", 200, "text/html"));
    open(kRegisterScreen);
    tap(find(QStringLiteral("registerAgreementLink")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<UserAgreementPage*>(topPage()) != nullptr; }));
    tap(find(QStringLiteral("backRow")));
    // The agreement page lies over the registration page, so going back must show the same form
    // again and not the login page.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<RegisterPage*>(topPage()) != nullptr; }));

    // An on-screen keyboard hides the heading alone.
    auto* state = static_cast<_RegisterPageState*>(static_cast<RegisterPage*>(topPage())->state());
    EXPECT_NE(find(QStringLiteral("registerHeading")), nullptr);
    // Passes the keyboard's height directly, as no real on-screen keyboard appears in a test. A
    // height above 0 takes the heading away and 0 brings it back.
    state->checkKeyboardInset(320);
    // The lookup is repeated until the page has been rebuilt, which need not have happened when
    // the call returns.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("registerHeading")) == nullptr; }));
    EXPECT_NE(find(QStringLiteral("registerPhoneField")), nullptr);
    state->checkKeyboardInset(0);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("registerHeading")) != nullptr; }));

    tap(find(QStringLiteral("registerLoginLink")));
    EXPECT_TRUE(waitUntil([&] { return onLoginPage(); }));
    // The terms document only: the agreement page asked for it as it opened, and on a busy
    // machine it may reach the server after all the rest.
    EXPECT_TRUE(waitUntil([&] { return server.requestCount() >= 1u; }));
    // Lets a further request arrive, so the exact count below can notice one.
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 1u);
}
