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

// Whether deleteExpiredOrder drops a mark: one without a readable save time
// whatever its shop, or one of the shop older than the age limit.
bool isExpired(const std::optional<int64_t>& markShopId, const std::optional<QString>& saveTime, int64_t shopId);

// Deletes the expired marks of a box one after another; marks are selected
// when it starts.
template <typename Mark>
QCoro::Task<void> deleteExpired(Box<Mark>& box, int64_t shopId)
{
    if (box.isEmpty()) co_return;
    std::vector<int64_t> expired;
    for (const auto& mark : box.values())
        if (isExpired(mark->shopId, mark->saveTime, shopId)) expired.push_back(*mark->key());
    for (int64_t key : expired) co_await box.remove(key);
}

} // namespace TakeOutOrderMarks
