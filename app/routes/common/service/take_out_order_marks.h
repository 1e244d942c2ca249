#pragma once
// What the two take-out mark services share: the age limit and the rule that
// selects the marks to drop.

#include "routes/common/database/box.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace TakeOutOrderMarks {

// Marks older than this (24 hours) are dropped; one exactly this old stays.
inline constexpr int64_t kAgeLimitMilliseconds = 86'400'000;

// The save time of a new mark: now, in the default date-time form.
QString saveTimeNow();

// The clock reading that expiry compares with (it reads the time zone: once
// for a whole pass over the marks, not once a mark).
int64_t nowMilliseconds();

// Whether deleteExpiredOrder drops a mark at `nowMs`: one without a readable
// save time whatever its shop, or one of the shop older than the age limit.
bool isExpired(const std::optional<int64_t>& markShopId, const std::optional<QString>& saveTime, int64_t shopId,
               int64_t nowMs);

// The keys of the expired marks of a box, in one pass with one clock reading.
template <typename Mark>
std::vector<int64_t> expiredKeys(const Box<Mark>& box, int64_t shopId, int64_t nowMs)
{
    std::vector<int64_t> expired;
    for (const auto& mark : box.values())
        if (isExpired(mark->shopId, mark->saveTime, shopId, nowMs)) expired.push_back(*mark->key());
    return expired;
}

// Deletes the expired marks of a box one after another; marks are selected
// when it starts.
template <typename Mark>
QCoro::Task<void> deleteExpired(Box<Mark>& box, int64_t shopId)
{
    if (box.isEmpty()) co_return;
    const std::vector<int64_t> expired = expiredKeys(box, shopId, nowMilliseconds());
    for (int64_t key : expired) co_await box.remove(key);
}

}  // namespace TakeOutOrderMarks
