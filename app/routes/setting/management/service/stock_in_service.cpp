/*
 * Posts a stock-in order as JSON and hands the awaited answer back; the coroutine holds its own
 * order.
 */
#include "routes/setting/management/service/stock_in_service.h"

#include <QString>

#include "http/http_manager.h"

QCoro::Task<jsonmap::Json> StockInService::inBound(StockMakeOrderParam order)
{
    auto posting = HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("/api/commodity-server/shopInventory/inBound"), order.toJson());
    co_return co_await std::move(posting);
}
