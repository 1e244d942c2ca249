#include "routes/common/service/take_out_order_marks.h"

#include "utils/date_format_util.h"

#include <QDate>

#include <iterator>

namespace {

// The digits of text[from, from + count), which the caller has checked.
int markTimeNumber(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

// Whether the text is a save time as the marks write it, "yyyy-MM-dd HH:mm:ss",
// naming a day of the calendar and a time of the clock.
bool isMarkTimeText(const QString& text)
{
    static constexpr char16_t shape[] = u"9999-99-99 99:99:99";
    constexpr int length = int(std::size(shape)) - 1;
    if (text.size() != length) return false;
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (shape[i] == u'9' ? (c < u'0' || c > u'9') : c != shape[i]) return false;
    }
    return QDate::isValid(markTimeNumber(text, 0, 4), markTimeNumber(text, 5, 2), markTimeNumber(text, 8, 2)) &&
           markTimeNumber(text, 11, 2) <= 23 && markTimeNumber(text, 14, 2) <= 59 && markTimeNumber(text, 17, 2) <= 59;
}

}  // namespace

namespace TakeOutOrderMarks {

QString saveTimeNow()
{
    return DateFormatUtil::formatStringNow();
}

int64_t nowMilliseconds()
{
    return DateFormatUtil::formatString2MillisecondsNow();
}

Expiry::Expiry(int64_t nowMs) : m_nowMs(nowMs)
{
    const int64_t limit = nowMs - kAgeLimitMilliseconds;
    const int64_t remainder = ((limit % 1000) + 1000) % 1000;
    m_limitWithinSecond = remainder != 0;
    // The one time-zone conversion of the pass, written as the marks write theirs.
    m_limitText = DateFormatUtil::formatDateTimeFromMilliseconds(limit - remainder).value_or(QString());
    if (!isMarkTimeText(m_limitText)) m_limitText.clear();
}

bool Expiry::isExpired(const std::optional<int64_t>& markShopId, const std::optional<QString>& saveTime,
                       int64_t shopId) const
{
    if (saveTime && !m_limitText.isEmpty() && isMarkTimeText(*saveTime)) {
        if (markShopId != shopId) return false;
        const int order = QString::compare(*saveTime, m_limitText);
        return order < 0 || (order == 0 && m_limitWithinSecond);
    }
    // Any other form (none written now) is read whole.
    const std::optional<qint64> saved = DateFormatUtil::formatString2Milliseconds(saveTime);
    if (!saved) return true;
    return markShopId == shopId && m_nowMs - *saved > kAgeLimitMilliseconds;
}

}  // namespace TakeOutOrderMarks
