// The engine loads an app library from its data folder and runs its entry
// with the initial route, with or without a view; host windows carry views.
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>
#include "support/test_paths.h"
#include "support/event_wait.h"

using namespace zv;

namespace {

const std::string probeApp = (testBinDir() + QStringLiteral("/../tests/probe_data/app")).toStdString();

// The properties point into appPath and arguments. The argument vector ends with this function, so
// those pointers are good for the length of the create call and no longer.
ZvEngineRef createEngine(const std::string& appPath, const char* route, std::vector<const char*> arguments = {})
{
    ZvEngineProperties project{};
    project.app_path = appPath.c_str();
    project.initial_route = route;
    project.entry_argument_count = static_cast<int>(arguments.size());
    project.entry_arguments = arguments.data();
    return ZvEngineCreate(&project);
}

// Calls the probe app from the host's end and waits for the answer.
MethodResponse askProbe(ZvEngineRef engine, const std::string& method, const EncodableValue& arguments = {})
{
    // This function plays the host: it sends from the engine's host messenger, and the probe app
    // answers at the other end.
    BinaryMessengerImpl host(ZvEngineGetMessenger(engine));
    std::optional<MethodResponse> answer;
    MethodChannel(&host, "probe")
        .invokeMethod(method, arguments,
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
    // The probe binds its channel when its entry has run, on a later turn.
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // After a timeout an error answer stands in for the missing one, so callers fail at their own
    // checks instead of reading an empty optional.
    return answer.value_or(MethodResponse::error("no answer"));
}

// Returns a null value when the result is no map or lacks the key, so a comparison with the
// expected value fails without a crash.
EncodableValue field(const MethodResponse& response, const char* key)
{
    const EncodableMap* map = response.result.mapValue();
    if (!map) return {};
    auto found = map->find(EncodableValue(key));
    return found == map->end() ? EncodableValue() : found->second;
}

}  // namespace

TEST(EngineApp, EntryRunsWithRouteAndArgumentsWithoutView)
{
    ZvEngineRef engine = createEngine(probeApp, "adScreenApp", {"--mode", "收银"});
    ASSERT_NE(engine, nullptr);
    // A null entry name selects the app's default entry; a null view is not involved, as the
    // engine runs here with no controller.
    ASSERT_TRUE(ZvEngineRun(engine, nullptr));
    // The first run succeeded, so a second one has to be turned down, even with the same entry.
    EXPECT_FALSE(ZvEngineRun(engine, nullptr)) << "an engine runs once";

    MethodResponse launch = askProbe(engine, "launch");
    ASSERT_TRUE(launch.isSuccess());
    EXPECT_EQ(field(launch, "route"), EncodableValue("adScreenApp"));
    EXPECT_EQ(field(launch, "arguments"), EncodableValue(EncodableList{"--mode", "收银"}));
    EXPECT_EQ(field(launch, "hasView"), EncodableValue(false));
    ZvEngineDestroy(engine);
}

TEST(EngineApp, DefaultRouteIsSlash)
{
    // The null route is passed on as it is; the app must then see "/".
    ZvEngineRef engine = createEngine(probeApp, nullptr);
    ASSERT_TRUE(ZvEngineRun(engine, nullptr));
    EXPECT_EQ(field(askProbe(engine, "launch"), "route"), EncodableValue("/"));
    ZvEngineDestroy(engine);
}

TEST(EngineApp, NamedEntryIsUsedAndMissingOneRefused)
{
    ZvEngineRef engine = createEngine(probeApp, "/");
    // A name that isn't found must not use up the engine's one run: the next line starts the same
    // engine with another entry.
    EXPECT_FALSE(ZvEngineRun(engine, "NoSuchEntry"));
    ASSERT_TRUE(ZvEngineRun(engine, "ZvProbeOtherEntry"));
    EXPECT_TRUE(askProbe(engine, "launch").isSuccess());
    ZvEngineDestroy(engine);
}

TEST(EngineApp, AppCallsThePlugInSide)
{
    ZvEngineRef engine = createEngine(probeApp, "/");
    ASSERT_TRUE(ZvEngineRun(engine, nullptr));
    // Nothing listens on "probe_host" yet, so the app's call to the host comes back as not
    // implemented, and the probe reports that kind in its own answer.
    EXPECT_EQ(field(askProbe(engine, "askHost", "x"), "kind"), EncodableValue("notImplemented"));

    // The messenger is a local that stays until the end of the test, while the channel object
    // below is a temporary; the handler has to work after that temporary is gone.
    BinaryMessengerImpl host(ZvEngineGetMessenger(engine));
    MethodChannel(&host, "probe_host")
        .setMethodCallHandler(
            [](const MethodCall& call, std::unique_ptr<MethodResult> r) { r->success(call.arguments); });
    MethodResponse answered = askProbe(engine, "askHost", "pong");
    EXPECT_EQ(field(answered, "kind"), EncodableValue("success"));
    EXPECT_EQ(field(answered, "value"), EncodableValue("pong"));
    ZvEngineDestroy(engine);
}

TEST(EngineApp, MissingOrBrokenAppIsRefused)
{
    QTemporaryDir folder;
    // A missing library gives no engine, so there is nothing to destroy afterwards.
    EXPECT_EQ(createEngine(folder.filePath(QStringLiteral("app")).toStdString(), "/"), nullptr);

    QFile notALibrary(folder.filePath(QStringLiteral("app")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    // Now the file exists but can't be loaded, which has to end the same way as a missing one.
    notALibrary.write("not a library");
    notALibrary.close();
    EXPECT_EQ(createEngine(folder.filePath(QStringLiteral("app")).toStdString(), "/"), nullptr);
}

TEST(EngineApp, EngineWithoutAppCannotRunOrHaveView)
{
    // An empty path is different from a bad one: it gives an engine that has messengers but no app
    // to run or show.
    ZvEngineRef engine = createEngine("", "/");
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(ZvEngineRun(engine, nullptr));
    // The refused view leaves the engine with the caller, so the test still destroys it itself.
    EXPECT_EQ(ZvViewControllerCreate(100, 100, engine), nullptr);
    ZvEngineDestroy(engine);
}

TEST(EngineApp, AppDrawsIntoTheViewInsideAHostWindow)
{
    std::vector<int> messages;
    // Has no captures, so it converts to a plain function pointer; the vector reaches it through
    // the last argument. Returning false leaves the message to the window's normal handling.
    auto onMessage = [](ZvWindowRef, const ZvWindowMessage* message, intptr_t*, void* seen) {
        static_cast<std::vector<int>*>(seen)->push_back(message->kind);
        return false;
    };
    ZvWindowRef window = ZvWindowCreate("ZARVEK-POS", 10, 10, 1280, 720, onMessage, &messages);
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    ZvWindowGetClientSize(window, &width, &height);
    // The size asked for is that of the client area, so a frame around it may not reduce it.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);

    // The controller takes the engine over: from here on the test destroys the controller and not
    // the engine.
    ZvViewControllerRef controller = ZvViewControllerCreate(width, height, createEngine(probeApp, "/"));
    ASSERT_NE(controller, nullptr);
    ZvPluginRegistrarRef registrar = ZvEngineGetPluginRegistrar(ZvViewControllerGetEngine(controller), "Corvane");
    EXPECT_EQ(ZvPluginRegistrarGetView(registrar), ZvViewControllerGetView(controller));
    auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(ZvViewControllerGetView(controller)));
    ASSERT_TRUE(ZvWindowSetContent(window, view));
    // The view's top-level widget carries the window's title, which shows that the view now sits
    // inside the host window.
    EXPECT_EQ(view->window()->windowTitle(), QStringLiteral("ZARVEK-POS"));

    // The label appears once the app has drawn, on a later turn of the event loop, so the test
    // waits for it before reading its text.
    ASSERT_TRUE(waitUntil([&] { return view->findChild<QLabel*>(QStringLiteral("probeLabel")) != nullptr; }));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("probeLabel"))->text(), QStringLiteral("route /"));
    EXPECT_EQ(field(askProbe(ZvViewControllerGetEngine(controller), "launch"), "hasView"), EncodableValue(true));

