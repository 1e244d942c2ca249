// The system services that the update plug-in calls. Everything here is what
// differs between Windows and the other systems; the channel logic above it is
// the same everywhere.
#ifndef ZARVEK_CORVANE_PLATFORM_H
#define ZARVEK_CORVANE_PLATFORM_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace corvane::platform {

// The separator of the paths that the system hands out and takes back.
char pathSeparator();

// The system's version test: major, minor and service-pack major version, each
// compared as greater or equal.
bool isSystemAtLeast(int major, int minor, int servicePackMajor);

// Full paths (UTF-8) of the current user's folders; none when the system has none.
std::optional<std::string> downloadFolder();
std::optional<std::string> documentsFolder();

// The version block of the running program's file.
class VersionBlock
{
public:
    virtual ~VersionBlock() = default;
    // First entry of "\VarFileInfo\Translation": language and code page.
    virtual std::optional<std::pair<std::uint16_t, std::uint16_t>> translation() const = 0;
    // A text value such as "\StringFileInfo\040904E4\ProductName", as UTF-8.
    virtual std::optional<std::string> stringValue(const std::string& subBlock) const = 0;
};

// The running program's version block; none when the program has none.
std::unique_ptr<VersionBlock> runningProgramVersionBlock();

#if !defined(_WIN32)
// A version block over exported entries (corvane/host_version_block.h); on
// Windows the block is the program file's version resource.
std::unique_ptr<VersionBlock> versionBlockFromEntries(const char* const* entries);
#endif

// The user's default language as a language id (0x0409 US English, 0x0804
// simplified Chinese).
std::uint16_t userDefaultLanguage();

// Opens the file with the desktop's "open" action from the working folder,
// without showing a window of its own. Answers the system's result: above 32
// when the file was started, an error code of 32 or less otherwise.
std::int64_t shellOpen(const std::string& path, const std::string& workingFolder);

// Why the file cannot be started on this system (a Windows installer where
// there is no Windows); none when the open action may try it.
std::optional<std::string> cannotRunHere(const std::string& path);

}  // namespace corvane::platform

#endif
