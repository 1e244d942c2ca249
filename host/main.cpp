// The host program: creates the main window, starts the engine with the
// application logic in it, registers the native plug-ins and runs the message
// loop until the main window is closed or a signal ends the program.
#include "host_platform.h"
#include "host_window.h"
#include "host_window_platform.h"

#include <csignal>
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

}  // namespace

int main(int argc, char** argv)
{
    if (!host::platform::attachParentConsole() && host::platform::isDebuggerPresent()) attachDebugConsole();
    host::platform::initialiseComApartment();
    if (!host::platform::initialiseUserInterface(argc, argv)) return 1;

    const int code = host::runMainWindow(entryArguments(argc, argv));
    // Ended by a signal, the program ends by it too once everything is let
    // go, so that whoever started it sees why it ended.
    if (const int signal = host::platform::endingSignal()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}
