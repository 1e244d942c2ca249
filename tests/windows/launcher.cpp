// Starts a program with arguments that a command line from outside wine cannot
// carry, waits for it and ends with its exit code. The argument "<unpaired>"
// becomes a lone UTF-16 surrogate, which has no UTF-8 form.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return 100;
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = std::wstring(argv[i]) == L"<unpaired>" ? std::wstring(1, L'\xD800') : argv[i];
        if (i > 1) commandLine += L' ';
        commandLine += L'"' + argument + L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return 101;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 102;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
