// The platform layer on Windows: the system's version test, the known-folder
// service, the running program's version resource and the shell.
#include "corvane_platform.h"

#include "corvane/windows_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <versionhelpers.h>

#include <cwchar>
#include <utility>
#include <vector>

namespace corvane::platform {

namespace {

constexpr std::int64_t kFileNotFound = 2;  // SE_ERR_FNF

std::optional<std::string> knownFolder(REFKNOWNFOLDERID folder)
{
    PWSTR path = nullptr;
    const HRESULT found = SHGetKnownFolderPath(folder, 0, nullptr, &path);
    std::optional<std::string> result;
    if (SUCCEEDED(found) && path != nullptr) result = wintext::toUtf8(path, wcslen(path));
    CoTaskMemFree(path);
    return result;
}

class ResourceVersionBlock final : public VersionBlock
{
public:
    explicit ResourceVersionBlock(std::vector<unsigned char> data) : data_(std::move(data)) {}

    std::optional<std::pair<std::uint16_t, std::uint16_t>> translation() const override
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length) || value == nullptr ||
            length < 2 * sizeof(WORD)) {
            return std::nullopt;
        }
        const auto* entry = static_cast<const WORD*>(value);
        return std::make_pair(static_cast<std::uint16_t>(entry[0]), static_cast<std::uint16_t>(entry[1]));
    }

    std::optional<std::string> stringValue(const std::string& subBlock) const override
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), wintext::toWide(subBlock).c_str(), &value, &length) || value == nullptr) {
            return std::nullopt;
        }
        // The length counts the terminator where there is one.
        const auto* text = static_cast<const wchar_t*>(value);
        return wintext::toUtf8(text, wcsnlen(text, length));
    }

private:
    std::vector<unsigned char> data_;
};

// A full path: a drive and its root, or a network share. Anything else the
// shell would look for in the working folder and along the search path.
bool isFullPath(const std::wstring& path)
{
    const bool drive = path.size() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    return drive || path.rfind(L"\\\\", 0) == 0;
}

bool isExistingFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

char pathSeparator()
{
    return '\\';
}

bool isSystemAtLeast(int major, int minor, int servicePackMajor)
{
    return IsWindowsVersionOrGreater(static_cast<WORD>(major), static_cast<WORD>(minor),
                                     static_cast<WORD>(servicePackMajor));
}

std::optional<std::string> downloadFolder()
{
    return knownFolder(FOLDERID_Downloads);
}

std::optional<std::string> documentsFolder()
{
    return knownFolder(FOLDERID_Documents);
}

std::unique_ptr<VersionBlock> runningProgramVersionBlock()
{
    // The program's file, not this library's.
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program, &ignored);
    if (size == 0) return nullptr;
    std::vector<unsigned char> data(size, 0);
    if (!GetFileVersionInfoW(program, 0, size, data.data())) return nullptr;
    return std::make_unique<ResourceVersionBlock>(std::move(data));
}

std::uint16_t userDefaultLanguage()
{
    return GetUserDefaultLangID();
}

std::optional<std::string> cannotRunHere(const std::string&)
{
    return std::nullopt;
}

std::int64_t shellOpen(const std::string& path, const std::string& workingFolder)
{
    const std::wstring file = wintext::toWide(path);
    // Only a file that is there, named in full: a bare or relative name would
    // let the shell pick whatever it finds under that name.
    if (!isFullPath(file) || !isExistingFile(file)) return kFileNotFound;
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, wintext::toWide(workingFolder).c_str(), SW_HIDE);
    return static_cast<std::int64_t>(reinterpret_cast<INT_PTR>(result));
}

}  // namespace corvane::platform
