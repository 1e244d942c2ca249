/*
 * Checks small helpers for text patterns, masking, digests, hex, emptiness and unique ids, mostly
 * by comparing fixed inputs with fixed results. The id tests are the ones that touch shared state:
 * one replaces the clock that DateUtil hands out and has to put it back, the other uses the
 * generator shared by the whole process.
 */
#include "utils/hex_util.h"
#include "utils/list_util.h"
#include "utils/log_util.h"
#include "utils/object_util.h"
#include "utils/string_util.h"
#include "utils/uid_generator.h"
#include "utils/date_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the pattern table: a matcher, a text in UTF-8 and the answer expected.
struct PatternCase
{
    bool (*matcher)(const QString&);
    const char* text;
    bool matches;
};

TEST(StringUtil, PatternsMatchTheWholeText)
{
    const auto mobile = &StringUtil::matcherMobileNumber;
    const auto payCode = &StringUtil::matcherMobilePayCode;
    const auto ip = &StringUtil::isValidIPAddress;
    const auto digits = &StringUtil::matcherOnlyDigital;
    // The near misses matter most. A trailing newline must fail, though a regular expression
    // ending in $ would let it through. Full-width and Arabic digits must fail, though Unicode
    // counts them as digits. Pay codes starting with 13 pass at 16 and 18 digits and fail at 15
    // and 19. An empty text passes the digits check.
    const PatternCase cases[] = {
        {mobile, "13800138000", true},
        {mobile, "19912345678", true},
        {mobile, "12800138000", false},
        {mobile, "1380013800", false},
        {mobile, "138 0013800", false},
        {mobile, "138001380001", false},
        {mobile, "13800138000\n", false},
        {mobile, "１３８００１３８０００", false},
        {payCode, "134567890123456789", true},
        {payCode, "1345678901234567", true},
        {payCode, "28123456789012345678", true},
        {payCode, "301234567890123456789012", true},
        {payCode, "134567890123456", false},
        {payCode, "1345678901234567890", false},
        {payCode, "164567890123456789", false},
        {payCode, "31123456789012345678", false},
        {payCode, "2512345678901234567890123", false},
        {ip, "192.168.1.10", true},
        {ip, "1.0.0.0", true},
        {ip, "255.255.255.255", true},
        {ip, "0.1.2.3", false},
        {ip, "192.168.01.1", false},
        {ip, "256.1.1.1", false},
        {ip, "1.2.3", false},
        {ip, "1.2.3.4.", false},
        {ip, " 1.2.3.4", false},
        {digits, "", true},
        {digits, "0123", true},
        {digits, "12a", false},
        {digits, "٣", false},
    };
    // All rows share this line, so the text is added to the message to tell which one failed.
    for (const auto& c : cases) EXPECT_EQ(c.matcher(QString::fromUtf8(c.text)), c.matches) << c.text;
}