    // The view fills the client area as the window changes size.
    ZvWindowSetGeometry(window, 20, 20, 1600, 900);
    // The new size reaches the view through events, so it is awaited instead of read at once.
    ASSERT_TRUE(waitUntil([&] { return view->size() == QSize(1600, 900); }));
    EXPECT_NE(std::find(messages.begin(), messages.end(), ZV_WINDOW_MESSAGE_SIZE), messages.end());

    // Closing the window ends it with DESTROY; the view stays its controller's.
    view->window()->close();
    ASSERT_FALSE(messages.empty());
    // DESTROY has to be the last message; CLOSE is looked for separately, as other messages may
    // lie between.
    EXPECT_EQ(messages.back(), ZV_WINDOW_MESSAGE_DESTROY);
    EXPECT_NE(std::find(messages.begin(), messages.end(), ZV_WINDOW_MESSAGE_CLOSE), messages.end());
    // The view has been taken out of the window before the window went. Were it still a child, Qt
    // would delete it along with its parent, and the controller would then hold a dead widget.
    EXPECT_EQ(view->parentWidget(), nullptr);
    ZvViewControllerDestroy(controller);
}

TEST(EngineApp, HostMayRefuseToClose)
{
    auto refuseClose = [](ZvWindowRef, const ZvWindowMessage* message, intptr_t*, void*) {
        // Returning true claims the message, so the window's own closing does not follow.
        return message->kind == ZV_WINDOW_MESSAGE_CLOSE;
    };
    ZvWindowRef window = ZvWindowCreate("stays", 0, 0, 200, 100, refuseClose, nullptr);
    QWidget content;
    ZvWindowSetContent(window, &content);
    content.window()->close();
    EXPECT_TRUE(content.window()->isVisible());
    // Closing was refused, so the window is ended explicitly while the local content widget still
    // exists.
    ZvWindowDestroy(window);
}

TEST(EngineApp, MessageLoopEndsWithThePostedCode)
{
    // The quit is posted before the loop starts and has to be kept, or the next line would never
    // return.
    ZvPlatformPostQuit(3);
    EXPECT_EQ(ZvPlatformRunMessageLoop(), 3);
    // 96 dots per inch is the unscaled value, the one at which a scale factor is 1.
    EXPECT_EQ(ZvPlatformGetDpiForPoint(10, 10), 96);
}
