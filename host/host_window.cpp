#include "host_window.h"

#include "display/customer_display.h"
#include "host_platform.h"
#include "host_window_platform.h"
#include "native_plugins.h"
#include "window_metrics.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace host {

namespace {

ZvEngineRef createEngine(const EngineProject& project)
{
    std::vector<const char*> arguments;
    arguments.reserve(project.entryArguments().size());
    for (const std::string& argument : project.entryArguments()) arguments.push_back(argument.c_str());
    ZvEngineProperties properties{};
    properties.assets_path = project.assetsPath().c_str();
    properties.icu_data_path = project.icuDataPath().c_str();
    properties.app_path = project.appPath().c_str();
    properties.entry_argument_count = static_cast<int>(arguments.size());
    properties.entry_arguments = arguments.data();
    properties.initial_route = nullptr;
    return ZvEngineCreate(&properties);
}

}  // namespace

HostWindow::HostWindow(const EngineProject& project) : project_(project) {}

HostWindow::~HostWindow()
{
    destroyController();
    // The base closes the window with the base's hooks.
}

void HostWindow::destroyController()
{
    if (controller_ == nullptr) return;
    ZvViewControllerDestroy(controller_);
    controller_ = nullptr;
}

std::optional<std::intptr_t> HostWindow::handleMessage(platform::WindowHandle window,
                                                       const platform::WindowMessage& message)
{
    if (controller_ != nullptr) {
        if (auto result = platform::offerToEngine(controller_, message)) return result;
    }
    if (message.kind == platform::MessageKind::FontChange && controller_ != nullptr) {
        ZvEngineReloadSystemFonts(ZvViewControllerGetEngine(controller_));
    }
    return Win32Window::handleMessage(window, message);
}

bool HostWindow::onCreated()
{
    if (!Win32Window::onCreated()) return false;
    const Size client = clientArea();
    destroyController();
    ZvEngineRef engine = createEngine(project_);
    if (engine == nullptr) return false;
    controller_ = ZvViewControllerCreate(client.width, client.height, engine);
    if (controller_ == nullptr) {
        ZvEngineDestroy(engine);
        return false;
    }
    if (ZvViewControllerGetEngine(controller_) == nullptr || ZvViewControllerGetView(controller_) == nullptr) {
        return false;
    }
    registerNativePlugins(ZvViewControllerGetEngine(controller_));
    setContent(ZvViewGetNativeHandle(ZvViewControllerGetView(controller_)));
    return true;
}

void HostWindow::onDestroyed()
{
    destroyController();
}

int runMainWindow(std::vector<std::string> entryArguments)
{
    EngineProject project(dataFolderBesideProgram());
    project.setEntryArguments(std::move(entryArguments));

    constexpr Point kOrigin{10, 10};
    constexpr Size kSize{1280, 720};
    HostWindow window(project);
    // COM stays initialised on this way out, as the system ends the process.
    if (!window.openWindow("ZARVEK-POS", kOrigin, kSize)) return 1;
    window.setQuitWhenClosed(true);

    // A signal that ends the program ends the loop from before the display
    // starts until it is let go: its process and socket folder go, whenever
    // the signal comes.
    std::optional<platform::EndingSignals> endingSignals(std::in_place);
    // The customer display, when asked for: on a second screen, else to the
    // right of the main window.
    const WindowPlacement beside = scaledPlacement({kOrigin.x + kSize.width + kOrigin.x, kOrigin.y}, {},
                                                   unsigned(ZvPlatformGetDpiForPoint(kOrigin.x, kOrigin.y)));
    std::unique_ptr<CustomerDisplay> display = serveCustomerDisplayIfAsked(
        ZvEngineGetMessenger(ZvViewControllerGetEngine(window.viewController())), {beside.x, beside.y});

    platform::runMessageLoop();
    display.reset();
    endingSignals.reset();

    platform::uninitialiseCom();
    return 0;
}

}  // namespace host
