#pragma once
// One payment (or refund) of the open settlement screen, from its back-end
// request to the closed screen. A handler is made for each press of a confirm
// key; it sends its request and, once the back end has answered with the paid
// order, runs the end of the sale in a fixed order:
//   hide the loading overlay; read the order (none: "settlement failed", stop);
//   the member's points; one spoken sentence; the tickets and the drawer; the
//   success dialog's figures; the recharge notice; the carts emptied; the
//   member logged out; the order list told; the settlement's success dialog,
//   awaited; the settlement screen closed; a return's done action.
// The voice, the tickets, the carts and the order list are the steps that
// their areas installed (SaleSteps). A step that fails is logged and the later
// ones still run: the payment has been made, and nothing after it may report
// it as failed.

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "framework/route_future.h"
#include "http/http_error.h"
#include "models/cashier_model.h"
#include "models/json_mapping.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "models/amount.h"

class MemberController;
class SettlementController;

class BasePaymentHandler
{
public:
    BasePaymentHandler() = default;
    virtual ~BasePaymentHandler() = default;
    BasePaymentHandler(const BasePaymentHandler&) = delete;
    BasePaymentHandler& operator=(const BasePaymentHandler&) = delete;

    QPointer<SettlementController> settlementController;
    QPointer<MemberController> memberController;
    CommonLoadingProxy loadingProxy;

    // Takes the open settlement's controller and the till's member controller
    // from the container. Called once, after loadingProxy is set.
    void init();
    void showLoading() const { loadingProxy.showLoading(); }
    void hideLoading() const { loadingProxy.hideLoading(); }

    // Sends the order request of this handler's pay mode and, on success, runs
    // the steps after payment. Ends when the success dialog has closed, or
    // when the request failed (its message toasted, the screen unchanged).
    virtual QCoro::Task<void> createOrderRequest(SettleMakeOrderParam request);

    // The steps of the end of a sale that other areas installed; the
    // program's own unless a caller gives others.
    const SaleSteps* steps = &SaleSteps::active();

    // The text of an amount inside a spoken sentence: 30.0, 12.5.
    static QString sentenceAmount(const std::optional<Amount>& amount);

protected:
    // Awaits the request and runs the steps after payment; a failure is
    // toasted with its message and ends the flow.
    QCoro::Task<void> sendAndFinish(QCoro::Task<jsonmap::Json> request);
    // The end of the sale after a successful answer carrying `data`; false
    // when the answer had no order.
    QCoro::Task<bool> onPaySuccess(jsonmap::Json data);
    // What the installed steps learn of this paid settlement.
    PaidSale paidSale(const SettleOrderInfoBean& order) const;
    // Recharge notice, the carts, the member logged out, the order list.
    void afterPayment(const PaidSale& sale);
    void onRequestFailed(const std::exception_ptr& failure) const;

    // Whether this payment adds the order's points to the logged-in member.
    virtual bool updatesMemberPoints() const;
    // Run right after the points (stored value: the balance).
    virtual void afterMemberPoints() {}
    virtual std::optional<QString> successSentence() const = 0;
    virtual PaySuccessRecord successRecord() const = 0;
    // A return: no "settlement failed" for an empty answer, and its done action at the end.
    virtual bool isRefundFlow() const { return false; }

    // The sentence of a sale: with a discount the amount saved (and, without a
    // member, that members save more); else `plainKey` with the paid amount.
    std::optional<QString> saleSentence(const QString& plainKey) const;

    bool discounted() const;
    bool memberLoggedIn() const;
    double paidReal() const;
    double totalReal() const;
    double discountReal() const;

private:
    void updateMemberPoints(const SettleOrderInfoBean& order);
};
