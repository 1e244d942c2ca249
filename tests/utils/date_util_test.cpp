#include "utils/date_format_util.h"
#include "utils/date_util.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>
#include <ctime>

namespace {

// Runs at UTC+8 with a fixed "now", and puts the time zone and clock back after.
class ShanghaiTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_previousTz = tz ? std::optional<QByteArray>(tz) : std::nullopt;
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        m_previousClock = DateUtil::setClock([this] { return m_now; });
    }
    void TearDown() override
    {
        DateUtil::setClock(m_previousClock);
        if (m_previousTz)
            qputenv("TZ", *m_previousTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    static QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }

    QDateTime m_now = local(2024, 3, 5, 8, 7, 9, 123);

private:
    std::optional<QByteArray> m_previousTz;
    DateUtil::Clock m_previousClock;
};

TEST_F(ShanghaiTime, DateTextsAreLocalAndSecondPrecise)
{
    EXPECT_EQ(DateUtil::getDateStrByMillisecond(0), "1970-01-01 08:00:00");
    EXPECT_EQ(DateUtil::getNowDateStr(), "2024-03-05 08:07:09");
    EXPECT_EQ(DateUtil::getDateStrByDateTime(local(2024, 12, 31, 23, 59, 59, 999)), "2024-12-31 23:59:59");
    EXPECT_EQ(DateUtil::getDateTimeByMilliseconds(0), local(1970, 1, 1, 8));
    EXPECT_EQ(DateFormatUtil::formatStringNow(), "2024-03-05 08:07:09");
    EXPECT_EQ(DateFormatUtil::formatString2MillisecondsNow(), m_now.toMSecsSinceEpoch());
    EXPECT_EQ(DateUtil::beforeDays(7), local(2024, 2, 27, 8, 7, 9, 123));
}

