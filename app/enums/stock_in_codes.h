#pragma once
// A stock-in order: the kind the back end files it under (its `type`), and
// how it is submitted (its `status`): the ware-house dialog's buttons give the code.

#include <cstdint>

namespace StockInOrderType {
inline constexpr int64_t stockIn = 206;
}  // namespace StockInOrderType

namespace StockInStatus {
inline constexpr int64_t save = 1;
inline constexpr int64_t saveAndApprove = 2;
}  // namespace StockInStatus
