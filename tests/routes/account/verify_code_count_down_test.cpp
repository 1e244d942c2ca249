// The verification-code request and its one-minute resend count-down, against
// the scripted back end, with time moved by hand.

#include "login_fixture.h"

#include "framework/clock.h"
#include "routes/account/service/verify_code_count_down.h"
#include "routes/account/widget/verify_code_button.h"
#include "widgets/common_text.h"

namespace {

const std::string kCaptcha = "/api/captcha";

// Replaces real time with a clock the test moves, so a minute passes at once and timers still
// waiting can be counted.
class VerifyCodeCountDownTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        Clock::install(&clock);
        OverlayPresenter::install(&overlay);
    }
    void TearDown() override
    {
        OverlayPresenter::remove(&overlay);
        // Taken out while the clock still exists: it is a member of this fixture, and the
        // installed pointer would outlive it.
        Clock::install(nullptr);
        AccountFixture::TearDown();
    }

    // Counts how often the loading display is shown and hidden. The callbacks hold this fixture,
    // so they must not be kept beyond the test.
    CommonLoadingProxy proxy()
    {
        return CommonLoadingProxy([this] { ++shown; }, [this] { ++hidden; });
    }

    // Asks for a code and waits until the answer was handled.
    void request(VerifyCodeCountDown& countDown, const QString& mobile, int type)
    {
        // Hiding the loading display marks the end of a request, sent or refused. Comparing with
        // the earlier count lets the helper be used several times in one test.
        const int before = hidden;
        countDown.requestCode(mobile, type, proxy());
        ASSERT_TRUE(waitUntil([&] { return hidden > before; }));
    }

    ManualClock clock;
    int shown = 0;
    int hidden = 0;
};

TEST_F(VerifyCodeCountDownTest, SentCodeStartsAMinuteDuringWhichNoOtherCodeIsAskedFor)
{
    server.on("POST", kCaptcha, ScriptedAnswer::ok());
    VerifyCodeCountDown countDown;
    ASSERT_EQ(countDown.caption(), QStringLiteral("获取验证码"));

    request(countDown, QStringLiteral("13912345678"), 0);
    ASSERT_EQ(server.requestCount(), 1u);
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.queryValue("mobile"), "13912345678");
    EXPECT_EQ(sent.queryValue("type"), "0");
    EXPECT_EQ(sent.queryValue("deviceModel"), "PLUMEX");
    EXPECT_TRUE(sent.body.empty());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("验证码发送成功")});
    EXPECT_EQ(countDown.countDown.peek(), 60);
    EXPECT_EQ(countDown.caption(), QStringLiteral("60秒后可重发"));

    // Ten seconds take the count from 60 to 50.
    clock.advance(10'000);
    EXPECT_EQ(countDown.countDown.peek(), 50);
    // Called directly and not through request(): the call is ignored, nothing is hidden, and the
    // helper would wait in vain.
    countDown.requestCode(QStringLiteral("13912345678"), 0, proxy());
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(shown, 1);

    // Completes the minute, 10 + 50 seconds. The timer must also have left the clock, or it would
    // go on ticking below zero.
    clock.advance(50'000);
    EXPECT_EQ(countDown.countDown.peek(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_EQ(countDown.caption(), QStringLiteral("获取验证码"));

    request(countDown, QStringLiteral("13912345678"), 1);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.lastRequest().queryValue("type"), "1");
    EXPECT_EQ(countDown.countDown.peek(), 60);
}

TEST_F(VerifyCodeCountDownTest, RefusedCodeShowsTheMessageAndStartsNoCountDown)
{
    server.on("POST", kCaptcha, ScriptedAnswer::envelope(5001, nullptr, "发送过于频繁"));
    VerifyCodeCountDown countDown;
    // The number and the type are passed on as given, so the refusal comes from the server.
    request(countDown, QStringLiteral("-1"), -1);
    EXPECT_EQ(server.lastRequest().queryValue("type"), "-1");
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("发送过于频繁")});
    EXPECT_EQ(countDown.countDown.peek(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_EQ(shown, 1);
    // The loading display has to go away after a refusal too, or it would stay over the page.
    EXPECT_EQ(hidden, 1);
}

TEST_F(VerifyCodeCountDownTest, CancelAndDisposalStopTheCountDown)
{
    auto countDown = std::make_unique<VerifyCodeCountDown>();
    // Starts the count without a request, so no answer needs to be scripted.
    countDown->startCountTimer();
    clock.advance(3'000);
    countDown->cancel();
    // Cancelling sets the count back to 0; it does not stay at the 57 reached after three seconds.
    EXPECT_EQ(countDown->countDown.peek(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);

    countDown->startCountTimer();
    EXPECT_EQ(clock.pendingCount(), 1);
    // Destroying the object must take its timer off the clock, since a later tick would reach into
    // freed memory.
    countDown.reset();
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(60'000);  // nothing left to fire on a gone page
}

TEST_F(VerifyCodeCountDownTest, ButtonFollowsTheCountDownAndIsInertWhileItRuns)
{
    // Declared before the button, which holds a pointer to it and is therefore destroyed first.
    VerifyCodeCountDown countDown;
    int taps = 0;
    VerifyCodeButton button(
        &countDown, [&] { ++taps; }, VerifyCodeButton::Style::Bordered);
    button.resize(200, 72);
    button.show();
    // Runs pending events first, so the button can take up a changed count, and looks the label up
    // anew at each call.
    const auto caption = [&] {
        flushEvents();
        auto* label = button.findChild<CommonTextLabel*>(QStringLiteral("verifyCodeCaption"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(caption(), QStringLiteral("获取验证码"));
    tap(&button);
    EXPECT_EQ(taps, 1);

    countDown.startCountTimer();
    clock.advance(1'000);
    EXPECT_EQ(caption(), QStringLiteral("59秒后可重发"));
    // The tap is swallowed while 59 seconds remain, so the callback count stays at 1.
    tap(&button);
    EXPECT_EQ(taps, 1);

    // 1 + 59 seconds end the minute, and the button answers taps again.
    clock.advance(59'000);
    EXPECT_EQ(caption(), QStringLiteral("获取验证码"));
    tap(&button);
    EXPECT_EQ(taps, 2);
}

}  // namespace
