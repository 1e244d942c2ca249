// The program that the probe app starts through "runFileWindows": it writes,
// beside itself, the folder it was started in and how it was asked to show.
#include <windows.h>

#include <string>

// Derives the marker's path from the program's own path, then gathers the working folder and the
// show mode and writes them as two UTF-8 lines, replacing an earlier started.txt. Exit code 1
// means that its own path or the marker file could not be had.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return 1;
    std::wstring marker(self, length);
    marker = marker.substr(0, marker.find_last_of(L'\\') + 1) + L"started.txt";

    wchar_t folder[MAX_PATH];
    const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    // Windows fills wShowWindow in a meaningful way only when this flag is set.
    const bool showGiven = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0;
    const std::wstring text = std::wstring(folder, folderLength) + L"\n" +
                              (showGiven ? std::to_wstring(startup.wShowWindow) : std::wstring(L"none")) + L"\n";

    // A UTF-16 unit needs at most three bytes in UTF-8, so four per unit leave room.
    char utf8[4 * MAX_PATH + 64];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8, sizeof(utf8),
                                         nullptr, nullptr);
    HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, utf8, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
    return 0;
}
