#include "routes/takeout/controller/take_out_order_details_controller.h"

#include "enums/take_out_codes.h"

#include <exception>
#include <utility>

#include "framework/clock.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_answer.h"
#include "routes/takeout/handler/take_out_event_handler.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "routes/takeout/handler/take_out_setting_query_handler.h"
#include "routes/takeout/service/take_out_service.h"
#include "utils/date_format_util.h"

namespace {

constexpr int64_t kDetailsMinuteMs = 60'000;

QString detailsAcceptLabel()
{
    return trKey(QStringLiteral("str_jiedan"));
}

// A failure the cashier is told of; an ended session and a cancelled request
// have been dealt with elsewhere.
void toastTakeOutFailure(const HttpError& error)
{
    if (!TakeOutService::isUntold(error)) ToastMan::show(error.message);
}

}  // namespace

TakeOutOrderDetailsController::TakeOutOrderDetailsController(QString orderNo, CommonLoadingProxy loading,
                                                             QObject* parent)
    : QObject(parent), orderNo(std::move(orderNo)), acceptCaption(detailsAcceptLabel()), m_loading(std::move(loading))
{
}

TakeOutOrderDetailsController::~TakeOutOrderDetailsController() = default;

TakeOutCountDownStart TakeOutOrderDetailsController::countDownStart(const std::optional<TakeOutSettingModel>& settings,
                                                                    const std::optional<std::string>& createTime)
{
    if (!settings || !settings->timeOut || !createTime || createTime->empty()) return {};
    const std::optional<qint64> created =
        DateFormatUtil::formatString2Milliseconds(QString::fromStdString(*createTime));
    if (!created || !settings->date) return {};
    bool readable = false;
    const qint64 serverNow = QString::fromStdString(*settings->date).trimmed().toLongLong(&readable);
    if (!readable) return {};
    int64_t elapsed = serverNow - *created;
    if (elapsed < 0) {
        // Two clocks a little apart: the order is as fresh as it can be.
        if (elapsed > -kClockSkewToleranceMs)
            elapsed = 0;
        else
            return {TakeOutCountDownStart::Kind::timedOut, 0};
    }
    const int64_t limit = *settings->timeOut * kDetailsMinuteMs;
    if (elapsed >= limit) return {TakeOutCountDownStart::Kind::timedOut, 0};
    return {TakeOutCountDownStart::Kind::running, limit - elapsed};
}

void TakeOutOrderDetailsController::queryOrderDetail()
{
    m_loading.showLoading();
    QCoro::connect(answerOf(TakeOutService::queryOrderInfo(orderNo)), this,
                   [this](const HttpAnswer& answer) { takeOrder(answer); });
}

void TakeOutOrderDetailsController::takeOrder(const HttpAnswer& answer)
{
    m_loading.hideLoading();
    if (answer.error) {
        toastTakeOutFailure(*answer.error);
        return;
    }
    if (!answer.data.is_null()) {
        try {
            order = TakeOutOrderDetailModel::fromJson(answer.data);
        } catch (const std::exception& error) {
            ToastMan::showErrorMessage(error);
            return;
        }
        if (order->status == TakeOutStatus::awaitingAcceptance) queryTakeOutSetting();
        std::vector<TakeOutCommodityVOS> grouped =
            TakeOutOrderCommonHandler::filterOrderGoodsList(&*order).value_or(std::vector<TakeOutCommodityVOS>{});
        if (!grouped.empty()) lines = std::move(grouped);
    }
    changed.refresh();
}

TakeOutOrderActions TakeOutOrderDetailsController::actions() const
{
    TakeOutOrderActions actions;
    if (!order) return actions;
    actions.refundInCash = order->refundFail.value_or(false);
    actions.refund = TakeOutStatuses::refundable(order->status) || actions.refundInCash;
    actions.refuse = TakeOutStatuses::accepting(order->status);
    actions.print = TakeOutStatuses::printable(order->status);
    actions.accept = TakeOutStatuses::accepting(order->status);
    actions.pickUp = TakeOutStatuses::pickUp(order->status);
    return actions;
}

void TakeOutOrderDetailsController::queryTakeOutSetting()
{
    m_loading.showLoading();
    QCoro::connect(TakeOutSettingQueryHandler::doQueryAsync(), this,
                   [this](const std::optional<TakeOutSettingModel>& settings) {
                       m_loading.hideLoading();
                       // The order may have been loaded again meanwhile.
                       if (!order || order->status != TakeOutStatus::awaitingAcceptance) return;
                       const TakeOutCountDownStart start = countDownStart(settings, order->createTime);
                       if (start.kind == TakeOutCountDownStart::Kind::timedOut) setupOrderTimeOut();
                       if (start.kind == TakeOutCountDownStart::Kind::running) setupTimer(start.remainingMs);
                   });
}

