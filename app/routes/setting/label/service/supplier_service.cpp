#include "routes/setting/label/service/supplier_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "models/common_bean.h"

#include <QString>

#include <utility>

std::map<int64_t, SupplierBean> SupplierService::supplierCache;

QCoro::Task<std::vector<SupplierBean>> SupplierService::querySupplierList()
{
    // The back end takes this query written into the path; the space of the
    // sort goes percent-encoded like any other.
    const QString path = QString::fromLatin1(kListPath) + QStringLiteral("?shopId=") +
                         (Global::getShopId() ? QString::number(*Global::getShopId()) : QString()) +
                         QStringLiteral("&page=1&size=9999&sort=id desc");
    auto request = HttpManager::instance().getAsync<PageModel>(QStringLiteral("tag"), path);
    const PageModel page = co_await std::move(request);
    std::vector<SupplierBean> suppliers = page.items<SupplierBean>();
    for (const SupplierBean& supplier : suppliers) supplierCache[supplier.id.value_or(0)] = supplier;
    co_return suppliers;
}
