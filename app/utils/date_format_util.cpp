/*
 * Writes date-times as text from a list of parts and rewrites date texts in another format. The
 * public functions obtain a date-time from DateUtil or the caller, reject an invalid one, and pass
 * the rest to the local format function, which builds the text part by part in local time. The
 * start and end of a day are made by plain appending, without reading the date.
 */
#include "utils/date_format_util.h"

#include "utils/date_util.h"

// These parts are not Qt's format letters: "mm" is the month here and "nn" the minute, so the
// lists cannot be joined and given to QDateTime::toString.
const QStringList DateFormatUtil::ymd = {"yyyy", "-", "mm", "-", "dd"};
const QStringList DateFormatUtil::ymdhns = {"yyyy", "-", "mm", "-", "dd", " ", "HH", ":", "nn", ":", "ss"};
const QStringList DateFormatUtil::ymdhn = {"yyyy", "-", "mm", "-", "dd", " ", "HH", ":", "nn"};
const QStringList DateFormatUtil::yymd = {"yy", "-", "mm", "-", "dd"};
const QStringList DateFormatUtil::yymdhns = {"yy", "-", "mm", "-", "dd", " ", "HH", ":", "nn", ":", "ss"};
const QStringList DateFormatUtil::yymdhn = {"yy", "-", "mm", "-", "dd", " ", "HH", ":", "nn"};

namespace {

QString pad(int value, int width)
{
    // The width is a minimum: 7 becomes "07" for 2, but a five-digit year keeps all its digits.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString format(const QDateTime& dateTime, const QStringList& parts)
{
    // Date and time are taken from the same converted value, so that they agree when the
    // conversion crosses midnight.
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    QString out;
    for (const QString& part : parts) {
        // Parts are compared whole and by case, so "MM" or "yyyy-mm" would be copied as literal
        // text.
        if (part == u"yyyy")
            out += pad(d.year(), 4);
        else if (part == u"yy")
            out += pad(d.year(), 4).right(2);
        else if (part == u"mm")
            out += pad(d.month(), 2);
        else if (part == u"dd")
            out += pad(d.day(), 2);
        else if (part == u"HH")
            out += pad(t.hour(), 2);
        else if (part == u"nn")
            out += pad(t.minute(), 2);
        else if (part == u"ss")
            out += pad(t.second(), 2);
        else
            out += part;
    }
    return out;
}

std::optional<QString> appendTime(const std::optional<QString>& text, const char* time)
{
    // The text itself is not checked: anything that is not empty gets the time appended, so
    // callers pass a bare date.
    if (!text || text->isEmpty()) return std::nullopt;
    return *text + QLatin1String(time);
}

}  // namespace

QString DateFormatUtil::formatStringNow(const QStringList& parts)
{
    return format(DateUtil::now(), parts);
}

std::optional<QString> DateFormatUtil::formatDateTime(const QDateTime& dateTime, const QStringList& parts)
{
    // Has to come before format, which would turn the fields of an invalid date-time into digits
    // that look like a date.
    if (!dateTime.isValid()) {
        qWarning("DateFormatUtil: cannot format an invalid date-time");
        return std::nullopt;
    }
    return format(dateTime, parts);
}

std::optional<QString> DateFormatUtil::formatDateTimeFromMilliseconds(qint64 milliseconds)
{
    return formatDateTime(DateUtil::getDateTimeByMilliseconds(milliseconds));
}

std::optional<QString> DateFormatUtil::formatString(const std::optional<QString>& text, const QStringList& parts)
{
    if (!text) return std::nullopt;
    // A text with a zone is shifted to local time: "2024-03-05 20:00:00Z" shows as 6 March, 04:00,
    // on a machine eight hours ahead of UTC.
    const QDateTime parsed = DateUtil::parseDateText(*text);
    if (!parsed.isValid()) {
        qWarning("DateFormatUtil: \"%s\" is not a date", qUtf8Printable(*text));
        return std::nullopt;
    }
    return format(parsed, parts);
}

std::optional<qint64> DateFormatUtil::formatString2Milliseconds(const std::optional<QString>& text)
{
    // An empty text counts as no date given and passes without a warning; formatString sends it to
    // the parser and does log it.
    if (!text || text->isEmpty()) return std::nullopt;
    const auto milliseconds = DateUtil::getDateMillisecondsByTimeStr(*text);
    if (!milliseconds) qWarning("DateFormatUtil: \"%s\" is not a date", qUtf8Printable(*text));
    return milliseconds;
}

qint64 DateFormatUtil::formatString2MillisecondsNow()
{
    return DateUtil::now().toMSecsSinceEpoch();
}

std::optional<QString> DateFormatUtil::formatStartTime(const std::optional<QString>& text)
{
    return appendTime(text, " 00:00:00");
}

std::optional<QString> DateFormatUtil::formatEndTime(const std::optional<QString>& text)
{
    return appendTime(text, " 23:59:59");
}
