// The customer display's switch page: the host's three answers, the switch
// that only explains itself, and the orientation's restart of the display.
#include "common/native_method_channel.h"
#include "framework/clock.h"
#include "framework/overlay_presenter.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "routes/subscreen/pages/ad_screen_switch_page.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"
#include "widgets/custom_switch.h"

#include "support/event_wait.h"
#include "support/finger.h"
#include "support/screenshot.h"

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Drives the switch page against a host handler on the native channel and checks what it shows,
// stores and sends. The page's calls go through a real engine to the handler, which logs them with
// the manual clock's time and gives the answers the test chose. Toasts are caught by a presenter
// that is installed for as long as it lives. Opening the page sends the status queries, so a test
// that looks at later calls clears the log first.
class SwitchPageToasts : public OverlayPresenter
{
public:
    SwitchPageToasts() { OverlayPresenter::install(this); }
    ~SwitchPageToasts() override { OverlayPresenter::remove(this); }
    void showToast(const QString& text) override { toasts << text; }
    void showLoading() override {}
    void dismiss() override {}
    QStringList toasts;
};

class AdScreenSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored settings start afresh, so a direction saved by one test does not decide what the
        // next page shows.
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        Translations::setKeys(Messages::keys());
        // The label checks compare English texts, so the keys and this locale have to be set
        // before a page is built.
        Translations::setLocale(LocaleCode{QStringLiteral("en"), QStringLiteral("US")});
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        // The host's end of the same engine; the app's end was bound just above.
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
    }
    void TearDown() override
    {
        // The page goes first, while the clock, channel and engine it uses still exist.
        page.reset();
        // The clock is a member of this fixture, so it must not stay installed after the test.
        Clock::install(nullptr);
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        messenger.reset();
        ZvEngineDestroy(engine);
    }

    // A host that answers the flags in `flags` and records every call with the time it came.
    void serve(std::map<std::string, bool> flags, bool startAnswer = true)
    {
        // The flags are copied into the handler, so the caller's map may be a temporary. Serving
        // again replaces the answers.
        zv::MethodChannel(messenger.get(), NativeMethodChannel::kChannelName)
            .setMethodCallHandler(
                [this, flags, startAnswer](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
                    const zv::EncodableValue* text = call.arguments.textValue() ? &call.arguments : nullptr;
                    // Logged as "method(text)@ms", for example "setSubScreenDirection(1)@0" at
                    // time 0; without a text argument the brackets are left out.
                    calls.push_back(call.method + (text ? "(" + *text->textValue() + ")" : std::string()) + "@" +
                                    std::to_string(clock.nowMs()));
                    if (call.method == "startSubScreenService") {
                        result->answer(zv::MethodResponse::success(zv::EncodableValue(startAnswer)));
                    } else if (const auto found = flags.find(call.method); found != flags.end()) {
                        result->answer(zv::MethodResponse::success(zv::EncodableValue(found->second)));
                    } else {
                        // Other methods succeed without a value, so the stop and show calls need
                        // no flag.
                        result->answer(zv::MethodResponse::success());
                    }
                });
    }

    _AdScreenSwitchPageState* open()
    {
        page = std::make_unique<AdScreenSwitchPage>();
        page->resize(1000, 700);
        page->show();
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(waitUntil([&] { return page->state() && page->state()->isBuildFinish; }));
        flushEvents(8);
        return static_cast<_AdScreenSwitchPageState*>(page->state());
    }
    // Looked up anew on each call; null when no such switch is shown.
    CustomSwitch* toggle() const
    {
        return qobject_cast<CustomSwitch*>(shownChild(page.get(), QStringLiteral("adScreenSwitch")));
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
    std::vector<std::string> calls;
    ManualClock clock;
    SwitchPageToasts toasts;
    std::unique_ptr<AdScreenSwitchPage> page;
};

}  // namespace

