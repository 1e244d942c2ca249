// The platform layer on systems other than Windows, served by Qt: the user's
// folders from QStandardPaths, the open action through the desktop's opener,
// and the version data that the host program exports.
#include "corvane_platform.h"

#include "corvane/host_version_block.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cstring>
#include <dlfcn.h>

namespace corvane::platform {

namespace {

// Results of the open action, with the meaning the Windows shell gives them.
constexpr std::int64_t kOpenStarted = 42;    // any value above 32
constexpr std::int64_t kFileNotFound = 2;    // SE_ERR_FNF
constexpr std::int64_t kNoAssociation = 31;  // SE_ERR_NOASSOC

std::optional<std::string> folder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

class EntryVersionBlock final : public VersionBlock
{
public:
    explicit EntryVersionBlock(const char* const* entries) : entries_(entries) {}

    std::optional<std::pair<std::uint16_t, std::uint16_t>> translation() const override
    {
        const auto value = stringValue("\\VarFileInfo\\Translation");
        if (!value || value->size() != 8) return std::nullopt;
        bool languageOk = false;
        bool codePageOk = false;
        const QString text = QString::fromStdString(*value);
        const auto language = static_cast<std::uint16_t>(text.left(4).toUInt(&languageOk, 16));
        const auto codePage = static_cast<std::uint16_t>(text.mid(4).toUInt(&codePageOk, 16));
        if (!languageOk || !codePageOk) return std::nullopt;
        return std::make_pair(language, codePage);
    }

    std::optional<std::string> stringValue(const std::string& subBlock) const override
    {
        for (const char* const* entry = entries_; entry[0] != nullptr && entry[1] != nullptr; entry += 2) {
            if (subBlock == entry[0]) return std::string(entry[1]);
        }
        return std::nullopt;
    }

private:
    const char* const* entries_;
};

}  // namespace

char pathSeparator()
{
    return '/';
}

bool isSystemAtLeast(int major, int minor, int servicePackMajor)
{
    // The version test asks for Windows versions; no other system is one of them.
    (void)major;
    (void)minor;
    (void)servicePackMajor;
    return false;
}

std::optional<std::string> downloadFolder()
{
    return folder(QStandardPaths::DownloadLocation);
}

std::optional<std::string> documentsFolder()
{
    return folder(QStandardPaths::DocumentsLocation);
}

std::unique_ptr<VersionBlock> versionBlockFromEntries(const char* const* entries)
{
    if (entries == nullptr) return nullptr;
    return std::make_unique<EntryVersionBlock>(entries);
}

std::unique_ptr<VersionBlock> runningProgramVersionBlock()
{
    // The program's own exported symbols, not those of a library it loaded later.
    void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    if (program == nullptr) return nullptr;
    const auto* entries = static_cast<const char* const*>(dlsym(program, ZARVEK_HOST_VERSION_BLOCK_SYMBOL));
    dlclose(program);
    return versionBlockFromEntries(entries);
}

std::uint16_t userDefaultLanguage()
{
    // Language ids of the languages the program ships and their neighbours.
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese:
        if (locale.script() == QLocale::TraditionalChineseScript) {
            return locale.territory() == QLocale::HongKong ? 0x0C04 : 0x0404;
        }
        return 0x0804;
    case QLocale::English: return locale.territory() == QLocale::UnitedKingdom ? 0x0809 : 0x0409;
    case QLocale::German: return 0x0407;
    case QLocale::French: return 0x040C;
    case QLocale::Japanese: return 0x0411;
    case QLocale::Korean: return 0x0412;
    default: return 0x0409;
    }
}

std::optional<std::string> cannotRunHere(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    // A missing file is the open action's own "not found".
    if (file.isEmpty() || !QFileInfo(file).isFile()) return std::nullopt;
    const QString suffix = QFileInfo(file).suffix().toLower();
    bool windowsProgram = suffix == QLatin1String("exe") || suffix == QLatin1String("msi");
    QFile content(file);
    if (!windowsProgram && content.open(QIODevice::ReadOnly)) windowsProgram = content.read(2) == "MZ";
    if (!windowsProgram) return std::nullopt;
    // The desktop's opener would hand it to whatever claims the type, answer
    // success, and the program would end with nothing installed.
    return "A Windows installer cannot be started on this system: " + path;
}

std::int64_t shellOpen(const std::string& path, const std::string& workingFolder)
{
    const QString file = QString::fromStdString(path);
    if (file.isEmpty() || !QFileInfo::exists(file)) return kFileNotFound;
    QString folder = QString::fromStdString(workingFolder);
    if (!QFileInfo(folder).isDir()) folder = QFileInfo(file).absolutePath();
    // The file goes to the opener as a URL, so that no name can pass for an option.
    const QString url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url}, folder) ? kOpenStarted : kNoAssociation;
}

}  // namespace corvane::platform