TEST_F(ShanghaiTime, FormatDateTimeCutsToSecondsAndSurvivesShortTexts)
{
    const std::pair<QString, QString> cases[] = {{"", ""},
                                                 {"2024-03-05 08:07:09.123456", "2024-03-05 08:07:09"},
                                                 {"2024-03-05 08:07:09", "2024-03-05 08:07:09"},
                                                 {"2024-03-05", "2024-03-05"},
                                                 {"x", "x"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(DateUtil::formatDateTime(in), out) << in.toStdString();
}

TEST_F(ShanghaiTime, YearOffsetRollsAMissingDayOver)
{
    m_now = local(2024, 2, 29, 15, 30);
    EXPECT_EQ(DateUtil::yearOffsetDateTime(1), local(2025, 3, 1));
    EXPECT_EQ(DateUtil::yearOffsetDateTime(4), local(2028, 2, 29));
    EXPECT_EQ(DateUtil::yearOffsetDateTime(-1), local(2023, 3, 1));
    EXPECT_EQ(DateUtil::yearOffsetDateTime(0), local(2024, 2, 29));
    m_now = local(2024, 12, 31, 23, 59);
    EXPECT_EQ(DateUtil::yearOffsetDateTime(1), local(2025, 12, 31));
    // Beyond the calendar: no date-time (and no integer overflow on the way).
    EXPECT_FALSE(DateUtil::yearOffsetDateTime(std::numeric_limits<int>::max()).isValid());
    EXPECT_FALSE(DateUtil::yearOffsetDateTime(std::numeric_limits<int>::min()).isValid());
}

struct ParseCase
{
    const char* text;
    std::optional<QDateTime> local;  // none: not a date text
};

TEST_F(ShanghaiTime, ReadsDateTexts)
{
    const ParseCase cases[] = {
        {"2024-03-05", local(2024, 3, 5)},
        {"2024-03-05 08:07:09", local(2024, 3, 5, 8, 7, 9)},
        {"2024-03-05T08:07:09.5", local(2024, 3, 5, 8, 7, 9, 500)},
        {"2024-03-05 08:07:09,123456", local(2024, 3, 5, 8, 7, 9, 123)},
        {"20240305", local(2024, 3, 5)},
        {"20240305T080709", local(2024, 3, 5, 8, 7, 9)},
        {"2024-03-05 08", local(2024, 3, 5, 8)},
        {"2024-03-05T00:07:09Z", local(2024, 3, 5, 8, 7, 9)},
        {"2024-03-05T08:07:09+08:00", local(2024, 3, 5, 8, 7, 9)},
        {"2024-03-05 08:07:09 -0130", local(2024, 3, 5, 17, 37, 9)},
        {"2024-02-29", local(2024, 2, 29)},
        {"2024-02-30", std::nullopt},  // no such day: no date, not 1 March
        {"2023-02-29", std::nullopt},
        {"2024-13-45", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"2024-03-05 24:00:00", std::nullopt},
        {"2024-03-05 08:60:00", std::nullopt},
        {"2024-03-05T08:07:09+25:00", std::nullopt},
        {"", std::nullopt},
        {"2024/03/05", std::nullopt},
        {"05-03-2024", std::nullopt},
        {"2024-03-05 8:07", std::nullopt},
        {"2024-03-05x", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto ms = DateUtil::getDateMillisecondsByTimeStr(QString::fromUtf8(c.text));
        if (c.local)
            EXPECT_EQ(ms, c.local->toMSecsSinceEpoch()) << c.text;
        else
            EXPECT_FALSE(ms.has_value()) << c.text;
        EXPECT_EQ(DateFormatUtil::formatString2Milliseconds(QString::fromUtf8(c.text)), ms) << c.text;
    }
    EXPECT_FALSE(DateFormatUtil::formatString2Milliseconds(std::nullopt).has_value());
}

TEST_F(ShanghaiTime, ComparesDateTexts)
{
    EXPECT_EQ(DateUtil::compareMoreThanDateStr("2024-03-05 08:07:09", "2024-03-05 08:07:09"), false);
    EXPECT_EQ(DateUtil::compareMoreThanDateStr("2024-03-05 08:07:10", "2024-03-05 08:07:09"), true);
    EXPECT_EQ(DateUtil::compareMoreThanDateStr("2024-03-05", "2024-03-05 00:00:01"), false);
    EXPECT_EQ(DateUtil::compareMoreThanDateStr("2024-03-05", "soon"), std::nullopt);
    EXPECT_EQ(DateUtil::compareMoreThanDateStr("", "2024-03-05"), std::nullopt);
}

TEST_F(ShanghaiTime, RewritesDateTextsInFormats)
{
    const QString text = "2024-03-05 08:07:09";
    EXPECT_EQ(DateFormatUtil::formatString(text, DateFormatUtil::yymd), "24-03-05");
    EXPECT_EQ(DateFormatUtil::formatString(text, DateFormatUtil::ymd), "2024-03-05");
    EXPECT_EQ(DateFormatUtil::formatString(text, DateFormatUtil::ymdhn), "2024-03-05 08:07");
    EXPECT_EQ(DateFormatUtil::formatString(text, DateFormatUtil::yymdhns), "24-03-05 08:07:09");
    EXPECT_EQ(DateFormatUtil::formatString(text, {"dd", "/", "mm", " at ", "HH", "h"}), "05/03 at 08h");
    EXPECT_EQ(DateFormatUtil::formatString("garbage", DateFormatUtil::ymd), std::nullopt);
    EXPECT_EQ(DateFormatUtil::formatString(std::nullopt, DateFormatUtil::ymd), std::nullopt);
    EXPECT_EQ(DateFormatUtil::formatDateTime(QDateTime()), std::nullopt);
    EXPECT_EQ(DateFormatUtil::formatDateTimeFromMilliseconds(0), "1970-01-01 08:00:00");
}

TEST_F(ShanghaiTime, RangeFilterBounds)
{
    EXPECT_EQ(DateFormatUtil::formatStartTime(QString("2024-03-05")), "2024-03-05 00:00:00");
    EXPECT_EQ(DateFormatUtil::formatEndTime(QString("2024-03-05")), "2024-03-05 23:59:59");
    EXPECT_EQ(DateFormatUtil::formatStartTime(QString("")), std::nullopt);
    EXPECT_EQ(DateFormatUtil::formatEndTime(std::nullopt), std::nullopt);
}

}  // namespace