TEST_F(AdScreenSwitch, TheSwitchIsOnOnlyWhenTheHostSaysYesThreeTimes)
{
    struct Case
    {
        const char* name;
        bool served;
        bool support, permission, shown;
        bool on;
    };
    // One missing yes is enough to keep the switch off, and so is a host that does not answer at
    // all.
    for (const Case& c :
         {Case{"all yes", true, true, true, true, true}, Case{"no permission", true, true, false, true, false},
          Case{"not shown", true, true, true, false, false}, Case{"no host", false, false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        if (c.served)
            serve({{"isSupportDoubleScreen", c.support},
                   {"checkPresentationPermission", c.permission},
                   {"getShowSubScreenStatus", c.shown}});
        else
            zv::MethodChannel(messenger.get(), NativeMethodChannel::kChannelName).setMethodCallHandler({});
        _AdScreenSwitchPageState* state = open();
        // The page asks all three questions even when one answer is no. Without a host nothing is
        // logged, so there is nothing to wait for.
        ASSERT_TRUE(waitUntil([&] { return !c.served || calls.size() == 3; }));
        flushEvents(8);
        EXPECT_EQ(state->isShowSubScreen, c.on);
        ASSERT_NE(toggle(), nullptr);
        EXPECT_EQ(toggle()->value(), c.on);
        QWidget* row = shownChild(page.get(), QStringLiteral("adScreenDirectionRow"));
        // The direction row is there only while the switch is on.
        EXPECT_EQ(row != nullptr, c.on);
        if (c.on) {
            auto* direction =
                qobject_cast<CommonTextLabel*>(shownChild(page.get(), QStringLiteral("adScreenDirection")));
            ASSERT_NE(direction, nullptr);
            // Nothing has been stored at this point, so landscape is the direction shown by
            // default.
            EXPECT_EQ(direction->text(), QStringLiteral("Landscape screen"));
            shootShowing(page.get(), QStringLiteral("adScreenDirectionRow"),
                         QStringLiteral("subscreen_switch_page_en"));
        }
    }
}

TEST_F(AdScreenSwitch, TouchingTheSwitchOnlySaysTheSystemCannot)
{
    // An empty handler leaves the channel unserved, so the switch starts off.
    zv::MethodChannel(messenger.get(), NativeMethodChannel::kChannelName).setMethodCallHandler({});
    open();
    ASSERT_NE(toggle(), nullptr);
    tap(toggle());
    flushEvents();
    // Exactly one toast, and the tap must not turn the switch on.
    EXPECT_EQ(toasts.toasts, QStringList{trKey(QStringLiteral("str_dqxtbzcggn"))});
    EXPECT_FALSE(toggle()->value());
}

TEST_F(AdScreenSwitch, ChoosingPortraitStoresItAndRestartsTheDisplayWithTheWaits)
{
    // Installed before the page opens, so that the restart's waits run on the test's time.
    Clock::install(&clock);
    for (bool startAnswer : {true, false}) {
        SCOPED_TRACE(startAnswer);
        calls.clear();
        serve(
            {{"isSupportDoubleScreen", true}, {"checkPresentationPermission", true}, {"getShowSubScreenStatus", true}},
            startAnswer);
        _AdScreenSwitchPageState* state = open();
        ASSERT_TRUE(waitUntil([&] { return calls.size() == 3; }));
        // Drops the three opening queries, leaving only the restart in the log.
        calls.clear();
        // The clock is not set back between the rounds: the second starts 1000 ms later, so the
        // expected times are relative.
        const qint64 t0 = clock.nowMs();
        auto apply = state->applyDirection(1);
        flushEvents();
        // The choice is stored at once, before either wait has passed.
        EXPECT_EQ(SpUtil::getInt(QStringLiteral("subScreenUiDirection")), 1);
        // One millisecond short of the first wait: only the direction has been sent, and the stop
        // must not come yet.
        clock.advance(499);
        flushEvents();
        EXPECT_EQ(calls.size(), 1u);
        clock.advance(1);
        flushEvents();
        clock.advance(500);
        // The clock has already passed both waits. Waiting earlier would hang, as nothing else
        // moves this clock.
        QCoro::waitFor(apply);
        flushEvents();
        std::vector<std::string> expected = {"setSubScreenDirection(1)@" + std::to_string(t0),
                                             "stopSubScreenService@" + std::to_string(t0 + 500),
                                             "startSubScreenService@" + std::to_string(t0 + 1000)};
        // Showing follows the start without a further wait, and only if the host answered that it
        // started.
        if (startAnswer) expected.push_back("showSubScreen@" + std::to_string(t0 + 1000));
        EXPECT_EQ(calls, expected);
        auto* direction = qobject_cast<CommonTextLabel*>(shownChild(page.get(), QStringLiteral("adScreenDirection")));
        ASSERT_NE(direction, nullptr);
        EXPECT_EQ(direction->text(), QStringLiteral("Vertical screen"));
        // Takes the stored 1 back, so the second round has to store it again by itself.
        SpUtil::putInt(QStringLiteral("subScreenUiDirection"), std::nullopt);
    }
}
