/*
 * Collects the money for one order in three ways: polling the pay status behind an official code,
 * taking the cashier's word for a shop code, or charging a scanned customer code. A success from
 * each of them ends in confirm(), where m_confirmed lets the paid action run once. Looks at the
 * status go through checkPayStatus, which holds the single request slot; pollStep turns the result
 * into another delay, a failure or a confirmation, and lastStatusCheck uses it once after closing.
 * isPollingPayStatus is the switch that stops the polling, while m_work and m_closed together
 * decide when the flow is deleted.
 */
#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"

#include <exception>
#include <utility>

#include "enums/pay_way_codes.h"
#include "framework/toast_man.h"
#include "framework/while_alive.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/mobile_pay/business_scan_consumer_qr_code_pay_service.h"
#include "http/http_error.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "utils/log_util.h"

MobilePayScanCodeFlow::MobilePayScanCodeFlow(SettleOrderInfoBean order, Actions actions, QObject* parent)
    : QObject(parent), waitPaymentTimeOut(MobileCardPayService::kWaitPaymentTimeOut), m_order(std::move(order)),
      m_actions(std::move(actions))
{
}

MobilePayScanCodeFlow::~MobilePayScanCodeFlow() = default;

MobilePayScanCodeFlow::Work::Work(MobilePayScanCodeFlow* flow) : m_flow(flow)
{
    // Work objects are locals of the coroutines, so the count stays up across each co_await and
    // falls on every way out, early co_return included.
    ++m_flow->m_work;
}

MobilePayScanCodeFlow::Work::~Work()
{
    if (--m_flow->m_work == 0) m_flow->endIfDone();
}

// Asked both when the last work ends and from close(), because either can come second.
void MobilePayScanCodeFlow::endIfDone()
{
    // Deferred: the work that ended last is still returning through the flow.
    if (m_closed && m_work == 0) deleteLater();
}

void MobilePayScanCodeFlow::showLoading() const
{
    m_actions.loading.showLoading();
}

void MobilePayScanCodeFlow::hideLoading() const
{
    m_actions.loading.hideLoading();
}

void MobilePayScanCodeFlow::open(const std::optional<MobilePayConfigurationBean>& configuration)
{
    // Without a configuration both flags stay false and the customer display gets no message, yet
    // a scanned code can still be charged.
    officeMobilePayOk = configuration && configuration->mobilePaymentFlag == true;
    if (!configuration) return;
    const std::string wechat = configuration->wechatQRCodeUrl.value_or("");
    const std::string alipay = configuration->alipayQRCodeUrl.value_or("");
    const auto shopCodeFlag = configuration->shopCodeFlag;
    // Flag 1 with both addresses empty still sends the shop-code message below, but leaves the
    // cashier without a confirm button.
    merchantCodeOk = shopCodeFlag == 1 && (!wechat.empty() || !alipay.empty());
    if (officeMobilePayOk && shopCodeFlag == 0 && m_order.id) {
        // Set ahead of the request, since startQueryPaymentResultLoopTask refuses to poll without
        // it when the answer arrives.
        officeQrCodeRequested = true;
        _queryQrCodeUrl(*m_order.id);
    }
    if (!m_actions.sendMessage2SubScreen) return;
    if (shopCodeFlag == 1) {
        SettlementController::SubScreenArgs args;
        args.mobilePayType = DisplayMobilePays::code(DisplayMobilePay::shopCodes);
        args.merchantWechatPayCodeImageUrl = wechat;
        args.merchantAliPayCodeImageUrl = alipay;
        m_actions.sendMessage2SubScreen(args);
    } else if (!shopCodeFlag) {
        SettlementController::SubScreenArgs args;
        args.mobilePayType = DisplayMobilePays::code(DisplayMobilePay::customerCode);
        m_actions.sendMessage2SubScreen(args);
    }
}

// ---- official pay code and polling -------------------------------------------

