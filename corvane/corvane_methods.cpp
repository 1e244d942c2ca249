/*
 * Turns what the platform layer reports into the texts the channel answers with. The system
 * version comes from a series of yes/no tests, the product name and version from lookups in a
 * version block, and the working folder from plain string work. Nothing is kept between calls, so
 * they can come in any order.
 */
#include "corvane_methods.h"

#include <array>

namespace corvane {

namespace {

// Fills the digits from the right, lowest first, so leading zeros stay: 0x0409 gives "0409" and
// 1252 gives "04E4".
std::string hex4(std::uint16_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
    return text;
}

}  // namespace

std::string platformVersionText()
{
    struct Threshold
    {
        int major;
        int minor;
        int servicePack;
        const char* name;
    };
    // Newest first, because the test means "at least": a system at 10.0 also passes 6.2 and 6.1,
    // and the loop stops at the first hit.
    static constexpr std::array<Threshold, 3> kVersions{{{10, 0, 0, "10+"}, {6, 2, 0, "8"}, {6, 1, 0, "7"}}};
    std::string text = "Windows ";
    for (const Threshold& version : kVersions) {
        if (platform::isSystemAtLeast(version.major, version.minor, version.servicePack)) {
            text += version.name;
            break;
        }
    }
    return text;
}

std::optional<std::pair<std::string, std::string>> productAndVersion(const platform::VersionBlock* block,
                                                                     std::uint16_t userLanguage)
{
    if (block == nullptr) return std::nullopt;
    const auto translation = block->translation();
    if (!translation) return std::nullopt;
    const auto [language, codePage] = *translation;
    constexpr std::uint16_t kWesternCodePage = 1252;
    const std::array<std::pair<std::uint16_t, std::uint16_t>, 4> pairs{{
        {language, codePage},
        {userLanguage, codePage},
        {language, kWesternCodePage},
        {userLanguage, kWesternCodePage},
    }};
    for (const auto& [pairLanguage, pairCodePage] : pairs) {
        const std::string table = "\\StringFileInfo\\" + hex4(pairLanguage) + hex4(pairCodePage);
        auto name = block->stringValue(table + "\\ProductName");
        auto version = block->stringValue(table + "\\ProductVersion");
        // Both values must come from the same table; one that holds only one of them is passed
        // over.
        if (name && version) return std::make_pair(std::move(*name), std::move(*version));
    }
    return std::nullopt;
}

std::string workingFolderOf(const std::string& path, char separator)
{
    const auto last = path.rfind(separator);
    return last == std::string::npos ? path : path.substr(0, last);
}

}  // namespace corvane
