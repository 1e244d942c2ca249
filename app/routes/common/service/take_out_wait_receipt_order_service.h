#pragma once
// The take-out order numbers that the take-out poll has already seen, per
// shop, so that each new order is announced and printed once.

#include "routes/common/database/box.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>

class TakeOutWaitReceiptOrderService
{
public:
    // Looks the box up; throws BoxStoreError while the boxes are not open.
    TakeOutWaitReceiptOrderService();

    // Records the number for the current shop; a number already recorded for
    // that shop is not recorded twice.
    QCoro::Task<void> saveOrder(QString orderNo);
    // Whether the number is recorded for the current shop.
    bool contain(const QString& orderNo) const;
    // Drops the shop's marks older than 24 hours and every mark without a
    // readable save time.
    QCoro::Task<void> deleteExpiredOrder(int64_t shopId);

    Box<TakeOutWaitReceiptOrderEntity>& orderBox;
};