QCoro::Task<> MobilePayScanCodeFlow::_queryQrCodeUrl(int64_t orderId)
{
    const Work work(this);
    showLoading();
    std::optional<QString> url;
    try {
        auto query = MobileCardPayService::queryScanQrCodeUrl(orderId);
        url = co_await std::move(query);
    } catch (const std::exception& error) {
        // A failed request ends here without a retry, so no polling starts for the official code.
        hideLoading();
        ToastMan::showErrorMessage(error);
        co_return;
    }
    hideLoading();
    // A code that arrives after the page closed is not shown any more.
    if (!url || m_closed) co_return;
    if (m_actions.sendMessage2SubScreen) {
        SettlementController::SubScreenArgs args;
        args.mobilePayType = DisplayMobilePays::code(DisplayMobilePay::officialCode);
        args.wtPayCodeImageUrl = url->toStdString();
        m_actions.sendMessage2SubScreen(args);
    }
    // Remembered for close(), which then asks for the status one last time.
    m_officialCodeShown = true;
    startQueryPaymentResultLoopTask();
}

void MobilePayScanCodeFlow::startQueryPaymentResultLoopTask()
{
    // m_customerCode is tested because the official code's answer may come after a scan; polling
    // would otherwise restart beside the charge that had just stopped it.
    if (!officeMobilePayOk || !officeQrCodeRequested || m_closed || m_customerCode) return;
    isPollingPayStatus = true;
    executeDelayTask();
}

void MobilePayScanCodeFlow::executeDelayTask()
{
    if (!isPollingPayStatus) return;
    // Only one look is scheduled at a time: pollStep comes back here after an answer, so slow
    // answers stretch the interval instead of piling up requests. The flag is tested again when
    // the delay ends, as polling may have stopped meanwhile.
    m_delay = Clock::instance().singleShot(kPollingDelayMs, this, [this] {
        if (isPollingPayStatus) queryOrderPaymentStatus();
    });
}

QCoro::Task<> MobilePayScanCodeFlow::queryOrderPaymentStatus()
{
    auto step = pollStep(false);
    co_await std::move(step);
}

// Skips the status and goes straight to the order's details. The result is handled as in any other
// poll, so an unpaid order leads to a delay and then a look that starts with the status again.
QCoro::Task<> MobilePayScanCodeFlow::queryOrderDetail()
{
    auto step = pollStep(true);
    co_await std::move(step);
}

QCoro::Task<> MobilePayScanCodeFlow::takeRequestSlot()
{
    // A loop and not a single test: freeing the slot wakes all waiters, the first to resume takes
    // it, and the others must queue again.
    while (m_requestOut) {
        Completer<bool> freed;
        m_slotWaiters.push_back(freed);
        co_await freed;
    }
    m_requestOut = true;
}

void MobilePayScanCodeFlow::freeRequestSlot()
{
    m_requestOut = false;
    // The flag is cleared first because a resumed waiter tests it. The list is swapped out before
    // the loop so that a waiter queueing again joins a fresh list and does not change the one
    // being walked.
    for (Completer<bool>& waiter : std::exchange(m_slotWaiters, {})) waiter.complete(true);
}

QCoro::Task<MobilePayScanCodeFlow::PayCheck> MobilePayScanCodeFlow::checkPayStatus(
    bool fromDetails, bool forPolling, std::optional<std::chrono::milliseconds> timeOut)
{
    auto slot = takeRequestSlot();
    co_await std::move(slot);
    struct SlotRelease
    {
        // Gives the slot back on each co_return below and on an exception; a path that kept it
        // would leave later checks waiting for good.
        MobilePayScanCodeFlow* flow;
        ~SlotRelease() { flow->freeRequestSlot(); }
    } release{this};

    PayCheck check;
    // Applies to polling alone: the last check runs after close() has cleared isPollingPayStatus
    // and must still send its requests.
    const auto stopped = [&] { return forPolling && (!isPollingPayStatus || m_confirmed); };
    try {
        // Tested only now because the polling may have ended while this check waited for the slot.
        if (stopped()) {
            check.kind = PayCheck::stopped;
            co_return check;
        }
        if (!fromDetails) {
            auto query = MobileCardPayService::queryOrderPayStatus(QString::fromStdString(m_order.orderNo.value_or("")),
                                                                   timeOut);
            check.status = co_await std::move(query);
            // The kind is left at its default, checkFailed, with no problem text, so pollStep
            // shows the general message and asks again.
            if (!check.status) {
                MLog::d(QStringLiteral("支付状态无法读取"));
                co_return check;
            }
            switch (*check.status) {
            case MobileCardPayService::waiting: check.kind = PayCheck::waiting; co_return check;
            case MobileCardPayService::inProgress: check.kind = PayCheck::inProgress; co_return check;
            case MobileCardPayService::failed: check.kind = PayCheck::failed; co_return check;
            // Leaves only the switch; the details request below still has to agree.
            case MobileCardPayService::paid: break;
            default: check.kind = PayCheck::unknown; co_return check;
            }
            if (stopped()) {
                check.kind = PayCheck::stopped;
                co_return check;
            }
        }
        // "Paid" is believed only when the order's details say so too.
        auto details = MobileCardPayService::queryOrderIsPay(m_order.id.value_or(0));
        const std::optional<int64_t> isPay = co_await std::move(details);
        if (!isPay) {
            MLog::d(QStringLiteral("订单详情无法读取"));
            check.kind = PayCheck::checkFailed;
            co_return check;
        }
        // A status of paid with an isPay of 0 gives detailsUnpaid, and the polling looks again
        // after the delay.
        check.kind = *isPay == 1 ? PayCheck::paid : PayCheck::detailsUnpaid;
    } catch (const HttpError& error) {
        // Handled apart from other exceptions so that the back end's message reaches the toast;
        // the others are logged and get the general text.
        check.kind = PayCheck::checkFailed;
        check.problem = error.message.value_or(QString());
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("支付状态查询出错：") + QString::fromUtf8(error.what()));
        check.kind = PayCheck::checkFailed;
    }
    co_return check;
}

