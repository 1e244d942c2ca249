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

// The clock reading that expiry compares with.
int64_t nowMilliseconds();

// Which marks a pass drops at one clock reading. The saved times are local
// date-time texts ("2024-03-05 08:07:09"), which sort as the times they name,
// so the oldest time that stays is written once, in the same form, and each
// mark's text is compared with it: no time-zone conversion per mark, and a
// daylight-saving change between a save and now counts as the hours that
// really passed. (Only the hour a clock is set back repeats its texts.)
class Expiry
{
public:
    explicit Expiry(int64_t nowMs);

    // Whether a pass drops the mark: one without a readable save time whatever
    // its shop, or one of the shop older than the age limit.
    bool isExpired(const std::optional<int64_t>& markShopId, const std::optional<QString>& saveTime,
                   int64_t shopId) const;

private:
    int64_t m_nowMs;
    // The save time of a mark exactly as old as the limit, to the second.
    QString m_limitText;
    // The limit falls between two seconds: a mark saved in its second is older.
    bool m_limitWithinSecond;
};

// The keys of the expired marks of a box, in one pass with one clock reading.
template <typename Mark>
std::vector<int64_t> expiredKeys(const Box<Mark>& box, int64_t shopId, int64_t nowMs)
{
    const Expiry expiry(nowMs);
    std::vector<int64_t> expired;
    for (const auto& mark : box.values())
        if (expiry.isExpired(mark->shopId, mark->saveTime, shopId)) expired.push_back(*mark->key());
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
