/*
 * Charges one scanned code and leads every result to one of three endings: paid, failed, or left
 * to the pay status. requestPayment() reaches an ending directly, or first goes through
 * waitPayment() when the customer has to confirm. Each ending clears the running flag, takes its
 * own callback out and empties the other two, so a later ending finds nothing to call.
 */
#include "routes/cashier/settlement/mobile_pay/business_scan_consumer_qr_code_pay_service.h"

#include <exception>
#include <optional>
#include <utility>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_error.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "routes/cashier/settlement/service/settle_pay_service.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "utils/log_util.h"

BusinessScanConsumerQrCodePayService::BusinessScanConsumerQrCodePayService(
    SettleOrderInfoBean order, std::function<void()> paid, CommonLoadingProxy loadingProxy,
    std::function<void()> failAction, std::function<void()> decide, QObject* parent)
    : QObject(parent), waitTimeOut(MobileCardPayService::kWaitPaymentTimeOut), m_order(std::move(order)),
      m_paid(std::move(paid)), m_loadingProxy(std::move(loadingProxy)), m_failAction(std::move(failAction)),
      m_decide(std::move(decide))
{
}

QCoro::Task<> BusinessScanConsumerQrCodePayService::requestPayment(QString code)
{
    m_running = true;
    showLoading();
    // Carries the "1002" case out of the handler, because C++ does not allow co_await inside a
    // catch block.
    bool customerMustConfirm = false;
    try {
        auto charge = MobileCardPayService::chargeCustomerCode(m_order, std::move(code));
        co_await std::move(charge);
    } catch (const HttpError& error) {
        hideLoading();
        if (error.code == MobileCardPayService::kWaitForCustomerCode) {
            customerMustConfirm = true;
        } else if (SettlePayService::mayHaveBeenDone(error)) {
            MLog::d(QStringLiteral("付款码支付结果未知，查询支付状态：") + error.toString());
            // Leaves before paymentFail() can run: that would drop the decide callback and report
            // a failure although the money may have been taken.
            leaveToPayStatus();
            co_return;
        } else {
            ToastMan::showErrorMessage(error);
            paymentFail();
            co_return;
        }
    } catch (const std::exception& error) {
        hideLoading();
        MLog::d(QStringLiteral("付款码支付出错：") + QString::fromUtf8(error.what()));
        ToastMan::showErrorMessage(error);
        paymentFail();
        co_return;
    }
    // The loading display was already hidden in the handler; the wait shows it again for itself.
    if (customerMustConfirm) {
        auto wait = waitPayment();
        co_await std::move(wait);
        co_return;
    }
    hideLoading();
    paymentSuccess();
}

QCoro::Task<> BusinessScanConsumerQrCodePayService::waitPayment()
{
    // Prompts the customer before the wait starts, since the next call may stay pending for the
    // whole time-out.
    SettlementServices::say(trKey(QStringLiteral("str_qsrzfmm")));
    auto status = queryBScanCSceneOrderPayStatus();
    co_await std::move(status);
}

QCoro::Task<> BusinessScanConsumerQrCodePayService::queryBScanCSceneOrderPayStatus()
{
    showLoading();
    try {
        const QString orderNo = QString::fromStdString(m_order.orderNo.value_or(""));
        // The time-out is read at this point, so a change to waitTimeOut counts until the wait
        // begins.
        auto wait = MobileCardPayService::waitCustomerPayment(orderNo, waitTimeOut);
        co_await std::move(wait);
    } catch (const std::exception& error) {
        hideLoading();
        ToastMan::showErrorMessage(error);
        paymentFail();
        co_return;
    }
    hideLoading();
    // The wait's answer does not say whether the customer paid: the pay status does.
    leaveToPayStatus();
}

void BusinessScanConsumerQrCodePayService::paymentSuccess()
{
    m_running = false;
    // Moved into a local before the call, so the member is already empty if the callback leads
    // back here, and the function stays alive while it runs.
    auto paid = std::exchange(m_paid, {});
    m_failAction = {};
    m_decide = {};
    if (paid) paid();
}

void BusinessScanConsumerQrCodePayService::paymentFail()
{
    m_running = false;
    auto fail = std::exchange(m_failAction, {});
    m_paid = {};
    m_decide = {};
    // The page's action comes before the announcement, which is made even when no action is left.
    if (fail) fail();
    SettlementServices::say(trKey(QStringLiteral("str_ddzfsb")));
}

void BusinessScanConsumerQrCodePayService::leaveToPayStatus()
{
    // Neither success nor failure is reported here; the decide callback takes over with the
    // running flag already cleared.
    m_running = false;
    auto decide = std::exchange(m_decide, {});
    m_paid = {};
    m_failAction = {};
    if (decide) decide();
}
