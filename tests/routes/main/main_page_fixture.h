#pragma once
// The main page in a real window frame (offscreen) against the scripted back
// end with a good answer on every path the main page calls; tests replace
// answers before they open "/main". The framework's timers run on a clock
// the test moves (from the time the test started): a toast stays until then.

#include <QDateTime>
#include <QLabel>
#include <QTest>

#include "app_window.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/transitions.h"
#include "routes/main/mainpage_fixture.h"
#include "routes/main/recording_speech_engine.h"
#include "routes/common/global_controller.h"
#include "support/finger.h"
#include "support/installed_links.h"
#include "routes/main/main_page.h"
#include "support/screenshot.h"

class MainPageFixture : public MainpageFixture
{
protected:
    void SetUp() override
    {
        MainpageFixture::SetUp();
        // Pages and overlays appear and go at once.
        Transitions::setEnabled(false);
        clock.advance(QDateTime::currentMSecsSinceEpoch());
        Clock::install(&clock);
        using namespace mainpage_paths;
        SpUtil::putBool(QStringLiteral("isLogin"), true);
        SpUtil::putInt(QStringLiteral("userId"), 11);
        SpUtil::putString(QStringLiteral("userName"), QStringLiteral("店长"));
        server.on("GET", kButtons, ScriptedAnswer::ok(Json::array()));
        server.on("GET", kMobilePay, ScriptedAnswer::ok(Json{{"id", 1}, {"mobilePaymentFlag", false}}));
        server.on("GET", kNumberPlate, ScriptedAnswer::ok(Json{{"enableNumberPlate", false}, {"numberPlateType", 0}}));
        server.on("GET", kTemplates, ScriptedAnswer::ok(Json::array()));
        server.on("GET", kAttributes, ScriptedAnswer::ok(Json::array()));
        server.on("GET", kTastes, ScriptedAnswer::ok(Json{{"list", Json::array()}}));
        server.on("GET", kShopInfo, ScriptedAnswer::ok(Json{{"name", "霁澜便利店"}, {"short_name", "霁澜"}}));
        server.on("POST", kCurrentShop, ScriptedAnswer::ok(nullptr));
        server.on("POST", kPettyCashStatus, ScriptedAnswer::ok(0));
        server.on("GET", kTakeOutOpened, ScriptedAnswer::ok(false));
        // The user centre tab loads the account after its first frame.
        server.on("GET", kAccountInfo,
                  ScriptedAnswer::ok(Json{{"id", 11}, {"username", "13800000000"}, {"name", "店长"}}));
        // Its work bench loads the shift's figures.
        server.on("GET", "/api/es-server/handover/find", ScriptedAnswer::ok(Json{{"id", 1}, {"pettyCash", 0}}));
        // The stock-in tab's goods pane loads an empty catalogue.
        server.on("GET", "/api/commodity-server/category/categoryList",
                  ScriptedAnswer::ok(Json{{"list", Json::array()}}));
        server.on("GET", "/api/commodity-server/sPcommodity/findList",
                  ScriptedAnswer::ok(Json{{"total", 0}, {"pages", 0}, {"list", Json::array()}}));
        // The window's own overlay slot takes over from the recording one.
        OverlayPresenter::remove(&overlay);
    }

    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        removeRetailLinks();
        Di::reset();
        Clock::install(nullptr);
        Transitions::setEnabled(true);
        MainpageFixture::TearDown();
    }

    // A window at 1440 x 810 whose root opens "/main" (and knows "/login").
    void openMainPage()
    {
        App::installHooks();
        // The retail tab's goods catalogue has tests of its own: an empty goods pane here.
        installedRetailLinks().goodsPane = [] { return new QWidget; };
        AppFrameOptions options;
        options.home = [] { return new QLabel(QStringLiteral("splash")); };
        options.routes.insert(QStringLiteral("/main"), [](const RouteSettings&) { return new MainPage(); });
        options.routes.insert(QStringLiteral("/login"),
                              [](const RouteSettings&) { return new QLabel(QStringLiteral("login")); });
        options.locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        (void)frame->navigator()->pushNamedAndRemoveAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([] { return Di::find<GlobalController>() != nullptr; }));
    }

    // Waits until the loads, the current-shop update and the take-out query were answered.
    void waitForStart()
    {
        using namespace mainpage_paths;
        ASSERT_TRUE(waitUntil([&] {
            return requestsTo(kShopInfo) >= 1 && requestsTo(kAttributes) >= 1 && requestsTo(kCurrentShop) >= 1 &&
                   requestsTo(kTakeOutOpened) >= 1 && requestsTo(kPettyCashStatus) >= 1;
        })) << "the main page's start-up requests did not all arrive";
        waitForAnswers();
    }

    GlobalController* controller() const { return Di::find<GlobalController>(); }
    QString topRouteName() const
    {
        Route* top = frame->navigator()->topRoute();
        return top ? top->settings().name : QString();
    }
    // The shown widget of that name (a rebuild leaves hidden old ones behind
    // for a moment), or nullptr.
    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    // Whether the widget is shown on the screen now.
    static bool onScreen(const QWidget* widget) { return widget && widget->isVisible(); }

    // A finger's tap at the widget's centre, through the window.
    void tap(QWidget* widget)
    {
        ::tap(widget);
        flushEvents();
    }

    SpeechRecorder speech;
    ManualClock clock;
    AppFrame* frame = nullptr;
};
