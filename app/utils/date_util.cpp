/*
 * Supplies the current time and converts between date texts, milliseconds and date-times. The
 * functions here that need the present call now(), which prefers a clock installed by setClock, so
 * replacing the clock moves them together. Text is read by parseDateText, which reports failure as
 * an invalid QDateTime; its callers here turn that into an empty optional.
 */
#include "utils/date_util.h"

#include <QRegularExpression>

namespace {

DateUtil::Clock& clockOverride()
{
    static DateUtil::Clock c;
    return c;
}

}  // namespace

QDateTime DateUtil::now()
{
    // An empty Clock means the system time, so setClock with an empty one ends the override.
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

DateUtil::Clock DateUtil::setClock(Clock c)
{
    // The old clock is handed back so that the caller can restore it later.
    Clock previous = std::move(clockOverride());
    clockOverride() = std::move(c);
    return previous;
}

QString DateUtil::getNowDateStr()
{
    return getDateStrByDateTime(now());
}

QString DateUtil::getDateStrByMillisecond(qint64 milliseconds)
{
    return getDateStrByDateTime(getDateTimeByMilliseconds(milliseconds));
}

QString DateUtil::getDateStrByDateTime(const QDateTime& dateTime)
{
    // The format of toString is read in the C locale: digits stay ASCII.
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateUtil::formatDateTime(const QString& text)
{
    // Keeps the length of "2024-03-05 08:07:09" and drops what follows, such as ".123"; a shorter
    // text comes back whole, and nothing checks that it is a date.
    return text.isEmpty() ? QStringLiteral("") : text.left(19);
}

QDateTime DateUtil::getDateTimeByMilliseconds(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime();
}

std::optional<qint64> DateUtil::getDateMillisecondsByTimeStr(const QString& text)
{
    const QDateTime parsed = parseDateText(text);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toMSecsSinceEpoch();
}

std::optional<bool> DateUtil::compareMoreThanDateStr(const QString& a, const QString& b)
{
    const auto first = getDateMillisecondsByTimeStr(a);
    const auto second = getDateMillisecondsByTimeStr(b);
    if (!first || !second) return std::nullopt;
    // Compares instants, not texts: "2024-03-05 08:00:00+08:00" and "2024-03-05 00:00:00Z" are
    // equal, so neither is more than the other.
    return *first > *second;
}

QDateTime DateUtil::beforeDays(int n)
{
    // Widened before multiplying, because 25 days in milliseconds already overflow a 32-bit int. A
    // day is a fixed 24 hours here, so the clock time can shift across a daylight-saving change.
    return now().addMSecs(-qint64(n) * 24 * 3600 * 1000);
}

QDateTime DateUtil::yearOffsetDateTime(int n)
{
    const QDate today = now().toLocalTime().date();
    // Counted wide: a year beyond the calendar gives no date-time.
    const qint64 year = qint64(today.year()) + n;
    if (year < -271820 || year > 275759) return {};
    // Counting from the first of the month lets a missing day run over: 29 February 2024 with n =
    // -1 gives 1 February 2023 plus 28 days, 1 March 2023.
    const QDate date = QDate(static_cast<int>(year), today.month(), 1).addDays(today.day() - 1);
    return QDateTime(date, QTime(0, 0));
}

QDateTime DateUtil::parseDateText(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 the whole zone, and 9 to 11
    // the sign, hours and minutes of an offset. Renumbering them breaks the reads below.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2}))"
                       R"((?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)"
                       R"(( ?[zZ]| ?([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?)")));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    // A part left out counts as zero, so "2024-03-05 08" means 08:00:00.
    auto number = [&](int group) { return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt(); };

    // A day that is not in the calendar (30 February, month 13) or a time that
    // is not on the clock is no date at all.
    const int year = number(1);
    if (year < -271820 || year > 275759) return {};
    const QDate date(year, number(2), number(3));
    if (!date.isValid() || number(4) > 23 || number(5) > 59 || number(6) > 59 || number(10) > 23 || number(11) > 59)
        return {};
    // Padded, then cut to milliseconds: "5" becomes 500, and "123987" becomes 123 without
    // rounding.
    const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
    const qint64 offsetMs = ((qint64(number(4)) * 60 + number(5)) * 60 + number(6)) * 1000 + fraction.toInt();

    if (m.captured(8).isEmpty()) return QDateTime(date, QTime(0, 0)).addMSecs(offsetMs);
    int zoneSeconds = 0;
    // Group 9 is empty for "Z", which leaves the offset at zero.
    if (!m.captured(9).isEmpty()) {
        zoneSeconds = (number(10) * 60 + number(11)) * 60;
        if (m.captured(9) == QStringLiteral("-")) zoneSeconds = -zoneSeconds;
    }
    // The offset is subtracted to reach UTC, and addMSecs carries over midnight: 01:00 at +08:00
    // is 17:00 UTC on the day before.
    const QDateTime utc = QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(offsetMs - qint64(zoneSeconds) * 1000);
    return utc.toLocalTime();
}
