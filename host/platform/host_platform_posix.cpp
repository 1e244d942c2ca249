// The host's system services on systems other than Windows.
#include "host_platform.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace host::platform {

namespace {

// Length of the UTF-8 sequence that starts with this byte; 0 when it cannot start one.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(lead);
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
        unsigned codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond the last code point are not text.
        static constexpr unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

bool attachParentConsole()
{
    // A program started from a terminal writes to it already.
    return true;
}

bool isDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

bool allocateConsole()
{
    return false;
}

void initialiseComApartment() {}

void uninitialiseCom() {}

std::optional<std::vector<std::string>> commandLineArguments(int argc, char** argv)
{
    if (argc < 1 || argv == nullptr) return std::nullopt;
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string toUtf8(const std::string& argument)
{
    return isValidUtf8(argument) ? argument : std::string();
}

std::string programFolder()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path().string();
}

}  // namespace host::platform
