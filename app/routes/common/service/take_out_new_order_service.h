#pragma once
// The new take-out orders per shop with their read status (0 not opened yet,
// 1 opened in the order list), for the order list's unread marks.

#include "routes/common/database/box.h"
#include "routes/common/database/take_out_new_order_entity.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class TakeOutNewOrderService
{
public:
    // Looks the box up; throws BoxStoreError while the boxes are not open.
    TakeOutNewOrderService();

    // Records the number as not opened for the current shop; a number already
    // recorded for that shop keeps its record (and its read status).
    QCoro::Task<void> saveOrder(QString orderNo);
    // The read status of the number for the shop; none when not recorded.
    std::optional<int64_t> queryOrderReadStatus(int64_t shopId, const QString& orderNo) const;
    // Marks every record of the number for the shop as opened; each moves to
    // the end of the box.
    QCoro::Task<void> modifyReadStatus(int64_t shopId, QString orderNo);
    // Drops the shop's marks older than 24 hours and every mark without a
    // readable save time.
    QCoro::Task<void> deleteExpiredOrder(int64_t shopId);
    // Drops the shop's opened orders.
    QCoro::Task<void> deleteHasReadOrder(int64_t shopId);

    Box<TakeOutNewOrderEntity>& newOrderBox;
};