QCoro::Task<> MobilePayScanCodeFlow::pollStep(bool fromDetails)
{
    const Work work(this);
    auto query = checkPayStatus(fromDetails, true, std::nullopt);
    const PayCheck check = co_await std::move(query);
    // Answers that come after the polling stopped are ignored.
    if (!isPollingPayStatus || m_confirmed) co_return;
    // Copied before settled() clears m_chargeInDoubt, since the failed case still needs to know
    // whether a charge was being decided.
    const bool charge = m_chargeInDoubt;
    const auto settled = [this] {
        isPollingPayStatus = false;
        // Only decideCharge puts up the overlay for polling; ordinary polling for the official
        // code runs without one.
        if (m_chargeInDoubt) hideLoading();
        m_chargeInDoubt = false;
    };
    switch (check.kind) {
    case PayCheck::paid:
        settled();
        confirm();
        break;
    case PayCheck::waiting:
        // A charged code whose order still waits for its money was not taken.
        if (charge) {
            settled();
            chargeFailed();
        } else {
            executeDelayTask();
        }
        break;
    case PayCheck::inProgress:
    case PayCheck::detailsUnpaid: executeDelayTask(); break;
    case PayCheck::checkFailed:
        // The toast does not end the polling, and a charge in doubt stays in doubt under its
        // overlay.
        ToastMan::show(check.problem.isEmpty() ? trKey(QStringLiteral("str_zfztcxsb")) : check.problem);
        executeDelayTask();
        break;
    case PayCheck::failed:
        settled();
        if (charge) {
            chargeFailed();
        } else {
            ToastMan::show(trKey(QStringLiteral("str_ddzfsb")));
        }
        break;
    case PayCheck::stopped: break;
    case PayCheck::unknown:
        MLog::d(QStringLiteral("未知的支付状态：") + QString::number(check.status.value_or(0)));
        // A charge in doubt is not given up on a status nobody knows.
        if (charge) {
            executeDelayTask();
        } else {
            // Polling ends, but with an official code shown and no scan since, close() still takes
            // its last look.
            isPollingPayStatus = false;
        }
        break;
    }
}

// ---- merchant code --------------------------------------------------------------

QCoro::Task<> MobilePayScanCodeFlow::updateOrderPayStatus(int64_t orderId, int64_t point)
{
    const Work work(this);
    // The polling goes on beside this request and may confirm first; confirm() then ignores the
    // second success.
    if (m_confirmed || m_confirming) co_return;
    m_confirming = true;
    showLoading();
    try {
        auto confirmation = MobileCardPayService::confirmReceipt(orderId, point);
        co_await std::move(confirmation);
    } catch (const std::exception& error) {
        // Cleared on failure so that the cashier can tap again.
        m_confirming = false;
        hideLoading();
        ToastMan::showErrorMessage(error);
        co_return;
    }
    m_confirming = false;
    hideLoading();
    // m_closed is not asked: a receipt acknowledged after the page went still completes the sale.
    confirm();
}

// ---- customer code --------------------------------------------------------------

