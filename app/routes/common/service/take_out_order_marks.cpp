#include "routes/common/service/take_out_order_marks.h"

#include "utils/date_format_util.h"

namespace TakeOutOrderMarks {

QString saveTimeNow()
{
    return DateFormatUtil::formatStringNow();
}

int64_t nowMilliseconds()
{
    return DateFormatUtil::formatString2MillisecondsNow();
}

bool isExpired(const std::optional<int64_t>& markShopId, const std::optional<QString>& saveTime, int64_t shopId,
               int64_t nowMs)
{
    const std::optional<qint64> saved = DateFormatUtil::formatString2Milliseconds(saveTime);
    if (!saved) return true;
    return markShopId == shopId && nowMs - *saved > kAgeLimitMilliseconds;
}

}  // namespace TakeOutOrderMarks
