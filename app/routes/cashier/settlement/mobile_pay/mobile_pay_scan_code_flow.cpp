#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"

#include <exception>
#include <utility>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/mobile_pay/business_scan_consumer_qr_code_pay_service.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "utils/log_util.h"

MobilePayScanCodeFlow::MobilePayScanCodeFlow(SettleOrderInfoBean order, Actions actions)
    : waitPaymentTimeOut(MobileCardPayService::kWaitPaymentTimeOut),
      m_order(std::move(order)),
      m_actions(std::move(actions))
{
}

MobilePayScanCodeFlow::~MobilePayScanCodeFlow() = default;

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
    officeMobilePayOk = configuration && configuration->mobilePaymentFlag == true;
    if (!configuration) return;
    const std::string wechat = configuration->wechatQRCodeUrl.value_or("");
    const std::string alipay = configuration->alipayQRCodeUrl.value_or("");
    const auto shopCodeFlag = configuration->shopCodeFlag;
    merchantCodeOk = shopCodeFlag == 1 && (!wechat.empty() || !alipay.empty());
    if (officeMobilePayOk && shopCodeFlag == 0 && m_order.id) {
        officeQrCodeRequested = true;
        _queryQrCodeUrl(*m_order.id);
    }
    if (!m_actions.sendMessage2SubScreen) return;
    if (shopCodeFlag == 1) {
        SettlementController::SubScreenArgs args;
        args.mobilePayType = 3;
        args.merchantWechatPayCodeImageUrl = wechat;
        args.merchantAliPayCodeImageUrl = alipay;
        m_actions.sendMessage2SubScreen(args);
    } else if (!shopCodeFlag) {
        SettlementController::SubScreenArgs args;
        args.mobilePayType = 1;
        m_actions.sendMessage2SubScreen(args);
    }
}

// ---- official pay code and polling -------------------------------------------

QCoro::Task<> MobilePayScanCodeFlow::_queryQrCodeUrl(int64_t orderId)
{
    const auto self = shared_from_this();
    showLoading();
    std::optional<QString> url;
    try {
        auto query = MobileCardPayService::queryScanQrCodeUrl(orderId);
        url = co_await std::move(query);
    } catch (const std::exception& error) {
        hideLoading();
        ToastMan::showErrorMessage(error);
        co_return;
    }
    hideLoading();
    // A code that arrives after the page closed is not shown any more.
    if (!url || m_closed) co_return;
    if (m_actions.sendMessage2SubScreen) {
        SettlementController::SubScreenArgs args;
        args.mobilePayType = 2;
        args.wtPayCodeImageUrl = url->toStdString();
        m_actions.sendMessage2SubScreen(args);
    }
    m_officialCodeShown = true;
    startQueryPaymentResultLoopTask();
}

void MobilePayScanCodeFlow::startQueryPaymentResultLoopTask()
{
    if (!officeMobilePayOk || !officeQrCodeRequested || m_closed || m_customerCode) return;
    isPollingPayStatus = true;
    executeDelayTask();
}

void MobilePayScanCodeFlow::executeDelayTask()
{
    if (!isPollingPayStatus) return;
    std::weak_ptr<MobilePayScanCodeFlow> weak = weak_from_this();
    m_delay = Clock::instance().singleShot(kPollingDelayMs, nullptr, [weak] {
        const auto self = weak.lock();
        if (self && self->isPollingPayStatus) self->queryOrderPaymentStatus();
    });
}

