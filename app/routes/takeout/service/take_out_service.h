#pragma once
// The back end's side of take-out: awaited calls yielding the answer's data;
// they fail with HttpError.

#include <QString>
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class HttpError;
struct QueryTakeOutOrdersParam;
struct RefundSettleMakeOrderParam;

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

    // What the cashier does with an order awaiting acceptance.
    enum class Decision { accept = 1, refuse = 2 };
    static QCoro::Task<jsonmap::Json> acceptOrRefuse(const QString& orderNo, Decision decision);
    // The customer picked the order up at the shop.
    static QCoro::Task<jsonmap::Json> confirmPickUp(const QString& orderNo);
    // A refund back to the customer's payment account.
    static QCoro::Task<jsonmap::Json> refundOriginalWay(const RefundSettleMakeOrderParam& param);
    // Ends an original-way refund that failed.
    static QCoro::Task<jsonmap::Json> stopRefund(const QString& orderNo);

    // An ended session (it has raised its own event) and a cancelled request
    // are told to nobody.
    static bool isUntold(const HttpError& error);
};
