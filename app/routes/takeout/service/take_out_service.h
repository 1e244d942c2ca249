#pragma once
// The back end's side of take-out: awaited calls yielding the answer's data;
// they fail with HttpError.

#include <QString>
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class HttpError;
struct QueryTakeOutOrdersParam;

class TakeOutService
{
public:
    // Whether the shop has its online ordering channel opened (a flag, or null).
    static QCoro::Task<jsonmap::Json> queryOpenStatus();
    // The shop's take-out settings (a TakeOutSettingModel object, or null).
    static QCoro::Task<jsonmap::Json> querySetting();
    // One page of take-out orders (a PageModel object, or null).
    static QCoro::Task<jsonmap::Json> queryOrders(const QueryTakeOutOrdersParam& param);
    // One order with its goods lines (a TakeOutOrderDetailModel object, or null).
    static QCoro::Task<jsonmap::Json> queryOrderInfo(const QString& orderNo);

    // An ended session (it has raised its own event) and a cancelled request
    // are told to nobody.
    static bool isUntold(const HttpError& error);
};
