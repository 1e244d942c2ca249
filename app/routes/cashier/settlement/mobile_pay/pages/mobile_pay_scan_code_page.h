#pragma once
// The mobile-payment page in the settlement screen's payment pane: the amount
// to collect, an invisible scanner field for the customer's pay code, and,
// with the shop's own (merchant) codes, the key by which the cashier confirms
// that the money arrived. While it is open the official pay code's status is
// polled (MobilePayScanCodeFlow) and the member on the settlement cannot be
// changed. It closes itself when the pay mode changes.

#include <QPointer>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "framework/rx.h"
#include "models/order_model.h"
#include "routes/base/base_no_title_page.h"

class MobilePayScanCodeFlow;
class MobilePaymentHandler;
class SettlementController;
class TextFieldController;

// What the page needs of the payment that opened it.
struct MobilePayScanCodeHandler
{
    // The work after a confirmed payment (the handler's paymentSuccess).
    std::function<void()> paymentSuccess;
    // The settlement screen's overlay, shown while the pay status is checked
    // once more after the page closed.
    CommonLoadingProxy screenLoading;
    // Keeps the payment while `holder` (the page's flow) is there; unset: nothing to keep.
    std::function<void(QObject* holder)> keepFor;
};

class MobilePayScanCodePage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    MobilePayScanCodePage(MobilePayScanCodeHandler handler, SettleOrderInfoBean order, QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    // The page of a handler whose order was created, in the settlement
    // screen's payment pane; the page and its flow keep the handler.
    static void open(MobilePaymentHandler* handler);

    const MobilePayScanCodeHandler handler;
    const SettleOrderInfoBean order;
};

class _MobilePayScanCodePageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    // The scanner field takes the keys once the page is up (the navigator
    // gives a pushed page the focus itself).
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::white; }
    void dispose() override;

    // The page's steps, carried out by its flow.
    void _queryQrCodeUrl(int64_t orderId);
    void startQueryPaymentResultLoopTask();
    void executeDelayTask();
    void queryOrderPaymentStatus();
    void queryOrderDetail();
    void updateOrderPayStatus(int64_t orderId, int64_t point);
    void businessScanConsumerQrCodePay(const QString& code);
    // The alert after a customer code failed; confirming it ends the settlement.
    void showPaymentFailDialog();

    QPointer<SettlementController> settlementController;
    QPointer<MobilePayScanCodeFlow> flow;
    TextFieldController* textFieldController = nullptr;

private:
    MobilePayScanCodePage* page() const;
    void onScannerEnter();

    RxSubscription m_payModeWatch;
};
