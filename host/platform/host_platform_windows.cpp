// The host's system services on Windows.
#include "host_platform.h"

#include "corvane/windows_text.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <ios>

namespace host::platform {

namespace {

// Points a standard stream at the new console; when that fails, the stream's
// descriptor becomes a copy of standard output's.
void reopenOnConsole(FILE* stream, int descriptor)
{
    if (std::freopen("CONOUT$", "w", stream) == nullptr) _dup2(_fileno(stdout), descriptor);
}

}  // namespace

void restrictLibrarySearch()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    // Takes the working folder out of the search of the system's own loads.
    SetDllDirectoryW(L"");
}

bool attachParentConsole()
{
    return AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
}

bool isDebuggerPresent()
{
    return IsDebuggerPresent() != FALSE;
}

bool allocateConsole()
{
    if (!AllocConsole()) return false;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios_base::sync_with_stdio(true);
    return true;
}

void initialiseComApartment()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitialiseCom()
{
    CoUninitialize();
}

std::string programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A cut path would name another folder.
    if (length == 0 || length >= MAX_PATH) return {};
    std::wstring folder(path, length);
    const auto last = folder.find_last_of(L'\\');
    if (last == std::wstring::npos) return {};
    folder.resize(last);
    return wintext::toUtf8(folder);
}

}  // namespace host::platform
