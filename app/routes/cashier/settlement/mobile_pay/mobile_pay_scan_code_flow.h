#pragma once
// What the mobile-payment page does while it is open, apart from drawing: the
// official pay code and the polling of the order's pay status, the cashier's
// confirmation of a merchant-code payment, and the charge of a scanned
// customer code.
//
// Every look at the pay status goes one way: the status, and on "paid" the
// order's details, whose paid flag alone confirms the payment. The flow never
// has more than one status or details request out; a check that wants one
// while another is out waits for its answer.
//
// Polling: the next check 3 s after the previous answer, until the order is
// paid, the back end reports a failed or unknown status, a customer code is
// scanned or the page closes. An answer that cannot be read (no data, a status
// that is no whole number) is a failed check: toasted, and asked again. The
// payment is confirmed at most once, however late an answer comes.
//
// When the page closes while the official code was on the customer display and
// nothing confirmed the payment, the pay status is asked once more: a customer
// who paid in the last seconds gets a paid sale, not an unpaid order.
//
// A customer-code charge whose answer was lost (time-out, dropped connection,
// server fault) may have taken the money: the pay status decides, and only a
// confirmed unpaid order is reported as failed. So does the pay status after
// the customer confirmed a charge on the phone.
//
// Made by the page, which closes it when it goes; a closed flow deletes
// itself once nothing of it is under way, so the last check (and a charge
// still out) may outlive the page.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "framework/clock.h"
#include "framework/common_loading_proxy.h"
#include "framework/completer.h"
#include "models/order_model.h"
#include "models/shop_model.h"
#include "routes/cashier/settlement/settlement_controller.h"

class BusinessScanConsumerQrCodePayService;

class MobilePayScanCodeFlow : public QObject
{
public:
    // The delay between an answer and the next status request.
    static constexpr int kPollingDelayMs = 3000;
    // How long the last look at the pay status may hold the till after the page closed.
    static constexpr std::chrono::milliseconds kLastCheckTimeOut{10000};

    struct Actions
    {
        // The page's loading overlay.
        CommonLoadingProxy loading;
        // The settlement screen's overlay, for the last check after the page closed.
        CommonLoadingProxy screenLoading;
        // The payment is confirmed: the work after payment. Called at most once.
        std::function<void()> paid;
        // A customer code could not be charged: the alert that ends the settlement.
        std::function<void()> customerCodeFailed;
        // The settlement message to the customer display (the pay code it shows).
        std::function<void(const SettlementController::SubScreenArgs& args)> sendMessage2SubScreen;
    };

    MobilePayScanCodeFlow(SettleOrderInfoBean order, Actions actions, QObject* parent = nullptr);
    ~MobilePayScanCodeFlow() override;

    const SettleOrderInfoBean& order() const { return m_order; }

    // ---- state of the page -------------------------------------------------
    bool officeMobilePayOk = false;
    bool merchantCodeOk = false;
    bool officeQrCodeRequested = false;
    bool isPollingPayStatus = false;

    // Reads the shop's configuration and tells the customer display which code
    // to show; with the official code it requests the code for the order
    // (whose answer starts the polling).
    void open(const std::optional<MobilePayConfigurationBean>& configuration);

    // ---- official pay code and polling ---------------------------------------
    QCoro::Task<> _queryQrCodeUrl(int64_t orderId);
    void startQueryPaymentResultLoopTask();
    void executeDelayTask();
    QCoro::Task<> queryOrderPaymentStatus();
    QCoro::Task<> queryOrderDetail();

    // ---- merchant code: the cashier confirms the receipt --------------------
    // One confirmation at a time: a tap while one is out sends nothing.
    QCoro::Task<> updateOrderPayStatus(int64_t orderId, int64_t point);

    // ---- customer code ------------------------------------------------------
    // Stops the polling and charges the code; an empty code does nothing.
    void businessScanConsumerQrCodePay(const QString& code);
    // How long the customer may take to confirm on the phone (shorter in tests).
    std::chrono::milliseconds waitPaymentTimeOut;

    // ---- end ------------------------------------------------------------------
    // The page closed: nothing more is polled; the last check when the official
    // code was shown or a charge was still in doubt (after the request still
    // out, if any, has been answered). The flow deletes itself (deleteLater)
    // once none of its requests is under way.
    void close();

    bool isClosed() const { return m_closed; }
    bool isConfirmed() const { return m_confirmed; }
    bool officialCodeShown() const { return m_officialCodeShown; }
    bool customerCodeScanned() const { return m_customerCode != nullptr; }
    // A charged customer code waits for the pay status to say how it went.
    bool chargeInDoubt() const { return m_chargeInDoubt; }

private:
    // Held by each piece of the flow's work while it runs: the flow is deleted
    // only when it is closed and none runs, so no work resumes into a deleted flow.
    class Work
    {
    public:
        explicit Work(MobilePayScanCodeFlow* flow);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        MobilePayScanCodeFlow* m_flow;
    };
    void endIfDone();
    // Charges a scanned customer code through m_customerCode.
    QCoro::Task<> chargeCustomerCode(QString code);

    // What one look at the pay status found.
    struct PayCheck
    {
        enum Kind { paid, waiting, inProgress, detailsUnpaid, failed, unknown, checkFailed, stopped };
        Kind kind = checkFailed;
        std::optional<int64_t> status;
        QString problem;  // the back end's word on a failed check; empty for an unreadable answer
    };
    // The status (unless `fromDetails`), then on "paid" the details; waits for
    // the request in flight first. A check of the polling sends nothing more
    // once the polling has stopped (its result is then `stopped`).
    QCoro::Task<PayCheck> checkPayStatus(bool fromDetails, bool forPolling,
                                         std::optional<std::chrono::milliseconds> timeOut);
    QCoro::Task<> pollStep(bool fromDetails);
    QCoro::Task<> takeRequestSlot();
    void freeRequestSlot();
    // The charge of a customer code may have gone through: the pay status decides.
    void decideCharge();
    // The charged code was not paid: toast, the page's failure alert, spoken.
    void chargeFailed();

    // Runs the paid action unless the payment was confirmed already.
    void confirm();
    QCoro::Task<> lastStatusCheck();
    void showLoading() const;
    void hideLoading() const;

    SettleOrderInfoBean m_order;
    Actions m_actions;
    std::unique_ptr<ClockTimer> m_delay;
    // The charge of the last scanned code; a child of the flow.
    BusinessScanConsumerQrCodePayService* m_customerCode = nullptr;
    int m_work = 0;
    bool m_officialCodeShown = false;
    bool m_confirmed = false;
    bool m_closed = false;
    bool m_confirming = false;
    bool m_chargeInDoubt = false;
    bool m_requestOut = false;
    std::vector<Completer<bool>> m_slotWaiters;
};
