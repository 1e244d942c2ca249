/*
 * Loads the figures of the running shift and carries out the hand-over that ends it. Figures
 * parsed by queryHandOverInfo wait in handOverInfo until handOver prints them, so the ticket shows
 * the latest load and not a fresh count. handOverRefusal is a separate question: handOver does not
 * ask it, so the caller must do so first.
 */
#include "routes/user/controller/work_bench_controller.h"

#include <qcoro/qcorotask.h>

#include <exception>

#include "common/global.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_answer.h"
#include "routes/cashier/retail/retail_till.h"
#include "routes/setting/management/controller/stock_cart_for_retail_controller.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/user/service/common_logout_and_unbind_service.h"
#include "routes/user/service/hand_over_service.h"
#include "routes/user/service/hand_over_figures.h"
#include "utils/log_util.h"

void WorkBenchController::queryHandOverInfo(CommonLoadingProxy loading)
{
    loading.showLoading();
    QCoro::connect(answerOf(HandOverService::queryHandOverInfo()), this, [this, loading](const HttpAnswer& answer) {
        // Hidden before the answer is looked at, so that none of the early returns leaves the
        // overlay up.
        loading.hideLoading();
        if (answer.error) {
            ToastMan::show(answer.error->message);
            return;
        }
        // A shift the back end does not know has no figures yet.
        if (answer.data.is_null()) return;
        try {
            handOverInfo.set(HandOverInfoModel::fromJson(answer.data));
        } catch (const std::exception& error) {
            ToastMan::showErrorMessage(error);
        }
    });
}

std::optional<QString> WorkBenchController::handOverRefusal()
{
    // The retail cart is asked first, so its message wins when both carts hold goods.
    if (RetailTill::cartHoldsGoods()) return trKey(QStringLiteral("str_czwjsddbnjjb"));
    // Goods not yet stocked in would be lost with the session.
    const auto* stockCart = Di::find<StockCartForRetailController>();
    // A controller that is not registered counts as nothing waiting to be stocked in.
    if (stockCart && !stockCart->isEmpty()) return trKey(QStringLiteral("str_czwrkspbnjjb"));
    return std::nullopt;
}

void WorkBenchController::handOver(CommonLoadingProxy loading)
{
    if (m_handingOver) return;
    m_handingOver = true;
    MLog::d(QStringLiteral("交接班 开始"));
    QCoro::connect(CommonLogoutAndUnbindService::closeShiftAndLogout(loading), this, [this](bool loggedOut) {
        // Lifted for either outcome; left set after a failure, it would make each later tap return
        // at the guard above.
        m_handingOver = false;
        if (!loggedOut) return;
        // The ticket takes the shop's and cashier's names before the session ends.
        printHandOverTicket();
        CommonLogoutAndUnbindService::endSession();
    });
}

void WorkBenchController::printHandOverTicket() const
{
    const std::optional<HandOverInfoModel> figures = handOverInfo.peek();
    // Missing figures skip only the ticket; handOver still ends the session afterwards.
    if (!figures) {
        MLog::d(QStringLiteral("交接班 无交班数据，不打印交接班小票"));
        return;
    }
    HanOverTicketPrinterService(
        HandOverFigures::ticketParam(*figures, Global::getShopName(), Global::getUserName(), Clock::instance().nowMs()))
        .print();
}
