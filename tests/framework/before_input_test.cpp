// Work run before the input that came behind it (BeforeInput): a tap that
// comes while works wait reaches its widget once, after them, through every
// filter once; a work that gives itself again for ever holds it back for a
// few runs at most, and never deepens the stack.
#include "uikit_fixture.h"

#include "framework/before_input.h"
#include "widgets/custom_click_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Counts the presses and releases the application hands a window.
class WindowInputCount : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType()) return false;
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        return false;
    }
    int presses = 0;
    int releases = 0;
};

// Notes when a press reaches the widget.
class PressWatch : public QObject
{
public:
    explicit PressWatch(std::function<void()> pressed) : m_pressed(std::move(pressed)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) m_pressed();
        return false;
    }

private:
    std::function<void()> m_pressed;
};

// A work that gives itself again until it ran `times` times or is stopped.
struct Regiving
{
    long long runs = 0;
    long long times = 0;
    bool stopped = false;
    // Given and not run yet.
    int waiting = 0;
    void give(QObject* context)
    {
        ++waiting;
        BeforeInput::post(context, [this, context] {
            --waiting;
            ++runs;
            if (!stopped && runs < times) give(context);
        });
    }
};

}  // namespace

class BeforeInputTest : public UiKitTest
{
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(800, 600), [this] {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            button = new CustomClickWidget(new QLabel(QStringLiteral("tap")),
                                           {.height = 80, .onTapCallback = [this] { tapped(); }});
            layout->addWidget(button);
            layout->addStretch(1);
            return page;
        });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        pump();
    }
    void tapped()
    {
        ++taps;
        if (onTap) onTap();
    }
    QPointer<QWidget> button;
    int taps = 0;
    std::function<void()> onTap;
};

// The tap lands while a work gives itself again, 400 times or 2,000,000: its
// press gets through after a few of the work's runs, with the rest still to
// come, and the program goes on (given anew through the filters each time,
// the press sank into the stack by a step every few runs).
TEST_F(BeforeInputTest, AWorkThatGivesItselfAgainLetsATapThroughAfterAFewRuns)
{
    for (const long long times : {400LL, 2000000LL}) {
        taps = 0;
        Regiving work;
        work.times = times;
        long long runsAtPress = -1;
        PressWatch watch([&] { runsAtPress = work.runs; });
        button->installEventFilter(&watch);
        work.give(frame.get());
        // On its own turns it runs a while first, a run a turn.
        for (int turn = 0; turn < 1000 && work.runs < 10; ++turn) QCoreApplication::processEvents();
        ASSERT_GE(work.runs, 10) << times;
        const long long before = work.runs;
        tapAtOnce(button);
        EXPECT_EQ(taps, 1) << times;
        EXPECT_GE(runsAtPress, before) << times;
        // A few runs for each input of the tap (the finger moves there first, then presses).
        EXPECT_LE(runsAtPress, before + 64) << times;
        EXPECT_LT(runsAtPress, times) << times;
        button->removeEventFilter(&watch);
        work.stopped = true;
        ASSERT_TRUE(waitUntil([&] { return work.waiting == 0; })) << times;
    }
}

// A filter the application gets while a work waits (a page's, a gate's) sees
// each press and release of a tap once, and the work runs before the press
// reaches its widget.
TEST_F(BeforeInputTest, AFilterInstalledWhileAWorkWaitsSeesEachInputOnce)
{
    bool ran = false;
    bool ranBeforeTap = false;
    onTap = [&] { ranBeforeTap = ran; };
    // The pointer is there already: the press is the first input to come.
    const auto [window, point] = fingerAt(button);
    QTest::mouseMove(window, point);
    pump();
    BeforeInput::post(frame.get(), [&] { ran = true; });
    auto count = std::make_unique<WindowInputCount>();
    qApp->installEventFilter(count.get());
    tapAtOnce(button);
    qApp->removeEventFilter(count.get());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(ranBeforeTap);
    EXPECT_EQ(count->presses, 1);
    EXPECT_EQ(count->releases, 1);
}
