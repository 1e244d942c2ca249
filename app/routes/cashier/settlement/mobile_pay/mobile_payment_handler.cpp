#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"

#include <exception>
#include <utility>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "routes/cashier/settlement/settlement_controller.h"

MobilePaymentHandler::MobilePaymentHandler() = default;

MobilePaymentHandler::~MobilePaymentHandler() = default;

MobilePaymentHandler::Work::Work(MobilePaymentHandler* handler) : m_handler(handler)
{
    ++m_handler->m_work;
}

MobilePaymentHandler::Work::~Work()
{
    if (--m_handler->m_work == 0) m_handler->endIfDone();
}

void MobilePaymentHandler::keepFor(QObject* holder)
{
    if (!holder) return;
    ++m_holders;
    connect(holder, &QObject::destroyed, this, [this] {
        --m_holders;
        endIfDone();
    });
}

void MobilePaymentHandler::endIfDone()
{
    // Deferred: the work that ended last is still returning through the handler.
    if (m_work == 0 && m_holders == 0) deleteLater();
}

QCoro::Task<void> MobilePaymentHandler::createOrderRequest(SettleMakeOrderParam request)
{
    const Work work(this);
    auto created = createNoPaidOrder(std::move(request));
    std::optional<SettleOrderInfoBean> order = co_await std::move(created);
    if (order) onOrderCreated(std::move(*order));
}

QCoro::Task<std::optional<SettleOrderInfoBean>> MobilePaymentHandler::createNoPaidOrder(SettleMakeOrderParam request)
{
    showLoading();
    std::optional<SettleOrderInfoBean> order;
    try {
        auto call = MobileCardPayService::createNoPaidOrder(std::move(request));
        order = co_await std::move(call);
    } catch (...) {
        onRequestFailed(std::current_exception());
        co_return std::nullopt;
    }
    hideLoading();
    // Without an order there is nothing to collect; the cashier may confirm again.
    if (!order) ToastMan::show(trKey(QStringLiteral("str_jiesanshibai")));
    co_return order;
}

void MobilePaymentHandler::onOrderCreated(SettleOrderInfoBean order)
{
    orderInfo = std::move(order);
    keepSettlementCopy();
    if (openPayPage) openPayPage(this);
}

void MobilePaymentHandler::keepSettlementCopy()
{
    if (settlementController) m_settlementCopy = settlementController->snapshot();
}

QCoro::Task<void> MobilePaymentHandler::paymentSuccess()
{
    if (m_succeeded || !orderInfo) co_return;
    const Work work(this);
    m_succeeded = true;
    // The steps read the settlement as it was when the order was made: the
    // screen may have closed since (its success dialog is drawn over the whole
    // window, which the screen's going does not touch), or gone over to
    // another pay mode, whose drawer and figures are not this payment's.
    SettlementController* screen = settlementController.data();
    if (m_settlementCopy) settlementController = m_settlementCopy.get();
    // A screen still open goes with the completed sale.
    auto steps = continueWhileAlive(screen, onPaySuccess(orderInfo->toJson()),
                                    [](SettlementController* open, bool) { open->settleFinished.set(true); });
    co_await std::move(steps);
}

QString MobilePaymentHandler::plainSentenceKey() const
{
    return QStringLiteral("str_sjzfgxgl");
}

std::optional<QString> MobilePaymentHandler::successSentence() const
{
    return saleSentence(plainSentenceKey());
}

PaySuccessRecord MobilePaymentHandler::successRecord() const
{
    MobilePaySuccessDialogParam record;
    record.totalAmount = totalReal();
    record.discountAmount = discountReal();
    record.paidAmount = paidReal();
    return record;
}
