#pragma once
// The texts with which the table board and the table selector label a table:
// its state, the corner button of its tile, and how long it has been in use.
// Each is looked up in the current language when asked.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class DeskCommonHandler
{
public:
    // The status's text (DeskStatus); "" for any other code.
    static QString formatDeskStatus(std::optional<int64_t> status);
    // The corner action's text of a table in this status (DeskStatuses::corner); "" for none.
    static QString getDestButtonStr(std::optional<int64_t> status);
    // A table's time in use (whole seconds as text): minutes below an hour,
    // else hours and minutes, minutes rounded half up and carried into the
    // hours (7170 s is 2 hours 0 minutes). No time, or one that is not a
    // whole number of seconds, counts as a minute.
    static QString getUsedTime(const std::optional<std::string>& useTime);
};