TEST(StringUtil, TextHelpers)
{
    EXPECT_EQ(StringUtil::formatPhoneNumber(""), "");
    EXPECT_EQ(StringUtil::formatPhoneNumber("13812345678"), "138****5678");
    // Only ten digits, so nothing is masked and the text comes back as it was.
    EXPECT_EQ(StringUtil::formatPhoneNumber("1381234567"), "1381234567");
    EXPECT_TRUE(StringUtil::isEmpty(QString()));
    EXPECT_TRUE(StringUtil::isEmpty(std::optional<QString>()));
    EXPECT_TRUE(StringUtil::isEmpty(std::optional<std::string>("")));
    // A blank counts as content; nothing is trimmed first.
    EXPECT_TRUE(StringUtil::isNotEmpty(QString(" ")));
    EXPECT_TRUE(StringUtil::isEqual("abc", "abc"));
    EXPECT_FALSE(StringUtil::isEqual("abc", "ABC"));
    EXPECT_EQ(StringUtil::base64EncodeStr("中文"), "5Lit5paH");
    EXPECT_EQ(StringUtil::string2Md5Bit32("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The short form is the full digest without its first 8 characters, 90015098.
    EXPECT_EQ(StringUtil::string2Md5Bit24("abc"), "3cd24fb0d6963f7d28e17f72");
}

TEST(HexUtil, BytesToTextAndBack)
{
    // The length must be given: the first byte is zero, and without a length the array would end
    // there and be empty.
    const QByteArray bytes("\x00\x0f\x10\xff", 4);
    EXPECT_EQ(HexUtil::formatBytesAsHexString(bytes), "000f10ff");
    EXPECT_EQ(HexUtil::createUint8ListFromHexString("000F10ff"), bytes);
    EXPECT_EQ(HexUtil::createUint8ListFromHexString(""), QByteArray());
    // Takes numbers, not bytes, and pads to at least two digits: 00, 0f, 100 and fff. With such
    // mixed widths the text cannot be split back into its numbers.
    EXPECT_EQ(HexUtil::formatBytesAsHexStringV2({0, 15, 256, 4095}), "000f100fff");
    // Odd lengths and non-hex letters fail, and so do a sign, a blank and a bare 0x, which lenient
    // number parsers tend to accept. Failure is an absent value, unlike the empty array that ""
    // gives.
    for (const char* bad : {"0", "000f1", "zz", "+f", " f", "0x"})
        EXPECT_FALSE(HexUtil::createUint8ListFromHexString(bad).has_value()) << bad;
}

TEST(ListUtil, NullAndEmptyListsAreEmpty)
{
    const std::vector<int>* none = nullptr;
    const std::vector<int> some{1};
    EXPECT_TRUE(ListUtil::isEmpty(none));
    EXPECT_TRUE(ObjectUtil::isEmpty(none));
    EXPECT_TRUE(ListUtil::isEmpty(std::optional<QList<int>>()));
    EXPECT_TRUE(ListUtil::isEmpty(QStringList()));
    EXPECT_TRUE(ListUtil::isNotEmpty(some));
    EXPECT_FALSE(ObjectUtil::isEmpty(&some));
}

TEST(UidGenerator, EpochMillisecondsThenAWrappingCounter)
{
    const QDateTime fixed = QDateTime::fromMSecsSinceEpoch(1709597229123);
    // With the time frozen, only the counter can tell the ids apart. The lambda refers to the
    // local fixed, so it must be replaced before this test returns.
    const auto previousClock = DateUtil::setClock([&] { return fixed; });
    UidGenerator generator;
    QStringList uids;
    // The counter runs from 1000 to 9999, which is 9000 values, so the 9001st id is the first to
    // repeat.
    for (int i = 0; i < 9001; ++i) uids << generator.generateUid();
    {
        MLog::Capture capture;
        uids << generator.generateUid();
        EXPECT_EQ(capture.lines(), QStringList({"desktop_log start UidGenerator >>>> uid = 17095972291231001"}));
    }
    // Restored before the checks, so that a failing ASSERT cannot leave the frozen clock to later
    // tests.
    DateUtil::setClock(previousClock);

    EXPECT_EQ(uids.first(), "17095972291231000");
    EXPECT_EQ(uids[8999], "17095972291239999");
    EXPECT_EQ(uids[9000], "17095972291231000");
    // 13 digits of milliseconds and 4 of counter.
    for (const QString& uid : uids) ASSERT_EQ(uid.size(), 17) << uid.toStdString();
    EXPECT_EQ(QSet<QString>(uids.begin(), uids.begin() + 9000).size(), 9000);
}

TEST(UidGenerator, OneSharedInstance)
{
    EXPECT_EQ(&UidGenerator::instance(), &UidGenerator::instance());
    const QString a = UidGenerator::instance().generateUid();
    const QString b = UidGenerator::instance().generateUid();
    // Holds even when both calls fall in the same millisecond, as the counter moves on in between.
    EXPECT_NE(a, b);
}

}  // namespace
