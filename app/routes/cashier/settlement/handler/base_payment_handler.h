#pragma once
// One payment (or refund) of the open settlement screen, from its back-end
// request to the closed screen. A handler is made for each press of a confirm
// key; it sends its request and, once the back end has answered with the paid
// order, runs the steps after payment in a fixed order:
//   hide the loading overlay; read the order (none: "settlement failed", stop);
//   the member's points; one spoken sentence; the tickets; the success
//   dialog's figures; the after-payment work (recharge notice, cart emptied,
//   member logged out, order list told); the success dialog, awaited; the
//   settlement screen closed; a return's done action.
// A step that fails is logged and the later ones still run: the payment has
// been made, and nothing after it may report it as failed.

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

#include "framework/common_loading_proxy.h"
#include "framework/route_future.h"
#include "http/http_error.h"
#include "models/cashier_model.h"
#include "models/json_mapping.h"
#include "models/order_model.h"
#include "utils/amount.h"

class MemberController;
class SettlementController;

// The figures of the success dialog that a payment shows.
using PaySuccessRecord = std::variant<CashPaySuccessDialogParam, StoredValuePaySuccessDialogParam,
                                      SignBillPaySuccessDialogParam, MobilePaySuccessDialogParam,
                                      RefundSuccessDialogParam>;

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

    // Starts printing the paid order's tickets when the receipt switch is on;
    // does not wait for the printers, and toasts the names of those that did
    // not print. `sendAmount`: a take-out refund's delivery fee.
    void printTicket(const SettleOrderInfoBean& order, std::optional<double> sendAmount = std::nullopt);
    // Recharge notice, cart emptied (sale or return by goods), member logged
    // out, order list told to reload.
    void doBusinessAfterOnPaySuccess();

    // Shows a success dialog and completes when it has closed. The settlement
    // screen installs the one that draws; without one no dialog is shown.
    using SuccessDialogPresenter = std::function<RouteFuture(const PaySuccessRecord&)>;
    static void setSuccessDialogPresenter(SuccessDialogPresenter presenter);
    static RouteFuture presentSuccessDialog(const PaySuccessRecord& record);

    // The text of an amount inside a spoken sentence: 30.0, 12.5.
    static QString sentenceAmount(const std::optional<Amount>& amount);

protected:
    // Awaits the request and runs the steps after payment; a failure is
    // toasted with its message and ends the flow.
    QCoro::Task<void> sendAndFinish(QCoro::Task<jsonmap::Json> request);
    // The steps after a successful answer carrying `data`; false when the
    // answer had no order.
    QCoro::Task<bool> onPaySuccess(jsonmap::Json data);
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
