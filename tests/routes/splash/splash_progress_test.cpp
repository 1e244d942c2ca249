/*
 * Checks the splash page's progress bar in time: how fast it climbs in each status, where it
 * holds, and what sets it going again after an error or a closed update dialog. The manual clock
 * drives the ticks, while the back end's answers arrive in real time, so a test that counts ticks
 * must wait for an answer without moving the clock. HeldAnswer keeps the version check open for as
 * long as a test needs that status.
 */
#include "routes/splash/start_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QWidget>

#include "support/event_wait.h"
#include "support/finger.h"
#include "support/scripted_server.h"
#include "widgets/linear_percent_indicator.h"

namespace {

TEST_F(StartTest, BarClimbsSlowlyWhileTheCheckRunsHoldsAtNinetyAndRoutesOneTickAfterAHundred)
{
    HeldAnswer release(server, "GET", kReleasePath, ScriptedAnswer::ok({{"versionNo", "2"}}));
    startApp();
    ASSERT_TRUE(tickUntil([&] { return splash()->initStatus == 1; }));
    const int start = splash()->progressValue;
    // The bar stops at 30 during start-up, so the check cannot begin with a higher value.
    EXPECT_LE(start, 30);

    // One step every fifth tick: 50 ms a step.
    for (int i = 0; i < 50; ++i) {
        clock.advance(_SplashPageState::kTickMs);
        pumpEvents(1);
    }
    // Fifty ticks in a row hold ten fifth ticks wherever the tick count stood at the start, so the
    // gain is exactly 10.
    EXPECT_EQ(splash()->progressValue, start + 10);

    // It holds at 90 for as long as the check runs.
    for (int i = 0; i < 600; ++i) clock.advance(_SplashPageState::kTickMs);
    pumpEvents();
    EXPECT_EQ(splash()->progressValue, 90);
    EXPECT_FALSE(splash()->hasNavigated());
    // The kit's bar shows it.
    auto* bar = frame->findChild<LinearPercentIndicator*>(QStringLiteral("progressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->percent(), 0.9);

    release.release();
    // waitUntil() leaves the clock alone, whereas tickUntil() could move the bar off 90 before the
    // ticks below are counted.
    ASSERT_TRUE(waitUntil([&] { return splash()->initStatus == 3; }));
    // From 90, one step a tick: 10 ticks to 100, the route one tick later.
    for (int i = 0; i < 10; ++i) {
        clock.advance(_SplashPageState::kTickMs);
        pumpEvents(1);
    }
    EXPECT_EQ(splash()->progressValue, 100);
    EXPECT_FALSE(splash()->hasNavigated());
    clock.advance(_SplashPageState::kTickMs);
    pumpEvents();
    EXPECT_EQ(topRoute()->settings().name, "/login");
}

TEST_F(StartTest, TicksFollowTheStatusOfTheStart)
{
    HeldAnswer release(server, "GET", kReleasePath, ScriptedAnswer::ok(nullptr));
    startApp();
    ASSERT_TRUE(tickUntil([&] { return splash()->initStatus == 1; }));
    _SplashPageState* state = splash();
    // With the timer gone and the answer held, nothing but the loop below changes the status or
    // the progress.
    state->progressTimer.reset();

    struct Case
    {
        int status;
        int progress;
        int ticks;
        int expected;
    };
    // The last row stops on purpose at the tick that reaches 100 (45 + 55): one more tick in
    // status 3 would route, and the check after the loop expects no navigation.
    const Case cases[] = {
        {0, 25, 10, 30},                    // climbs one a tick to 30 and holds
        {0, 30, 5, 30},   {1, 10, 5, 11},   // one step every fifth tick
        {1, 10, 4, 10},   {1, 90, 20, 90},  // holds at 90
        {2, 95, 3, 98},                     // one a tick
        {2, 99, 5, 100},                    // and stops at 100
        {3, 45, 55, 100},
    };
    for (const Case& c : cases) {
        state->initStatus = c.status;
        state->progressValue = c.progress;
        // The count decides which tick is the fifth. From zero, four ticks leave 10 as it is and
        // the fifth makes it 11.
        state->progressTickCount = 0;
        for (int i = 0; i < c.ticks; ++i) state->onProgressTick();
        state->progressTimer.reset();
        EXPECT_EQ(state->progressValue, c.expected) << "status " << c.status << " from " << c.progress;
    }
    EXPECT_FALSE(state->hasNavigated());
}

TEST_F(StartTest, FailedStepShowsItsErrorAndRunsAgainOnRetry)
{
    // The record store cannot be made: its folder is taken by a file.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Puts an empty file where the documents folder belongs; its parent must exist first, or the
    // file could not be created.
    QDir(documents).removeRecursively();
    QDir().mkpath(QFileInfo(documents).absolutePath());
    {
        QFile blocker(documents);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    server.on("GET", kReleasePath, ScriptedAnswer::ok({{"versionNo", "1"}}));
    startApp();
    ASSERT_TRUE(tickUntil([&] { return splash()->initError.has_value(); }, 200));
    // A hundred ticks would carry a running bar far past 30, so these show that a failed start-up
    // step holds it there.
    for (int i = 0; i < 100; ++i) clock.advance(_SplashPageState::kTickMs);
    pumpEvents();
    EXPECT_EQ(splash()->initStatus, 0);
    EXPECT_EQ(splash()->progressValue, 30);
    QWidget* retry = frame->findChild<QWidget*>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    // The steps before the failed one are not run twice.
    EXPECT_TRUE(SpUtil::getString(QStringLiteral("deviceId")).has_value());

    // Clears the cause before the tap, so that the retried step can succeed.
    QFile::remove(documents);
    QDir().mkpath(documents);
    tap(retry);
    ASSERT_TRUE(tickUntil([&] { return splash() == nullptr || splash()->hasNavigated(); }));
    EXPECT_TRUE(DataBaseManager::getInstance().isOpen());
    EXPECT_EQ(topRoute()->settings().name, "/login");
}

TEST_F(StartTest, ClosingAnUpdateThatIsNotForcedLetsTheStartGoOn)
{
    server.on("GET", kReleasePath,
              ScriptedAnswer::ok({{"versionNo", "9"}, {"versionName", "2.0"}, {"isForce", false}, {"content", "x"}}));
    startApp();
    ASSERT_TRUE(tickUntil([&] { return topRoute()->settings().name == "AppUpdateDialog"; }));
    // Waits until the start has come to rest, with the bar full and its timer gone, so that the
    // routing below can only come from closing the dialog.
    ASSERT_TRUE(tickUntil([&] { return splash()->progressValue == 100 && !splash()->progressTimer; }));
    QWidget* close = topRoute()->page()->findChild<QWidget*>(QStringLiteral("closeIcon"));
    ASSERT_NE(close, nullptr);
    tap(close);
    // The bar is already at 100, so 20 ticks are plenty; a start that stays stuck fails here
    // quickly.
    ASSERT_TRUE(tickUntil([&] { return splash() == nullptr || splash()->hasNavigated(); }, 20));
    pumpEvents();
    EXPECT_EQ(topRoute()->settings().name, "/login");
}

}  // namespace