void TakeOutOrderDetailsController::setupTimer(int64_t remainingMs)
{
    surplusTimeSeconds = remainingMs / 1000;
    m_countDown = Clock::instance().singleShot(kTickMs, this, [this] { tick(); });
}

void TakeOutOrderDetailsController::tick()
{
    --surplusTimeSeconds;
    acceptCaption.set(TakeOutOrderCommonHandler::getOrderTimerStr(detailsAcceptLabel(), surplusTimeSeconds * 1000));
    if (surplusTimeSeconds <= 0) {
        m_countDown.reset();
        setupOrderTimeOut();
        return;
    }
    m_countDown = Clock::instance().singleShot(kTickMs, this, [this] { tick(); });
}

void TakeOutOrderDetailsController::setupOrderTimeOut()
{
    if (order) order->isOrderTimeOut = true;
    acceptCaption.set(TakeOutOrderCommonHandler::getOrderTimerStr(detailsAcceptLabel(), 0));
    changed.refresh();
}

void TakeOutOrderDetailsController::cancelCountDown()
{
    m_countDown.reset();
}

bool TakeOutOrderDetailsController::isCountingDown() const
{
    return m_countDown != nullptr && m_countDown->isActive();
}

bool TakeOutOrderDetailsController::isOrderTimedOut() const
{
    return order && order->isOrderTimeOut.value_or(false);
}

void TakeOutOrderDetailsController::act(QCoro::Task<HttpAnswer> request, std::function<void()> then)
{
    QCoro::connect(std::move(request), this, [this, then = std::move(then)](const HttpAnswer& answer) {
        m_acting = false;
        m_loading.hideLoading();
        if (answer.error) {
            toastTakeOutFailure(*answer.error);
            return;
        }
        then();
    });
}

void TakeOutOrderDetailsController::actAfterConfirm(Confirmation confirm,
                                                    std::function<QCoro::Task<HttpAnswer>()> request,
                                                    std::function<void()> then)
{
    m_acting = true;
    if (!confirm) {
        act(request(), std::move(then));
        return;
    }
    QCoro::connect(confirm(), this, [this, request = std::move(request), then = std::move(then)](bool confirmed) {
        if (!confirmed) {
            m_acting = false;
            return;
        }
        act(request(), then);
    });
}

void TakeOutOrderDetailsController::receiptOrder()
{
    if (m_acting || !order) return;
    if (isOrderTimedOut()) {
        ToastMan::show(trKey(QStringLiteral("str_gddycs")));
        return;
    }
    m_acting = true;
    const QString number = QString::fromStdString(order->orderNo.value_or(std::string()));
    act(answerOf(TakeOutService::acceptOrRefuse(number, TakeOutService::Decision::accept)), [this] {
        cancelCountDown();
        // The tickets come from the order as it was loaded; the new load answers later.
        TakeOutOrderDetailModel accepted = *order;
        queryOrderDetail();
        TakeOutEventHandler::refreshOrderList();
        TakeOutOrderPrintHandler(std::move(accepted)).print();
    });
}

void TakeOutOrderDetailsController::refuseOrder(Confirmation confirm)
{
    if (m_acting || !order) return;
    if (isOrderTimedOut()) {
        ToastMan::show(trKey(QStringLiteral("str_gddycs")));
        return;
    }
    const QString number = QString::fromStdString(order->orderNo.value_or(std::string()));
    actAfterConfirm(
        std::move(confirm),
        [number] { return answerOf(TakeOutService::acceptOrRefuse(number, TakeOutService::Decision::refuse)); },
        [this] {
            cancelCountDown();
            queryOrderDetail();
            TakeOutEventHandler::refreshOrderList();
        });
}

void TakeOutOrderDetailsController::confirmDelivery(Confirmation confirm)
{
    if (m_acting || !order) return;
    const QString number = QString::fromStdString(order->orderNo.value_or(std::string()));
    actAfterConfirm(
        std::move(confirm), [number] { return answerOf(TakeOutService::confirmPickUp(number)); },
        [this] {
            queryOrderDetail();
            TakeOutEventHandler::refreshOrderList();
        });
}

void TakeOutOrderDetailsController::refundCompleted()
{
    queryOrderDetail();
    TakeOutEventHandler::refreshOrderList();
}
