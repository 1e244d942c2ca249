#pragma once
// The back-end calls of the restaurant tables: the shop's areas and tables,
// table statuses, and the pre-orders in which the back end keeps each table's
// dishes. Each call fails with HttpError as HttpManager reports it.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "models/common_bean.h"
#include "models/desk_order_model.h"
#include "models/json_mapping.h"
#include "models/make_desk_order_param.h"

class DeskOrderService
{
public:
    // GET "/api/es-server/shopArea/shopAreaList": the areas in answer order.
    static QCoro::Task<std::vector<DeskCategoryModel>> shopAreaList(int64_t shopId);
    // GET "/api/es-server/desk/deskList" with the query's keys: one page of tables.
    static QCoro::Task<PageModel> deskList(QueryDeskListParam query);

    // GET "/api/order-server/preOrder/find": the table's pre-orders (every table
    // of the linked group when `fictitious`), in answer order.
    static QCoro::Task<std::vector<DeskOrderModel>> findPreOrders(int64_t shopId, int64_t tableId, bool fictitious);
    // POST "/api/order-server/preOrder/save" with the pre-orders as one JSON array.
    static QCoro::Task<> savePreOrders(std::vector<MakeDeskOrderParam> orders);
    // PATCH "/api/order-server/preOrder/deleteAll/{shop}/{table}".
    static QCoro::Task<> deleteAll(int64_t shopId, int64_t tableId);
    // PATCH "/api/order-server/preOrder/updateDeskId": the pre-orders of `oldDeskId` move to `desk`.
    static QCoro::Task<> updateDeskId(int64_t oldDeskId, const DeskModel& desk);
    // PATCH "/api/es-server/desk/editStatus" with the body as given.
    static QCoro::Task<> editStatus(jsonmap::Json body);
};
