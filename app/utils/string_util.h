#pragma once
// Text tests and conversions shared by the whole program. A null QString or an
// empty optional stands for "no text". Every pattern must match the whole text.

#include <QString>

#include <optional>
#include <string>

class StringUtil
{
public:
    static bool isEmpty(const QString& text);
    static bool isEmpty(const std::optional<QString>& text);
    static bool isEmpty(const std::optional<std::string>& text);
    static bool isEmpty(const char* text);
    template <typename T>
    static bool isNotEmpty(const T& text)
    {
        return !isEmpty(text);
    }

    static bool isEqual(const QString& a, const QString& b);

    // An 11-character number as "138****5678"; any other text unchanged.
    static QString formatPhoneNumber(const QString& text);

    static bool matcherMobileNumber(const QString& text);   // 11 digits: 1, 3-9, nine more
    static bool matcherOnlyDigital(const QString& text);    // ASCII digits; the empty text too
    static bool matcherMobilePayCode(const QString& text);  // 16-18 digits from 10-15, or 16-24 from 25-30
    static bool isValidIPAddress(const QString& text);      // dotted IPv4, 1-255 first, no leading zeros

    static QString base64EncodeStr(const QString& text);
    static QString string2Md5Bit32(const QString& text);
    static QString string2Md5Bit24(const QString& text);
};
