/*
 * Keeps read marks for new take-out orders in a stored box, matched by order number and shop
 * together. saveOrder adds unread marks, modifyReadStatus turns them to read, and the two delete
 * methods clear out expired and read ones.
 */
#include "routes/common/service/take_out_new_order_service.h"

#include "common/global.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/take_out_order_marks.h"

#include <vector>

TakeOutNewOrderService::TakeOutNewOrderService()
    : newOrderBox(DataBaseManager::getInstance().box<TakeOutNewOrderEntity>(
          QString::fromLatin1(DataBaseManager::kTakeOutNewOrderBox)))
{
}

QCoro::Task<void> TakeOutNewOrderService::saveOrder(QString orderNo)
{
    // With no current shop the mark is stored with an empty shopId. Two empty ids compare equal,
    // so duplicates are still caught, but queryOrderReadStatus and modifyReadStatus take a real id
    // and do not match such a mark.
    const std::optional<int64_t> shopId = Global::getShopId();
    // Saving a number again must not bring back an unread copy of an order
    // that the cashier has opened already.
    for (const auto& mark : newOrderBox.values())
        if (mark->orderNo == orderNo && mark->shopId == shopId) co_return;
    auto mark = std::make_shared<TakeOutNewOrderEntity>();
    mark->orderNo = orderNo;
    mark->shopId = shopId;
    mark->saveTime = TakeOutOrderMarks::saveTimeNow();
    mark->readStatus = 0;
    co_await newOrderBox.add(mark);
}

std::optional<int64_t> TakeOutNewOrderService::queryOrderReadStatus(int64_t shopId, const QString& orderNo) const
{
    for (const auto& mark : newOrderBox.values())
        if (mark->orderNo == orderNo && mark->shopId == shopId) return mark->readStatus;
    return std::nullopt;
}

QCoro::Task<void> TakeOutNewOrderService::modifyReadStatus(int64_t shopId, QString orderNo)
{
    // Collected first, so that the deletes and adds below do not run while the box's values are
    // being walked.
    std::vector<std::shared_ptr<TakeOutNewOrderEntity>> matching;
    for (const auto& mark : newOrderBox.values())
        if (mark->orderNo == orderNo && mark->shopId == shopId) matching.push_back(mark);
    for (const auto& mark : matching) {
        const std::optional<int64_t> previous = mark->readStatus;
        mark->readStatus = 1;
        // Deleted and added again as one write, so a failure cannot lose the mark.
        QString error;
        const bool kept = DataBaseManager::getInstance().transaction(
            [this, &mark] {
                newOrderBox.removeNow(*mark->key());
                newOrderBox.addNow(mark);
                return true;
            },
            &error);
        if (!kept) {
            // The status was changed on the shared object before the write, so a failed write must
            // put it back by hand.
            mark->readStatus = previous;
            throw BoxWriteError(error.toStdString());
        }
    }
    co_return;
}

QCoro::Task<void> TakeOutNewOrderService::deleteExpiredOrder(int64_t shopId)
{
    return TakeOutOrderMarks::deleteExpired(newOrderBox, shopId);
}

QCoro::Task<void> TakeOutNewOrderService::deleteHasReadOrder(int64_t shopId)
{
    // Keys are gathered before the first removal, because each co_await may suspend and the box
    // may change meanwhile.
    std::vector<int64_t> read;
    for (const auto& mark : newOrderBox.values())
        if (mark->shopId == shopId && mark->readStatus == int64_t{1}) read.push_back(*mark->key());
    for (int64_t key : read) co_await newOrderBox.remove(key);
}
