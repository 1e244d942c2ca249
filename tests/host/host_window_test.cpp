/*
 * Checks a host window whose engine cannot start, the paths derived from a data folder, and the
 * size and first entry of the plugin list.
 */
#include "host_window.h"
#include "native_plugins.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(HostWindow, EngineThatCannotBeMadeFailsTheWindowAndLeavesNothingBehind)
{
    QTemporaryDir empty;
    {
        // The window counts as live from its construction, before it is opened.
        host::HostWindow window(host::EngineProject(empty.path().toStdString()));
        EXPECT_EQ(host::Win32Window::liveWindowCount(), 1);
        EXPECT_FALSE(window.openWindow("ZARVEK-POS", {10, 10}, {1280, 720}));
        // The failed open still leaves the class registered; it goes when the window is destroyed,
        // hence the inner scope.
        EXPECT_TRUE(host::Win32Window::isWindowClassRegistered());
        EXPECT_EQ(window.viewController(), nullptr);
    }
    EXPECT_EQ(host::Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(host::Win32Window::isWindowClassRegistered());
}

TEST(HostWindow, ProjectPathsLieInTheDataFolder)
{
    const host::EngineProject project("/opt/zarvek/data");
    EXPECT_EQ(project.appPath(), "/opt/zarvek/data/app");
    EXPECT_EQ(project.assetsPath(), "/opt/zarvek/data/assets");
    EXPECT_EQ(project.icuDataPath(), "/opt/zarvek/data/icudtl.dat");
}

TEST(NativePlugins, UpdatePluginIsTheFirstOfTen)
{
    const auto plugins = host::nativePlugins();
    // Must hold before plugins[0] is read.
    ASSERT_EQ(plugins.size(), 10u);
    EXPECT_STREQ(plugins[0].registrarName, "Corvane");
    EXPECT_NE(plugins[0].registerWithRegistrar, nullptr);
}

}  // namespace
