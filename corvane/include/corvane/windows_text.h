// UTF-8 texts to and from the wide texts of the Win32 calls, converted whole.
#ifndef ZARVEK_CORVANE_WINDOWS_TEXT_H
#define ZARVEK_CORVANE_WINDOWS_TEXT_H

#if defined(_WIN32)

#include <windows.h>

#include <string>

namespace wintext {

// The first call only measures, the second fills a string of exactly that size. The length is
// passed explicitly, so no terminator is looked for or counted.
inline std::wstring toWide(const std::string& text)
{
    // The Win32 call rejects a length of zero, so an empty text never reaches it.
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// The length counts wide units, not bytes: a character stored as a surrogate pair counts two and
// becomes four bytes.
inline std::string toUtf8(const wchar_t* text, std::size_t length)
{
    if (text == nullptr || length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size, nullptr, nullptr);
    return result;
}

inline std::string toUtf8(const std::wstring& text)
{
    return toUtf8(text.data(), text.size());
}

}  // namespace wintext

#endif

#endif