void MobilePayScanCodeFlow::businessScanConsumerQrCodePay(const QString& code)
{
    if (code.isEmpty() || m_confirmed || m_closed) return;
    // One charge at a time: a second code must not be charged while the first
    // is under way, nor while the pay status still has to say how it went.
    if ((m_customerCode && m_customerCode->isRunning()) || m_chargeInDoubt) return;
    // The charge's outcome reaches the flow even when the page has gone
    // meanwhile (the flow stays while the charge runs); the service lets go of
    // these actions once it has used one.
    if (m_customerCode) m_customerCode->deleteLater();
    m_customerCode = new BusinessScanConsumerQrCodePayService(
        m_order, whileAlive(this, &MobilePayScanCodeFlow::confirm), m_actions.loading, m_actions.customerCodeFailed,
        whileAlive(this, &MobilePayScanCodeFlow::decideCharge), this);
    m_customerCode->waitTimeOut = waitPaymentTimeOut;
    // A status answer still under way is ignored from here on.
    isPollingPayStatus = false;
    m_delay.reset();
    chargeCustomerCode(code);
}

// The code is taken by value because the coroutine outlives the caller's string.
QCoro::Task<> MobilePayScanCodeFlow::chargeCustomerCode(QString code)
{
    const Work work(this);
    auto charge = m_customerCode->requestPayment(std::move(code));
    co_await std::move(charge);
}

void MobilePayScanCodeFlow::decideCharge()
{
    if (m_confirmed) return;
    // Blocks a further scan until the status has settled this charge.
    m_chargeInDoubt = true;
    if (m_closed) {
        // With the page gone there is one last look under the settlement screen's overlay instead
        // of polling under the page's.
        lastStatusCheck();
        return;
    }
    showLoading();
    // Must be true before the query starts, or checkPayStatus would return stopped without asking.
    isPollingPayStatus = true;
    m_delay.reset();
    queryOrderPaymentStatus();
}

void MobilePayScanCodeFlow::chargeFailed()
{
    ToastMan::show(trKey(QStringLiteral("str_ddzfsb")));
    if (m_actions.customerCodeFailed) m_actions.customerCodeFailed();
    SettlementServices::say(trKey(QStringLiteral("str_ddzfsb")));
}

// ---- end ------------------------------------------------------------------------

void MobilePayScanCodeFlow::confirm()
{
    if (m_confirmed) return;
    // Set before the paid action runs, so that a close() it brings about skips the last look and a
    // late answer finds the payment settled.
    m_confirmed = true;
    isPollingPayStatus = false;
    m_delay.reset();
    if (m_actions.paid) m_actions.paid();
}

void MobilePayScanCodeFlow::close()
{
    if (m_closed) return;
    m_closed = true;
    // Read before the next line clears the polling flag, which is half of this condition.
    const bool chargeBeingChecked = m_chargeInDoubt && isPollingPayStatus;
    isPollingPayStatus = false;
    m_delay.reset();
    if (m_confirmed) {
        endIfDone();
        return;
    }
    // After a scan the official code alone no longer earns a last look. A charge still running at
    // this point is not checked here: if its outcome is lost, decideCharge starts the check later.
    if ((m_officialCodeShown && !m_customerCode) || chargeBeingChecked) {
        if (chargeBeingChecked) hideLoading();
        lastStatusCheck();
    }
    // A last check started above has already raised m_work, because QCoro tasks run at once up to
    // their first suspension; the flow then stays until that check ends.
    endIfDone();
}

QCoro::Task<> MobilePayScanCodeFlow::lastStatusCheck()
{
    const Work work(this);
    // Held until the request still out has been answered: one at a time.
    m_actions.screenLoading.showLoading();
    // Asked as a non-polling check and without a repeat: whatever comes back is final for this
    // flow.
    auto query = checkPayStatus(false, false, kLastCheckTimeOut);
    const PayCheck check = co_await std::move(query);
    m_actions.screenLoading.hideLoading();
    m_chargeInDoubt = false;
    // Results such as waiting or failed end silently here; the order simply stays unconfirmed.
    if (check.kind == PayCheck::paid) {
        confirm();
    } else if (check.kind == PayCheck::checkFailed) {
        ToastMan::show(check.problem.isEmpty() ? trKey(QStringLiteral("str_chaxunshibai")) : check.problem);
    }
}
