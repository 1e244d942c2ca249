#include "corvane/corvane_plugin.h"
#include "engine/engine_api.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The main window's end is the end of the program.
bool onMainWindowMessage(ZvWindowRef, const ZvWindowMessage* message, intptr_t*, void*)
{
    if (message->kind == ZV_WINDOW_MESSAGE_DESTROY) ZvPlatformPostQuit(0);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!ZvPlatformInitialize(argc, argv)) return 1;

    // The data folder lies beside the program's own file.
    std::error_code error;
    auto program = std::filesystem::canonical("/proc/self/exe", error);
    std::filesystem::path data = (error ? std::filesystem::path(argv[0]) : program).parent_path() / "data";
    const std::string app = (data / "app").string();
    const std::string assets = (data / "assets").string();
    std::vector<const char*> arguments(argv + 1, argv + argc);

    ZvEngineProperties project{};
    project.assets_path = assets.c_str();
    project.app_path = app.c_str();
    project.entry_argument_count = static_cast<int>(arguments.size());
    project.entry_arguments = arguments.data();
    ZvEngineRef engine = ZvEngineCreate(&project);
    if (!engine) return 1;

    ZvWindowRef window = ZvWindowCreate("ZARVEK-POS", 10, 10, 1280, 720, onMainWindowMessage, nullptr);
    if (!window) return 1;
    int width = 0;
    int height = 0;
    ZvWindowGetClientSize(window, &width, &height);
    ZvViewControllerRef controller = ZvViewControllerCreate(width, height, engine);
    if (!controller) return 1;
    CorvaneRegisterWithRegistrar(ZvEngineGetPluginRegistrar(ZvViewControllerGetEngine(controller), "Corvane"));
    ZvWindowSetContent(window, ZvViewGetNativeHandle(ZvViewControllerGetView(controller)));

    const int code = ZvPlatformRunMessageLoop();
    ZvViewControllerDestroy(controller);
    return code;
}
