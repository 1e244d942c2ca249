// The host program on Windows: creates the main window, starts the engine with
// the application logic in it, registers the native plug-ins and runs the
// message loop until the main window is closed.
#include "host_platform.h"
#include "host_window.h"
#include "host_window_platform.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// A console of the program's own, when it runs under a debugger without one.
void attachDebugConsole()
{
    if (!host::platform::allocateConsole()) return;
    host::platform::resyncEngineOutput();
}

// The text as UTF-8; a text that is not valid UTF-16 (an unpaired surrogate)
// gives "".
std::string toUtf8(const wchar_t* text)
{
    if (text == nullptr) return {};
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, result.data(), size, nullptr, nullptr) == 0) {
        return {};
    }
    result.resize(static_cast<std::size_t>(size) - 1);  // without the terminator
    return result;
}

// The arguments after the program name, as UTF-8, as many as were given.
std::vector<std::string> entryArguments()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {};
    std::vector<std::string> converted;
    for (int i = 1; i < count; ++i) converted.push_back(toUtf8(arguments[i]));
    LocalFree(arguments);
    return converted;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    host::platform::restrictLibrarySearch();
    if (!host::platform::attachParentConsole() && host::platform::isDebuggerPresent()) attachDebugConsole();
    host::platform::initialiseComApartment();

    return host::runMainWindow(entryArguments());
}
