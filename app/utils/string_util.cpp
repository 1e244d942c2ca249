/*
 * Tests and converts texts without keeping any state between calls but the compiled patterns.
 * These are anchored by whole, so that matchesWhole accepts a text only if it fits from its first
 * character to its last, and each is built once, at the first call that needs it. Encoding and
 * hashing work on the UTF-8 bytes of the text.
 */
#include "utils/string_util.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// Whole-text match; [0-9] rather than \d, which would take any Unicode digit.
bool matchesWhole(const QRegularExpression& re, const QString& text)
{
    return re.match(text).hasMatch();
}

QRegularExpression whole(const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
}

}  // namespace

bool StringUtil::isEmpty(const QString& text)
{
    return text.isEmpty();
}

bool StringUtil::isEmpty(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

bool StringUtil::isEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

bool StringUtil::isEmpty(const char* text)
{
    return !text || !*text;
}

bool StringUtil::isEqual(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive) == 0;
}

QString StringUtil::formatPhoneNumber(const QString& text)
{
    // Gives a null text back as an empty one that is not null.
    if (text.isEmpty()) return QStringLiteral("");
    if (text.size() != 11) return text;
    return text.left(3) + QStringLiteral("****") + text.right(4);
}

bool StringUtil::matcherMobileNumber(const QString& text)
{
    static const QRegularExpression re = whole("1[3-9][0-9]{9}");
    return matchesWhole(re, text);
}

bool StringUtil::matcherOnlyDigital(const QString& text)
{
    static const QRegularExpression re = whole("[0-9]*");
    return matchesWhole(re, text);
}

bool StringUtil::matcherMobilePayCode(const QString& text)
{
    // anchoredPattern puts the pattern in a group of its own, so both sides of the outer "|" are
    // anchored.
    static const QRegularExpression re = whole("1[0-5][0-9]{14,16}|(?:2[5-9]|30)[0-9]{14,22}");
    return matchesWhole(re, text);
}

bool StringUtil::isValidIPAddress(const QString& text)
{
    static const QRegularExpression re = whole("(?:[1-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])(?:\\.(?:[0-9]|[1-9]["
                                               "0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])){3}");
    return matchesWhole(re, text);
}

QString StringUtil::base64EncodeStr(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString StringUtil::string2Md5Bit32(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString StringUtil::string2Md5Bit24(const QString& text)
{
    // Leaves out the first 8 of the 32 hexadecimal digits.
    return string2Md5Bit32(text).mid(8);
}
