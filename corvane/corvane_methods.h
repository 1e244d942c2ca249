// The answers of the channel "auto_update", apart from the channel itself.
#ifndef ZARVEK_CORVANE_METHODS_H
#define ZARVEK_CORVANE_METHODS_H

#include "platform/corvane_platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace corvane {

// "Windows " followed by the newest version that the system's version test
// confirms ("10+", "8", "7"), or nothing.
std::string platformVersionText();

// Product name and product version from a version block, trying the file's own
// translation first, then the user's language, then code page 1252.
std::optional<std::pair<std::string, std::string>> productAndVersion(const platform::VersionBlock* block,
                                                                     std::uint16_t userLanguage);

// The folder part of a path: up to its last separator, or the whole path when
// it holds none.
std::string workingFolderOf(const std::string& path, char separator);

}  // namespace corvane

#endif
