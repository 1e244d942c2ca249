#include "utils/log_util.h"

#include <gtest/gtest.h>

#include <optional>

TEST(MLog, SwitchIsOffAfterInitAndWritesNothing)
{
    MLog::Capture capture;
    MLog::init();
    MLog::d(QString(2000, u'x'));
    MLog::d("short");
    EXPECT_TRUE(capture.lines().isEmpty());
}

struct ChunkCase
{
    qsizetype length;
    QList<qsizetype> pieces;  // empty: one plain line
};

void PrintTo(const ChunkCase& c, std::ostream* os)
{
    *os << c.length;
}

class MLogChunking : public ::testing::TestWithParam<ChunkCase>
{};

TEST_P(MLogChunking, LongTextsGoOutInPiecesOf800)
{
    const ChunkCase c = GetParam();
    QString text;
    for (qsizetype i = 0; i < c.length; ++i) text += QChar(char16_t(u'a' + i % 26));

    MLog::Capture capture;
    MLog::d(text);
    const QStringList lines = capture.lines();
    if (c.pieces.isEmpty()) {
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0], "desktop_log start " + text);
        return;
    }
    ASSERT_EQ(lines.size(), c.pieces.size() + 2);
    EXPECT_EQ(lines.first(), "desktop_log start================");
    EXPECT_EQ(lines.last(), "desktop_log end==================");
    qsizetype from = 0;
    for (int i = 0; i < c.pieces.size(); ++i) {
        EXPECT_EQ(lines[i + 1], "desktop_log: " + text.mid(from, c.pieces[i])) << "piece " << i;
        from += c.pieces[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, MLogChunking,
                         ::testing::Values(ChunkCase{0, {}}, ChunkCase{799, {}}, ChunkCase{800, {800}},
                                           ChunkCase{1600, {800, 800}}, ChunkCase{1700, {800, 800, 100}}),
                         [](const auto& info) { return "chars" + std::to_string(info.param.length); });

TEST(MLog, PrintsValuesOfEveryKind)
{
    MLog::Capture capture;
    MLog::d(std::optional<int>());
    MLog::d(std::optional<int>(7));
    MLog::d(true);
    MLog::d(12.5);
    MLog::d(std::string("std text"));
    MLog::d(QStringLiteral("中文"));
    EXPECT_EQ(capture.lines(),
              QStringList({"desktop_log start null", "desktop_log start 7", "desktop_log start true",
                           "desktop_log start 12.5", "desktop_log start std text", "desktop_log start 中文"}));
}

struct MaskCase
{
    const char* name;
    const char* input;
    const char* expected;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class MLogMasking : public ::testing::TestWithParam<MaskCase>
{};

TEST_P(MLogMasking, SecretsNeverReachTheLog)
{
    MLog::Capture capture;
    MLog::d(QString::fromUtf8(GetParam().input));
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_EQ(capture.lines()[0], "desktop_log start " + QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MLogMasking,
    ::testing::Values(
        MaskCase{"JsonPassword", R"({"userName":"amy","password":"s3cret"})", R"({"userName":"amy","password":"***"})"},
        MaskCase{"JsonKeyAnyCaseWithSpaces", R"({"NewPassWord" : "x,y", "n": 1})",
                 R"({"NewPassWord" : "***", "n": 1})"},
        MaskCase{"JsonNumberCaptcha", R"({"captcha":123456,"a":2})", R"({"captcha":"***","a":2})"},
        MaskCase{"EscapedJsonInsideString", R"(body: "{\"accessToken\":\"abc\",\"x\":1}")",
                 R"(body: "{\"accessToken\":\"***\",\"x\":1}")"},
        MaskCase{"QueryPairs", "uri: https://h/api/login?phone=1&password=p%20w&authCode=28",
                 "uri: https://h/api/login?phone=1&password=***&authCode=***"},
        MaskCase{"HeaderLine", " access-token: eyJhbGci", " access-token: ***"},
        MaskCase{"MapEntry", "{access-token: abc, shop-id: 9}", "{access-token: ***, shop-id: 9}"},
        MaskCase{"PathWordIsNoKey", "GET api/captcha/send?phone=13800000000", "GET api/captcha/send?phone=13800000000"},
        MaskCase{"JsonPwd", R"({"pwd":"s3cret","oldPwd":"a1","user":"amy"})",
                 R"({"pwd":"***","oldPwd":"***","user":"amy"})"},
        MaskCase{"PwdPairAndEntry", "POST api/login?phone=1&pwd=s3cret {newPwd: abc}",
                 "POST api/login?phone=1&pwd=*** {newPwd: ***}"},
        MaskCase{"BearerHeader", "Authorization: Bearer eyJhbGci.eyJzdWIi.sig-_x=", "Authorization: Bearer ***"},
        MaskCase{"BearerInFreeText", "refused bearer abc123~+/ for shop 9", "refused bearer *** for shop 9"},
        MaskCase{"PlainText", "no secrets here: 42", "no secrets here: 42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MLog, SecretStraddlingAPieceBoundaryIsMasked)
{
    const QString prefix(790, u'-');
    MLog::Capture capture;
    MLog::d(prefix + R"("password":"abcdefghijklmnopqrstuvwxyz")" + QString(800, u'-'));
    EXPECT_FALSE(capture.lines().join(QString()).contains("abcdefghij"));
}
