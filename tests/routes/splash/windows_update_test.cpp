// The program update's calls on "auto_update", answered by the real update
// plug-in or by a stand-in on the host's end where a shell answer is needed.
#include "routes/setting/upgrade/windows_update.h"

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QLibrary>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>
#include "support/test_paths.h"

namespace {

// Runs the update calls over a real engine, with the app's end bound to its messenger and the
// other end served by the loaded plug-in or by a handler set in the test. Requests to end the
// program are recorded as exit codes. The engine has to exist before anything is bound to it and
// is destroyed last.
class WindowsUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        ASSERT_NE(engine, nullptr);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        // Recording the code keeps the test process alive when an install succeeds.
        WindowsUpdate::setExitAction([this](int code) { exitCodes.push_back(code); });
    }

    void TearDown() override
    {
        // The recording action captures this fixture and must not outlive it.
        WindowsUpdate::setExitAction({});
        zv::AppBinding::unbind();
        host.reset();
        // TearDown also runs after a failed SetUp, when there may be no engine.
        if (engine) ZvEngineDestroy(engine);
    }

    void registerRealPlugin()
    {
        plugin.setFileName((testBinDir() + QStringLiteral("/libcorvane.so")));
        ASSERT_TRUE(plugin.load());
        // The symbol comes back untyped, so this signature must match the plug-in's export; the
        // compiler cannot check it.
        auto registerPlugin =
            reinterpret_cast<void (*)(ZvPluginRegistrarRef)>(plugin.resolve("CorvaneRegisterWithRegistrar"));
        registerPlugin(ZvEngineGetPluginRegistrar(engine, "Corvane"));
    }

    // A plug-in stand-in whose shell answers `shellResult`.
    void serveShell(zv::MethodResponse answer)
    {
        // A second call replaces the previous host before the new handler is set. The handler
        // copies the answer and gives it to every call.
        host = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        zv::MethodChannel(host.get(), "auto_update")
            .setMethodCallHandler([this, answer](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
                calls.push_back(call);
                result->answer(answer);
            });
    }

    ZvEngineRef engine = nullptr;
    QLibrary plugin;
    std::unique_ptr<zv::BinaryMessengerImpl> host;
    std::vector<zv::MethodCall> calls;
    std::vector<int> exitCodes;
};

TEST_F(WindowsUpdateTest, DownloadFolderComesFromThePlugin)
{
    registerRealPlugin();
    EXPECT_EQ(QCoro::waitFor(WindowsUpdate::getDownloadFolder()),
              QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

TEST_F(WindowsUpdateTest, DownloadFolderIsNoneWhenTheCallFails)
{
    // Nobody serves the channel.
    EXPECT_EQ(QCoro::waitFor(WindowsUpdate::getDownloadFolder()), std::nullopt);
    serveShell(zv::MethodResponse::error("0", "Unable to find folder"));
    EXPECT_EQ(QCoro::waitFor(WindowsUpdate::getDownloadFolder()), std::nullopt);
    // With the binding gone there is no messenger to send through, a third way to fail besides no
    // handler and an error answer.
    zv::AppBinding::unbind();
    EXPECT_EQ(QCoro::waitFor(WindowsUpdate::getDownloadFolder()), std::nullopt);
}

TEST_F(WindowsUpdateTest, ProgramEndsOnlyWhenTheInstallerStarted)
{
    // The path has non-ASCII letters, so the comparison also covers its encoding.
    const zv::EncodableValue expectedArguments(
        zv::EncodableMap{{zv::EncodableValue("filePath"), zv::EncodableValue("/home/u/下载/zarvek_pos.exe")}});
    struct Case
    {
        const char* name;
        zv::MethodResponse (*answer)();
        bool ends;
    };
    // 33 is the lowest code taken as started and 32 the highest taken as failed. The text "42"
    // does not count, although its number would be high enough.
    const Case cases[] = {
        {"33", [] { return zv::MethodResponse::success(int64_t{33}); }, true},
        {"32", [] { return zv::MethodResponse::success(int64_t{32}); }, false},
        {"2", [] { return zv::MethodResponse::success(int64_t{2}); }, false},
        {"error", [] { return zv::MethodResponse::error("0", "Unable to run file"); }, false},
        {"notImplemented", [] { return zv::MethodResponse::notImplemented(); }, false},
        {"text", [] { return zv::MethodResponse::success("42"); }, false},
    };
    for (const Case& c : cases) {
        // Both records are shared by the cases; without clearing, the second case would find two
        // calls.
        exitCodes.clear();
        calls.clear();
        serveShell(c.answer());
        const bool started = QCoro::waitFor(WindowsUpdate::install(QStringLiteral("/home/u/下载/zarvek_pos.exe")));
        EXPECT_EQ(started, c.ends) << c.name;
        EXPECT_EQ(exitCodes, c.ends ? std::vector<int>{0} : std::vector<int>{}) << c.name;
        // Stops here on a wrong count, before the first call is read.
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].method, "runFileWindows");
        EXPECT_EQ(calls[0].arguments, expectedArguments);
    }
}

}  // namespace
