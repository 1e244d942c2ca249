// The host program: creates the main window, starts the engine with the
// application logic in it, registers the native plug-ins and runs the message
// loop until the main window is closed.
#include "display/customer_display.h"
#include "engine_project.h"
#include "host_platform.h"
#include "host_window.h"
#include "host_window_platform.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A console of the program's own, when it runs under a debugger without one.
void attachDebugConsole()
{
    if (!host::platform::allocateConsole()) return;
    host::platform::resyncEngineOutput();
}

// The arguments after the program name, as UTF-8.
std::vector<std::string> entryArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    const auto commandLine = host::platform::commandLineArguments(argc, argv);
    if (!commandLine) return arguments;
    arguments.reserve(commandLine->size());
    for (const std::string& argument : *commandLine) arguments.push_back(host::platform::toUtf8(argument));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    if (!host::platform::attachParentConsole() && host::platform::isDebuggerPresent()) attachDebugConsole();
    host::platform::initialiseComApartment();
    if (!host::platform::initialiseUserInterface(argc, argv)) return 1;

    host::EngineProject project(host::dataFolderBesideProgram());
    project.setEntryArguments(entryArguments(argc, argv));

    constexpr host::Point kOrigin{10, 10};
    constexpr host::Size kSize{1280, 720};
    host::HostWindow window(project);
    if (!window.openWindow("ZARVEK-POS", kOrigin, kSize)) return 1;
    window.setQuitWhenClosed(true);

    // The customer display, when asked for, to the right of the main window.
    const host::WindowPlacement beside = host::scaledPlacement(
        {kOrigin.x + kSize.width + kOrigin.x, kOrigin.y}, {}, unsigned(ZvPlatformGetDpiForPoint(kOrigin.x, kOrigin.y)));
    std::unique_ptr<host::CustomerDisplay> display = host::serveCustomerDisplayIfAsked(
        ZvEngineGetMessenger(ZvViewControllerGetEngine(window.viewController())), {beside.x, beside.y});

    host::platform::runMessageLoop();
    display.reset();

    host::platform::uninitialiseCom();
    return 0;
}
