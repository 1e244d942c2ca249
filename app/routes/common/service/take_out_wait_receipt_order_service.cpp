/*
 * Records take-out order numbers per shop in a stored box, so that a caller can ask whether a
 * number was seen before. saveOrder relies on contain to skip known numbers and stamps each new
 * mark with the time by which deleteExpiredOrder later judges it.
 */
#include "routes/common/service/take_out_wait_receipt_order_service.h"

#include "common/global.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/take_out_order_marks.h"

#include <vector>

TakeOutWaitReceiptOrderService::TakeOutWaitReceiptOrderService()
    : orderBox(DataBaseManager::getInstance().box<TakeOutWaitReceiptOrderEntity>(
          QString::fromLatin1(DataBaseManager::kTakeOutWaitReceiptOrderBox)))
{
}

QCoro::Task<void> TakeOutWaitReceiptOrderService::saveOrder(QString orderNo)
{
    // A second record of one number would only be a duplicate to expire.
    if (contain(orderNo)) co_return;
    auto mark = std::make_shared<TakeOutWaitReceiptOrderEntity>();
    mark->orderNo = orderNo;
    mark->shopId = Global::getShopId();
    mark->saveTime = TakeOutOrderMarks::saveTimeNow();
    co_await orderBox.add(mark);
}

bool TakeOutWaitReceiptOrderService::contain(const QString& orderNo) const
{
    if (orderBox.isEmpty()) return false;
    const std::optional<int64_t> shopId = Global::getShopId();
    // Without a current shop nothing counts as recorded, not even a mark whose own shopId is
    // empty.
    if (!shopId) return false;
    for (const auto& mark : orderBox.values())
        if (mark->orderNo == orderNo && mark->shopId == shopId) return true;
    return false;
}

QCoro::Task<void> TakeOutWaitReceiptOrderService::deleteExpiredOrder(int64_t shopId)
{
    return TakeOutOrderMarks::deleteExpired(orderBox, shopId);
}
