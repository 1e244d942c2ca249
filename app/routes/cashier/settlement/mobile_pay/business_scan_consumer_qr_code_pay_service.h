#pragma once
// The charge of one customer pay code scanned on the mobile-payment page. The
// back end either takes the money at once, or answers "1002" while the
// customer still has to confirm on the phone: then the till asks the customer
// for the payment password and waits (up to two minutes) for the back end, and
// afterwards the order's pay status decides, since only a paid order means the
// money arrived. A charge whose answer was lost may have taken the money: the
// pay status decides that too. A refusal ends in the page's failure action.
//
// The scanned code goes only into the charge request's body.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "models/order_model.h"

// Owned by the mobile-payment flow, which stays while a charge runs.
class BusinessScanConsumerQrCodePayService : public QObject
{
public:
    // `paid`: the work after a confirmed payment; `failAction`: the page's
    // failure alert; `decide`: the pay status is to say whether the charge
    // went through. At most one of them runs, once.
    BusinessScanConsumerQrCodePayService(SettleOrderInfoBean order, std::function<void()> paid,
                                         CommonLoadingProxy loadingProxy, std::function<void()> failAction,
                                         std::function<void()> decide, QObject* parent = nullptr);

    std::chrono::milliseconds waitTimeOut;

    // Charges the code; the task ends when the payment is confirmed or failed.
    QCoro::Task<> requestPayment(QString code);
    bool isRunning() const { return m_running; }

    void showLoading() const { m_loadingProxy.showLoading(); }
    void hideLoading() const { m_loadingProxy.hideLoading(); }

private:
    QCoro::Task<> waitPayment();
    QCoro::Task<> queryBScanCSceneOrderPayStatus();
    void paymentSuccess();
    void paymentFail();
    void leaveToPayStatus();

    SettleOrderInfoBean m_order;
    std::function<void()> m_paid;
    CommonLoadingProxy m_loadingProxy;
    std::function<void()> m_failAction;
    std::function<void()> m_decide;
    bool m_running = false;
};
