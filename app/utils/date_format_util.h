#pragma once
// Date texts in a format given as a list of parts: "yyyy" the year, "yy" its
// last two digits, "mm" month, "dd" day, "HH" hour 00-23, "nn" minute,
// "ss" second; any other part is copied as it stands.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class DateFormatUtil
{
public:
    static const QStringList ymd;      // 2024-03-05
    static const QStringList ymdhns;   // 2024-03-05 08:07:09, the default
    static const QStringList ymdhn;    // 2024-03-05 08:07
    static const QStringList yymd;     // 24-03-05
    static const QStringList yymdhns;  // 24-03-05 08:07:09
    static const QStringList yymdhn;   // 24-03-05 08:07

    static QString formatStringNow(const QStringList& format = ymdhns);
    static std::optional<QString> formatDateTime(const QDateTime& dateTime, const QStringList& format = ymdhns);
    static std::optional<QString> formatDateTimeFromMilliseconds(qint64 milliseconds);
    // The date text rewritten in the format; no value for no text or a text
    // that is not a date.
    static std::optional<QString> formatString(const std::optional<QString>& text, const QStringList& format);
    static std::optional<qint64> formatString2Milliseconds(const std::optional<QString>& text);
    static qint64 formatString2MillisecondsNow();
    // "2024-03-05" gives "2024-03-05 00:00:00" / "2024-03-05 23:59:59".
    static std::optional<QString> formatStartTime(const std::optional<QString>& text);
    static std::optional<QString> formatEndTime(const std::optional<QString>& text);
};
