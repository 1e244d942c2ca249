#pragma once
// How a stock-in order is submitted (its `status`): the ware-house dialog's
// buttons give the code.

#include <cstdint>

namespace StockInStatus {
inline constexpr int64_t save = 1;
inline constexpr int64_t saveAndApprove = 2;
}  // namespace StockInStatus
