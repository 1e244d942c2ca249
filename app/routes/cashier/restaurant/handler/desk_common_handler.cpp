#include "routes/cashier/restaurant/handler/desk_common_handler.h"

#include "enums/desk_status_codes.h"
#include "framework/translations.h"
#include "models/cashier_desk_model.h"

namespace {

QString minutesText(long long minutes)
{
    return trArgs(QStringLiteral("str_fenzhong"), {QString::number(minutes)});
}

// Seconds to whole minutes, halves up.
long long roundedMinutes(long long seconds)
{
    return (seconds + 30) / 60;
}

}  // namespace

QString DeskCommonHandler::formatDeskStatus(std::optional<int64_t> status)
{
    const char* key = DeskModel::statusTextKey(status);
    return *key ? trKey(QString::fromLatin1(key)) : QString();
}

QString DeskCommonHandler::getDestButtonStr(std::optional<int64_t> status)
{
    switch (DeskStatuses::corner(status)) {
    case DeskCornerAction::cancelOrder: return trKey(QStringLiteral("str_chedan"));
    case DeskCornerAction::clearTable: return trKey(QStringLiteral("str_fantai"));
    case DeskCornerAction::none: break;
    }
    return QString();
}

QString DeskCommonHandler::getUsedTime(const std::optional<std::string>& useTime)
{
    if (!useTime || useTime->empty()) return minutesText(1);
    bool whole = false;
    const long long seconds = QString::fromStdString(*useTime).trimmed().toLongLong(&whole);
    // A time the back end sent in another form shows the shortest time rather than nonsense.
    if (!whole || seconds <= 60) return minutesText(1);
    if (seconds < 3600) return minutesText(roundedMinutes(seconds));
    // Rounded minutes of 60 make one more hour: 7170 s is 2 hours 0 minutes.
    const long long totalMinutes = seconds / 3600 * 60 + roundedMinutes(seconds % 3600);
    return trArgs(QStringLiteral("str_time"), {QString::number(totalMinutes / 60), QString::number(totalMinutes % 60)});
}
