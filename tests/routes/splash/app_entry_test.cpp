// The entry of the application logic for each route name a host may give.
#include "routes/splash/start_fixture.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/pages/ad_screen_main_page.h"

#include "support/event_wait.h"

#include <QApplication>
#include <QWidget>

namespace {

// Runs the application entry in-process and looks at the top-level windows it leaves behind.
// start() hands a route name to appMain, the tests then pump events or wait, and they recognise
// the result by its type and object name. TearDown removes the frames and unbinds before the base
// fixture goes, so that the next start begins without them. The title table at the end needs no
// window at all.
class AppEntry : public StartTest
{
protected:
    void TearDown() override
    {
        // topLevelWidgets() returns its list by value, so deleting a window does not change the
        // list being walked.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("AdScreenApp") || qobject_cast<AppFrame*>(window) != nullptr) {
                delete window;
            }
        }
        // Events still queued after the windows go are handled here, while the binding and the
        // base fixture are still up.
        pumpEvents();
        zv::AppBinding::unbind();
        StartTest::TearDown();
    }

    static int start(const char* route)
    {
        ZvAppLaunchInfo info{};
        info.struct_size = sizeof(info);
        info.initial_route = route;
        return appMain(&info);
    }

    // Gives the first AppFrame that is not the customer display, or nullptr when there is none;
    // the tests use both answers.
    static AppFrame* mainWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<AppFrame*>(window);
            // The customer display's frame is not the cashier's window.
            if (frame != nullptr && frame->objectName() != QLatin1String("AdScreenApp")) return frame;
        }
        return nullptr;
    }
};

TEST_F(AppEntry, MainRouteOpensTheCashierWindowWithTheSplashPage)
{
    // Scripted before the start, so that a release request made while the window comes up already
    // finds its answer.
    server.on("GET", kReleasePath, ScriptedAnswer::ok(nullptr));
    EXPECT_EQ(start("/"), 0);
    pumpEvents();
    AppFrame* window = mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1440, 810));
    EXPECT_EQ(window->minimumSize(), QSize(960, 540));
    // Centred on the screen. The test screen is smaller than the window, and
    // the platform then keeps the frame's corner on it: off by the frame at most.
    const QPoint offCentre = window->geometry().center() - window->screen()->availableGeometry().center();
    // The width of the left and right borders together: a 1440 wide window in a 1442 wide frame
    // gives 2. Without borders it is 0, and the centres must then match exactly.
    const int frame = window->frameGeometry().width() - window->geometry().width();
    EXPECT_LE(std::abs(offCentre.x()), frame) << offCentre.x();
    EXPECT_LE(std::abs(offCentre.y()), frame) << offCentre.y();
    EXPECT_EQ(window->windowTitle(), MainWindowOptions::titleFor(QLocale::system()));
    ASSERT_EQ(window->navigator()->depth(), 1);
    EXPECT_NE(qobject_cast<SplashPage*>(window->navigator()->topRoute()->page()), nullptr);
    // The one named route of the frame opens a new main page each time.
    const App app;
    ASSERT_TRUE(app.routes().contains("/main"));
    QWidget* a = app.routes().value("/main")(RouteSettings{});
    QWidget* b = app.routes().value("/main")(RouteSettings{});
    EXPECT_NE(a, b);
    // Neither page was handed to a navigator, so the test deletes both itself.
    delete a;
    delete b;
}

TEST_F(AppEntry, CustomerDisplayRouteStartsItsRootAfterThePreferences)
{
    EXPECT_EQ(start("adScreenApp"), 0);
    // start() may return before the display's window exists, so the test waits for the window by
    // name.
    ASSERT_TRUE(waitUntil([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("AdScreenApp")) return true;
        }
        return false;
    }));
    EXPECT_TRUE(SpUtil::isOpen());
    EXPECT_EQ(mainWindow(), nullptr);
    // Its frame opens the display's only screen.
    AppFrame* display = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("AdScreenApp")) display = qobject_cast<AppFrame*>(window);
    // The cast gives null for a widget of that name that is not an AppFrame, so this checks the
    // type too.
    ASSERT_NE(display, nullptr);
    // The frame can exist before its first route; the next check dereferences topRoute().
    ASSERT_TRUE(waitUntil([&] { return display->navigator()->topRoute() != nullptr; }));
    EXPECT_NE(qobject_cast<AdScreenMainPage*>(display->navigator()->topRoute()->page()), nullptr);
    NativeMethodChannelFroSubScreen::resetForTesting();
}

TEST_F(AppEntry, AnyOtherRouteStartsNothing)
{
    const int before = QApplication::topLevelWidgets().size();
    // Names match exactly: "/main" is a route inside the frame but no entry, and "adscreenapp"
    // differs from the display's route only in case.
    for (const char* route : {"", "/main", "adscreenapp", "login"}) {
        EXPECT_EQ(start(route), 0) << route;
        pumpEvents();
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << route;
    }
}

TEST(MainWindowTitle, ChineseLocalesGetTheChineseTitleAnyOtherTheEnglish)
{
    // The language decides, not the territory, so China and Taiwan share a title; the C locale
    // falls to the English one.
    const std::pair<QLocale, QString> cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("霁澜收银")},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("霁澜收银")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Quillon Cashier")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("Quillon Cashier")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("Quillon Cashier")},
        {QLocale::c(), QStringLiteral("Quillon Cashier")},
    };
    for (const auto& [locale, title] : cases)
        EXPECT_EQ(MainWindowOptions::titleFor(locale), title) << locale.name().toStdString();
}

}  // namespace