QCoro::Task<> MobilePayScanCodeFlow::queryOrderPaymentStatus()
{
    const auto self = shared_from_this();
    std::optional<int64_t> status;
    try {
        auto query = MobileCardPayService::queryOrderPayStatus(QString::fromStdString(m_order.orderNo.value_or("")));
        status = co_await std::move(query);
    } catch (const std::exception& error) {
        if (!isPollingPayStatus) co_return;
        ToastMan::showErrorMessage(error);
        executeDelayTask();
        co_return;
    }
    if (!isPollingPayStatus) co_return;
    if (!status) {
        isPollingPayStatus = false;
        co_return;
    }
    switch (*status) {
    case MobileCardPayService::waiting:
    case MobileCardPayService::inProgress:
        executeDelayTask();
        break;
    case MobileCardPayService::paid:
        co_await queryOrderDetail();
        break;
    case MobileCardPayService::failed:
        isPollingPayStatus = false;
        ToastMan::show(trKey(QStringLiteral("str_ddzfsb")));
        break;
    default:
        isPollingPayStatus = false;
        MLog::d(QStringLiteral("未知的支付状态：") + QString::number(*status));
        break;
    }
}

QCoro::Task<> MobilePayScanCodeFlow::queryOrderDetail()
{
    const auto self = shared_from_this();
    std::optional<int64_t> isPay;
    try {
        auto query = MobileCardPayService::queryOrderIsPay(m_order.id.value_or(0));
        isPay = co_await std::move(query);
    } catch (const std::exception& error) {
        if (!isPollingPayStatus) co_return;
        ToastMan::showErrorMessage(error);
        executeDelayTask();
        co_return;
    }
    if (!isPollingPayStatus) co_return;
    if (!isPay) {
        isPollingPayStatus = false;
        co_return;
    }
    if (*isPay == 1) {
        isPollingPayStatus = false;
        confirm();
    } else {
        executeDelayTask();
    }
}

// ---- merchant code --------------------------------------------------------------

QCoro::Task<> MobilePayScanCodeFlow::updateOrderPayStatus(int64_t orderId, int64_t point)
{
    const auto self = shared_from_this();
    if (m_confirmed) co_return;
    showLoading();
    try {
        auto confirmation = MobileCardPayService::confirmReceipt(orderId, point);
        co_await std::move(confirmation);
    } catch (const std::exception& error) {
        hideLoading();
        ToastMan::showErrorMessage(error);
        co_return;
    }
    hideLoading();
    confirm();
}

// ---- customer code --------------------------------------------------------------

void MobilePayScanCodeFlow::businessScanConsumerQrCodePay(const QString& code)
{
    if (code.isEmpty() || m_confirmed) return;
    // One charge at a time: a second code must not be charged while the first is under way.
    if (m_customerCode && m_customerCode->isRunning()) return;
    std::weak_ptr<MobilePayScanCodeFlow> weak = weak_from_this();
    m_customerCode = std::make_shared<BusinessScanConsumerQrCodePayService>(
        m_order,
        [weak] {
            if (const auto self = weak.lock()) self->confirm();
        },
        m_actions.loading, m_actions.customerCodeFailed);
    m_customerCode->waitTimeOut = waitPaymentTimeOut;
    // A status answer still under way is ignored from here on.
    isPollingPayStatus = false;
    m_delay.reset();
    m_customerCode->requestPayment(code);
}

// ---- end ------------------------------------------------------------------------

void MobilePayScanCodeFlow::confirm()
{
    if (m_confirmed) return;
    m_confirmed = true;
    isPollingPayStatus = false;
    m_delay.reset();
    if (m_actions.paid) m_actions.paid();
}

void MobilePayScanCodeFlow::close()
{
    if (m_closed) return;
    m_closed = true;
    isPollingPayStatus = false;
    m_delay.reset();
    if (m_officialCodeShown && !m_confirmed && !m_customerCode) lastStatusCheck();
}

QCoro::Task<> MobilePayScanCodeFlow::lastStatusCheck()
{
    const auto self = shared_from_this();
    m_actions.screenLoading.showLoading();
    std::optional<int64_t> status;
    try {
        auto query = MobileCardPayService::queryOrderPayStatus(QString::fromStdString(m_order.orderNo.value_or("")),
                                                               kLastCheckTimeOut);
        status = co_await std::move(query);
    } catch (const std::exception& error) {
        m_actions.screenLoading.hideLoading();
        ToastMan::showErrorMessage(error);
        co_return;
    }
    m_actions.screenLoading.hideLoading();
    if (status == MobileCardPayService::paid) confirm();
}
