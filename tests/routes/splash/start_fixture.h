// Shared set-up of the start tests: a window root with the splash page on the
// offscreen platform, a manual clock, a scripted back end, a fresh preference
// store and record store in the private HOME, and a running build number.
#pragma once

#include "app_window.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/installed.h"
#include "framework/ui/transitions.h"
#include "http/http_manager.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/setting/upgrade/app_update_links.h"
#include "routes/setting/upgrade/app_upgrade_handler.h"
#include "routes/setting/upgrade/package_info.h"
#include "routes/setting/upgrade/windows_update.h"
#include "routes/splash/splash_page.h"
#include "support/event_wait.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

#include "engine/app_binding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

inline const std::string kReleasePath = "/api/platform-server/platform/app/release/getLastAppRelease";

// Runs queued work and lets loopback answers in.
inline void pumpEvents(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
}

class StartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Transitions::setEnabled(false);
        Clock::install(&clock);
        Di::reset();
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
        DataBaseManager::getInstance().resetForTesting();
        qputenv("ZARVEK_BASE_URL", server.baseUrl().toUtf8());
        // The splash page sets the client up itself; the update's own tests
        // reach the back end without it.
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().init(server.baseUrl());
        PackageInfo::setOverride(PackageInfo{QStringLiteral("pelloria"), QStringLiteral("1.0.1"), QStringLiteral("2")});
        WindowsUpdate::setExitAction([this](int code) { exitCodes.push_back(code); });
    }

    void TearDown() override
    {
        frame.reset();
        pumpEvents();
        Di::reset();
        Clock::install(nullptr);
        PackageInfo::setOverride(std::nullopt);
        WindowsUpdate::setExitAction({});
        // The window installs the update dialog; a later test starts without it.
        Installed<AppUpdateLinks>::install(nullptr);
        SpUtil::resetForTesting();
        DataBaseManager::getInstance().resetForTesting();
        qunsetenv("ZARVEK_BASE_URL");
        HttpManager::instance().setConnectivityCheck({});
    }

    // Preferences as an earlier run left them.
    void storePreferences(const std::function<void()>& write)
    {
        QCoro::waitFor(SpUtil::init());
        write();
        SpUtil::resetForTesting();
    }

    // Opens the main window's root with the splash page.
    void startApp()
    {
        const App app;
        frame.reset(app.build());
        frame->resize(1920, 1080);
        frame->show();
        pumpEvents();
    }

    _SplashPageState* splash() const
    {
        const auto routes = frame->navigator()->routes();
        if (routes.isEmpty()) return nullptr;
        auto* page = qobject_cast<SplashPage*>(routes.first()->page());
        return page != nullptr ? static_cast<_SplashPageState*>(page->state()) : nullptr;
    }

    Route* topRoute() const { return frame->navigator()->topRoute(); }

    // Moves the clock in ticks of the progress timer until the condition holds.
    // While the bar holds for a step that runs in real time (the start-up's
    // work at 30 %, the version check at 90 %), the clock stands and the step
    // is awaited as any answer is, however long a loaded machine takes.
    template <typename Condition>
    bool tickUntil(Condition condition, int maxTicks = 1000)
    {
        for (int i = 0; i < maxTicks; ++i) {
            pumpEvents(1);
            if (condition()) return true;
            if (barHolds()) {
                if (!holdsWithin([&] { return condition() || !barHolds(); }, kWaitLimit)) break;
                continue;
            }
            clock.advance(_SplashPageState::kTickMs);
        }
        pumpEvents(1);
        return condition();
    }
    bool barHolds() const
    {
        const _SplashPageState* state = frame ? splash() : nullptr;
        if (!state || state->initError) return false;
        return (state->initStatus == 0 && state->progressValue >= 30) ||
               (state->initStatus == 1 && state->progressValue >= 90);
    }

    ManualClock clock;
    ScriptedServer server;
    std::unique_ptr<AppFrame> frame;
    std::vector<int> exitCodes;
};
