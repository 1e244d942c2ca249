#pragma once
// Date and time texts of orders, tickets and filters. Everything is local time
// of the station; epoch milliseconds count from 1970-01-01 00:00:00 UTC.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class DateUtil
{
public:
    // Now, from the clock that every date utility reads; tests set their own.
    static QDateTime now();
    // Replaces the clock (an empty function restores the system clock) and
    // returns the one it replaces.
    using Clock = std::function<QDateTime()>;
    static Clock setClock(Clock clock);

    static QString getNowDateStr();
    static QString getDateStrByMillisecond(qint64 milliseconds);
    // "2024-03-05 08:07:09": the second-precise local date-time text.
    static QString getDateStrByDateTime(const QDateTime& dateTime);
    // "" for the empty text, else its first 19 characters (a shorter text as it is).
    static QString formatDateTime(const QString& text);
    static QDateTime getDateTimeByMilliseconds(qint64 milliseconds);
    static std::optional<qint64> getDateMillisecondsByTimeStr(const QString& text);
    // True when a is later than b; no value when either is not a date text.
    static std::optional<bool> compareMoreThanDateStr(const QString& a, const QString& b);
    static QDateTime beforeDays(int n);
    // Today's month and day n years on, at midnight; a missing day rolls over
    // (29 February plus one year gives 1 March).
    static QDateTime yearOffsetDateTime(int n);

    // Reads an ISO 8601 date with optional time and zone: 2024-03-05,
    // 20240305, 2024-03-05 08:07:09.123, 2024-03-05T08:07:09Z, ...+08:00.
    // A text without a zone is local time. The result is in local time; an
    // invalid QDateTime for anything else.
    static QDateTime parseDateText(const QString& text);
};
