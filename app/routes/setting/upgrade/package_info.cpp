/*
 * Finds the program's name and version from the first source that has them: a value set through
 * setOverride, then the version pairs exported by the host program, then constants built in here.
 * The host's pairs are searched in two rounds, because the translation value names the table that
 * holds the name and version.
 */
#include "routes/setting/upgrade/package_info.h"

#include <cstring>
#include <dlfcn.h>

namespace {

// The host program exports its version data under this symbol (see the host's
// version block): pairs of sub-block path and value, ended by a null path.
constexpr const char* kVersionBlockSymbol = "ZarvekHostVersionBlock";

// Empty means no override, so setOverride with no value brings the host's data back.
std::optional<PackageInfo>& overrideSlot()
{
    static std::optional<PackageInfo> slot;
    return slot;
}

// Paths must match exactly, including case, and the first match wins. A null path or a null value
// ends the search.
const char* entryValue(const char* const* entries, const QString& path)
{
    const QByteArray key = path.toUtf8();
    for (const char* const* entry = entries; entry[0] != nullptr && entry[1] != nullptr; entry += 2) {
        if (std::strcmp(entry[0], key.constData()) == 0) return entry[1];
    }
    return nullptr;
}

std::optional<PackageInfo> fromHostVersionBlock()
{
    // A null file name asks for the running program itself, and RTLD_NOLOAD keeps the call from
    // loading anything. The program stays mapped after dlclose, so the entries can still be read.
    void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    if (program == nullptr) return std::nullopt;
    const auto* entries = static_cast<const char* const*>(dlsym(program, kVersionBlockSymbol));
    dlclose(program);
    if (entries == nullptr) return std::nullopt;
    const char* translation = entryValue(entries, QStringLiteral("\\VarFileInfo\\Translation"));
    if (translation == nullptr) return std::nullopt;
    const QString table = QStringLiteral("\\StringFileInfo\\") + QString::fromUtf8(translation);
    const char* name = entryValue(entries, table + QStringLiteral("\\ProductName"));
    const char* version = entryValue(entries, table + QStringLiteral("\\ProductVersion"));
    if (name == nullptr || version == nullptr) return std::nullopt;
    return PackageInfo::fromProductVersion(QString::fromUtf8(name), QString::fromUtf8(version));
}

}  // namespace

PackageInfo PackageInfo::fromProductVersion(const QString& appName, const QString& productVersion)
{
    // For "1.0.1+2" the plus is at index 5: left(5) gives "1.0.1" and mid(6) gives "2". Only the
    // first plus splits, and without one the whole text is the version.
    const qsizetype plus = productVersion.indexOf(QLatin1Char('+'));
    if (plus < 0) return {appName, productVersion, QString()};
    return {appName, productVersion.left(plus), productVersion.mid(plus + 1)};
}

PackageInfo PackageInfo::fromPlatform()
{
    if (overrideSlot()) return *overrideSlot();
    if (auto info = fromHostVersionBlock()) return *info;
    // Loaded by a host without version data: the version of this build, no build number.
    return {QStringLiteral("pelloria"), QStringLiteral(ZARVEK_VERSION), QString()};
}

void PackageInfo::setOverride(std::optional<PackageInfo> info)
{
    overrideSlot() = std::move(info);
}
