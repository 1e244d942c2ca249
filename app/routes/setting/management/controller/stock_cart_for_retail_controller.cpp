#include "routes/setting/management/controller/stock_cart_for_retail_controller.h"

#include <utility>
#include <vector>

#include "enums/goods_codes.h"
#include "enums/stock_in_codes.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/setting/management/service/stock_in_service.h"
#include "utils/log_util.h"
#include "utils/uid_generator.h"

StockCartForRetailController::StockCartForRetailController(QObject* parent) : Controller(parent) {}

// ---- adding ---------------------------------------------------------------------

QCoro::Task<bool> StockCartForRetailController::add(GoodsBean goods)
{
    // The line is the cart's own: nothing the caller does to its record later reaches it.
    GoodsBean copy = GoodsBean::from(goods);
    copy.addMaterialId = UidGenerator::instance().generateUid().toStdString();
    copy.commodityExtraType = GoodsLineKind::main;
    GoodsCommonHandler::initSingleGoodsInfo(copy);
    GoodsCommonHandler::updateCommoditySalePrice(copy);
    GoodsCommonHandler::updateRelationChargingItems(copy);
    // The quantity dialog may outlive the cart: the line goes in only while it is there.
    auto settling =
        continueWhileAlive(this, settleQuantity(copy), [&copy](StockCartForRetailController* self, bool settled) {
            return settled && self->appendLine(std::move(copy));
        });
    co_return co_await std::move(settling);
}

QCoro::Task<bool> StockCartForRetailController::settleQuantity(GoodsBean& copy)
{
    // A weighed goods whose weight is known (a weight code, the scale) goes in as it is.
    if (GoodsTypes::weighed(copy.type) && copy.number.value_or(0) > 0) co_return true;
    if (!quantityAsker) {
        MLog::d("StockCartForRetailController: no quantity dialog set");
        co_return false;
    }
    auto asking = quantityAsker(copy);
    const std::optional<double> quantity = co_await std::move(asking);
    if (!quantity || *quantity == 0.0) co_return false;
    copy.number = Amount::fromReal(*quantity);
    co_return true;
}

bool StockCartForRetailController::appendLine(GoodsBean copy)
{
    // Stamped when the quantity is known: lines stand in the order their adds completed.
    GoodsCommonHandler::updateGoodsOperationTime(copy);
    insertLine(std::move(copy));
    update();
    return true;
}

// ---- notification ---------------------------------------------------------------

void StockCartForRetailController::update()
{
    m_lines.commit();
    version.update([](int& value) { ++value; });
}

void StockCartForRetailController::sort()
{
    sortLines();
}

void StockCartForRetailController::clean()
{
    clearLines();
    update();
}

void StockCartForRetailController::showLoading() const
{
    if (loadingProxy) loadingProxy->showLoading();
}

void StockCartForRetailController::hideLoading() const
{
    if (loadingProxy) loadingProxy->hideLoading();
}

// ---- the stock-in -----------------------------------------------------------------

QCoro::Task<bool> StockCartForRetailController::wareHouseGoods()
{
    if (m_submitting) co_return false;
    if (isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxtjsp")));
        co_return false;
    }
    if (!confirmAsker) {
        MLog::d("StockCartForRetailController: no confirmation dialog set");
        co_return false;
    }
    // The dialog shows the figures of the cart as it stands, the total kept for the order.
    (void)getTotalBuyAmount();
    m_submitting = true;
    auto confirming = continueWhileAlive(this, confirmAsker(), &StockCartForRetailController::submit);
    co_return co_await std::move(confirming);
}

QCoro::Task<bool> StockCartForRetailController::submit(std::optional<WareHouseChoice> choice)
{
    // Closed, or cancelled: nothing changes.
    if (!choice || (choice->type != StockInStatus::save && choice->type != StockInStatus::saveAndApprove)) {
        m_submitting = false;
        co_return false;
    }
    // What is sent is what leaves the cart when the back end takes it.
    std::vector<CartLineKey> sent;
    sent.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) sent.push_back(*m_lines.keyAt(i));
    (void)getTotalBuyAmount();
    StockMakeOrderParam order = createStockParam(findSettleGoodsList(), choice->type, choice->remark);
    showLoading();
    auto posting = continueWhileAlive(this, answerOf(StockInService::inBound(std::move(order))),
                                      [sent = std::move(sent)](StockCartForRetailController* self, HttpAnswer answer) {
                                          return self->takeSubmission(sent, std::move(answer.error));
                                      });
    co_return co_await std::move(posting);
}

bool StockCartForRetailController::takeSubmission(const std::vector<CartLineKey>& sent,
                                                  std::optional<HttpError> failure)
{
    m_submitting = false;
    hideLoading();
    if (failure) {
        // Every line stays, to be sent again.
        ToastMan::show(failure->message);
        return false;
    }
    ToastMan::show(trKey(QStringLiteral("str_sptjrkcg")));
    // Lines that came in while the order was out were not in it: they stay.
    if (std::size_t(lineCount()) == sent.size())
        clearLines();
    else
        removeLines(sent);
    update();
    return true;
}
