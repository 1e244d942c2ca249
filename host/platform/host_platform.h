// The system services that the host program calls besides the engine: the
// console, the thread's COM apartment and the command line. On Windows they are
// the Win32 calls; elsewhere they are what the system offers in their place.
#ifndef ZARVEK_HOST_PLATFORM_H
#define ZARVEK_HOST_PLATFORM_H

#include <optional>
#include <string>
#include <vector>

namespace host::platform {

// Attaches to the console of the parent process; false when there is none.
bool attachParentConsole();
bool isDebuggerPresent();
// Creates a console of the program's own and points standard output and error at it.
bool allocateConsole();

void initialiseComApartment();
void uninitialiseCom();

#if defined(_WIN32)
// Libraries loaded by name come from System32 or the program's own folder,
// never from the working folder or PATH.
void restrictLibrarySearch();
#else
// The command-line arguments after the program name, in their order, each as
// the system gives it; none when the command line cannot be split. (Windows
// hands its entry wide texts: host_main_windows.cpp converts those.)
std::optional<std::vector<std::string>> commandLineArguments(int argc, char** argv);

// The argument as UTF-8; an argument that is not valid text gives "".
std::string toUtf8(const std::string& argument);
#endif

// The folder that holds the program's own file; empty when it cannot be found.
std::string programFolder();

}  // namespace host::platform

#endif
