#include "routes/takeout/worker/take_out_new_order_pull_worker.h"

#include "enums/take_out_codes.h"

#include <QSet>

#include <utility>

#include "common/global.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "http/http_answer.h"
#include "models/common_bean.h"
#include "routes/common/database/box.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/service/take_out_new_order_service.h"
#include "routes/common/service/take_out_order_marks.h"
#include "routes/common/service/take_out_wait_receipt_order_service.h"
#include "routes/common/global_controller.h"
#include "routes/takeout/handler/take_out_event_handler.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "routes/takeout/handler/take_out_order_speech_handler.h"
#include "routes/takeout/handler/take_out_setting_query_handler.h"
#include "routes/takeout/service/take_out_service.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

namespace {

constexpr int64_t kReceiptByHand = 0;
constexpr int64_t kReceiptAutomatic = 1;
constexpr int64_t kOrdersPerTick = 100;

// The statuses of an order the kitchen still has to prepare: awaiting
// acceptance, done (accepted) and awaiting pick-up. An order refused, not
// accepted in time or refunded by the time its details arrive gets no ticket.
bool takeOutOrderToPrepare(std::optional<int64_t> status)
{
    return status == TakeOutStatus::awaitingAcceptance || status == TakeOutStatus::done ||
           status == TakeOutStatus::awaitingPickUp;
}

std::chrono::milliseconds& takeOutPollInterval()
{
    static std::chrono::milliseconds interval = TakeOutNewOrderPullWorker::kDefaultInterval;
    return interval;
}

void takeOutPollLog(const QString& text)
{
    MLog::d(QStringLiteral("外卖轮询: ") + text);
}

// Details of an automatically accepted order, then its voice and tickets. A
// failure keeps the order among the unprinted ones, for the next ticks; the
// cashier is told of it once per order, not at every tick.
QCoro::Task<> fetchAcceptedOrder(std::shared_ptr<TakeOutPollState> state, int64_t shopId, QString orderNo)
{
    const auto key = std::make_pair(shopId, orderNo);
    auto found = state->unprinted.find(key);
    if (found == state->unprinted.end()) {
        TakeOutPollState::Unprinted entry;
        entry.shopId = shopId;
        entry.orderNo = orderNo;
        entry.sinceMs = Clock::instance().nowMs();
        found = state->unprinted.emplace(key, std::move(entry)).first;
    }
    if (found->second.asking) co_return;
    found->second.asking = true;

    auto request = answerOf(TakeOutService::queryOrderInfo(orderNo));
    const HttpAnswer answer = co_await request;

    found = state->unprinted.find(key);
    if (found == state->unprinted.end()) co_return;
    if (answer.error) {
        found->second.asking = false;
        if (!found->second.told && !TakeOutService::isUntold(*answer.error)) {
            found->second.told = true;
            ToastMan::show(answer.error->message);
        }
        takeOutPollLog(QStringLiteral("订单详情失败，下次再试: ") + orderNo);
        co_return;
    }
    state->unprinted.erase(found);
    if (answer.data.is_null()) {
        takeOutPollLog(QStringLiteral("订单详情无数据: ") + orderNo);
        co_return;
    }
    TakeOutOrderDetailModel order;
    try {
        order = TakeOutOrderDetailModel::fromJson(answer.data);
    } catch (const std::exception& error) {
        ToastMan::showErrorMessage(error);
        co_return;
    }
    if (!takeOutOrderToPrepare(order.status)) {
        takeOutPollLog(QStringLiteral("订单已不需制作，不播报不打印: ") + orderNo + QStringLiteral(" 状态 ") +
                       (order.status ? QString::number(*order.status) : QStringLiteral("无")));
        co_return;
    }
    TakeOutOrderSpeechHandler::takeOutReceiveOrderSpeech(true);
    TakeOutNewOrderWorker::printTakeOutOrderTicket(std::move(order));
}

// The new orders go into the box of unread orders of the shop, and the read
// and expired marks leave it: one pass over the box, inside the caller's
// transaction.
void writeNewOrderMarks(const std::vector<QString>& orderNos, int64_t shopId, int64_t nowMs, const QString& savedAt)
{
    TakeOutNewOrderService service;
    Box<TakeOutNewOrderEntity>& box = service.newOrderBox;
    QSet<QString> known;
    std::vector<int64_t> dropped;
    const TakeOutOrderMarks::Expiry expiry(nowMs);
    for (const auto& mark : box.values()) {
        if (mark->shopId == shopId && mark->orderNo) known.insert(*mark->orderNo);
        // A number saved again keeps its mark (an opened order is not unread again), and opened ones go.
        if ((mark->shopId == shopId && mark->readStatus == int64_t{1}) ||
            expiry.isExpired(mark->shopId, mark->saveTime, shopId))
            dropped.push_back(*mark->key());
    }
    for (const QString& orderNo : orderNos) {
        if (known.contains(orderNo)) continue;
        known.insert(orderNo);
        auto mark = std::make_shared<TakeOutNewOrderEntity>();
        mark->orderNo = orderNo;
        mark->shopId = shopId;
        mark->saveTime = savedAt;
        mark->readStatus = 0;
        box.addNow(mark);
    }
    box.removeAllNow(dropped);
}

// The same in a transaction of its own.
void recordNewOrders(const std::vector<QString>& orderNos, int64_t shopId, int64_t nowMs)
{
    QString failure;
    try {
        const QString savedAt = TakeOutOrderMarks::saveTimeNow();
        const bool kept = DataBaseManager::getInstance().transaction(
            [&] {
                writeNewOrderMarks(orderNos, shopId, nowMs, savedAt);
                return true;
            },
            &failure);
        if (kept) return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    takeOutPollLog(QStringLiteral("新订单记录失败: ") + failure);
}

// A recorded new order of the shop is announced; an automatically accepted one is printed too.
void announceNewOrder(const std::shared_ptr<TakeOutPollState>& state, int64_t shopId, const QString& orderNo,
                      std::optional<int64_t> receiptType)
{
    if (receiptType == kReceiptByHand) {
        TakeOutOrderSpeechHandler::takeOutReceiveOrderSpeech(false);
    } else if (receiptType == kReceiptAutomatic) {
        fetchAcceptedOrder(state, shopId, orderNo);
    }
}

void handleNewOrder(const std::shared_ptr<TakeOutPollState>& state, const TakeOutOrderMessageModel& message)
{
    if (!message.orderNo || message.orderNo->empty()) return;
    const QString orderNo = QString::fromStdString(*message.orderNo);
    const std::optional<int64_t> shopId = Global::getShopId();
    if (!shopId || message.shopId != shopId) {
        takeOutPollLog(QStringLiteral("不是当前门店的订单: ") + orderNo);
        return;
    }
    recordNewOrders({orderNo}, *shopId, TakeOutOrderMarks::nowMilliseconds());
    TakeOutEventHandler::refreshOrderList();
    announceNewOrder(state, *shopId, orderNo, message.receiptType);
}

// The shop's marked numbers as the tick keeps them, read from the box only
// when the shop or the box changed since the last tick.
QSet<QString>& keptMarks(TakeOutPollState& state, const Box<TakeOutWaitReceiptOrderEntity>& box, int64_t shopId)
{
    TakeOutPollState::KeptMarks& kept = state.marks;
    if (kept.shopId != shopId || kept.box != &box || kept.boxLength != box.length()) {
        kept.numbers.clear();
        for (const auto& mark : box.values())
            if (mark->shopId == shopId && mark->orderNo) kept.numbers.insert(*mark->orderNo);
        kept.shopId = shopId;
        kept.box = &box;
        kept.boxLength = box.length();
    }
    return kept.numbers;
}

void compareWithBox(const std::shared_ptr<TakeOutPollState>& state, const std::vector<TakeOutOrderModel>& orders,
                    std::optional<int64_t> receiptType)
{
    if (orders.empty()) return;
    std::optional<TakeOutWaitReceiptOrderService> service;
    try {
        service.emplace();
    } catch (const std::exception& error) {
        takeOutPollLog(QStringLiteral("记录箱未打开: ") + QString::fromUtf8(error.what()));
        return;
    }
    const std::optional<int64_t> shopId = Global::getShopId();
    if (!shopId) {
        takeOutPollLog(QStringLiteral("没有当前门店"));
        return;
    }
    Box<TakeOutWaitReceiptOrderEntity>& box = service->orderBox;
    QSet<QString>& marked = keptMarks(*state, box, *shopId);
    // No await in this tick: a look-up and its record are one step, so
    // overlapping ticks and a number twice in one answer act on it once.
    std::vector<QString> fresh;
    for (const TakeOutOrderModel& order : orders) {
        if (!order.orderNo) continue;
        const QString orderNo = QString::fromStdString(*order.orderNo);
        if (marked.contains(orderNo)) continue;
        marked.insert(orderNo);
        fresh.push_back(orderNo);
    }
    if (fresh.empty()) return;
    // The tick's marks of both boxes are written as one transaction (one
    // flush to the disk): all of them or, when the store fails, none (the
    // orders are new again at the next tick). The marks older than a day go
    // with them.
    const QString savedAt = TakeOutOrderMarks::saveTimeNow();
    const int64_t nowMs = TakeOutOrderMarks::nowMilliseconds();
    QString failure;
    const bool kept = DataBaseManager::getInstance().transaction(
        [&] {
            for (const QString& orderNo : fresh) {
                auto mark = std::make_shared<TakeOutWaitReceiptOrderEntity>();
                mark->orderNo = orderNo;
                mark->shopId = shopId;
                mark->saveTime = savedAt;
                box.addNow(mark);
            }
            const std::vector<int64_t> expired = TakeOutOrderMarks::expiredKeys(box, *shopId, nowMs);
            for (int64_t key : expired)
                if (const auto mark = box.get(key); mark && mark->shopId == shopId && mark->orderNo)
                    marked.remove(*mark->orderNo);
            box.removeAllNow(expired);
            writeNewOrderMarks(fresh, *shopId, nowMs, savedAt);
            return true;
        },
        &failure);
    if (!kept) {
        takeOutPollLog(QStringLiteral("新订单记录失败: ") + failure);
        state->marks.boxLength = -1;  // read again from the box at the next tick
        return;
    }
    state->marks.boxLength = box.length();
    // One reload of the list shows every new order of the tick.
    TakeOutEventHandler::refreshOrderList();
    for (const QString& orderNo : fresh) announceNewOrder(state, *shopId, orderNo, receiptType);
}

// The first page of orders awaiting acceptance, compared with the box.
QCoro::Task<> pollWaitingOrders(std::shared_ptr<TakeOutPollState> state, std::optional<int64_t> receiptType)
{
    QueryTakeOutOrdersParam param;
    param.status = TakeOutStatus::awaitingAcceptance;
    param.page = 1;
    param.size = kOrdersPerTick;
    auto request = answerOf(TakeOutService::queryOrders(param));
    const HttpAnswer answer = co_await request;
    if (answer.error) {
        if (!TakeOutService::isUntold(*answer.error)) ToastMan::show(answer.error->message);
        takeOutPollLog(QStringLiteral("待接单列表失败"));
        co_return;
    }
    std::vector<TakeOutOrderModel> orders;
    try {
        if (!answer.data.is_null()) orders = PageModel::fromJson(answer.data).items<TakeOutOrderModel>();
    } catch (const std::exception& error) {
        ToastMan::showErrorMessage(error);
        co_return;
    }
    compareWithBox(state, orders, receiptType);
}

}  // namespace

TakeOutNewOrderWorker::TakeOutNewOrderWorker(QObject* parent) : QObject(parent) {}

bool TakeOutNewOrderWorker::enableReceiveTakeOutOrderMessage()
{
    return SpUtil::getBool(QStringLiteral("enableReceiveTakeOutOrderMessage")).value_or(false);
}

void TakeOutNewOrderWorker::newOrder(const TakeOutOrderMessageModel& message)
{
    handleNewOrder(m_state, message);
}

void TakeOutNewOrderWorker::queryOrderInfo(const QString& orderNo)
{
    const std::optional<int64_t> shopId = Global::getShopId();
    if (!shopId) return;
    fetchAcceptedOrder(m_state, *shopId, orderNo);
}

void TakeOutNewOrderWorker::printTakeOutOrderTicket(TakeOutOrderDetailModel order)
{
    TakeOutOrderPrintHandler(std::move(order)).print();
}

std::vector<TakeOutPollState::Unprinted> TakeOutNewOrderWorker::unprintedOrders() const
{
    std::vector<TakeOutPollState::Unprinted> orders;
    for (const auto& entry : m_state->unprinted) orders.push_back(entry.second);
    return orders;
}

void TakeOutNewOrderWorker::askUnprintedAgain()
{
    const std::optional<int64_t> shopId = Global::getShopId();
    if (!shopId) return;
    const int64_t now = Clock::instance().nowMs();
    std::vector<QString> again;
    for (auto it = m_state->unprinted.begin(); it != m_state->unprinted.end();) {
        // An order still unprinted a day later is let go, as its mark is.
        if (!it->second.asking && now - it->second.sinceMs > TakeOutOrderMarks::kAgeLimitMilliseconds) {
            it = m_state->unprinted.erase(it);
            continue;
        }
        if (it->second.shopId == *shopId && !it->second.asking) again.push_back(it->second.orderNo);
        ++it;
    }
    for (const QString& orderNo : again) fetchAcceptedOrder(m_state, *shopId, orderNo);
}

TakeOutNewOrderPullWorker::TakeOutNewOrderPullWorker(QObject* parent) : TakeOutNewOrderWorker(parent) {}

TakeOutNewOrderPullWorker::~TakeOutNewOrderPullWorker() = default;

void TakeOutNewOrderPullWorker::setInterval(std::chrono::milliseconds interval)
{
    takeOutPollInterval() = interval;
}

std::chrono::milliseconds TakeOutNewOrderPullWorker::interval()
{
    return takeOutPollInterval();
}

void TakeOutNewOrderPullWorker::initWorker()
{
    m_global = Di::find<GlobalController>();
    m_foundGlobal = !m_global.isNull();
    scheduleNextTick();
}

void TakeOutNewOrderPullWorker::release()
{
    m_timer.reset();
}

void TakeOutNewOrderPullWorker::scheduleNextTick()
{
    m_timer = Clock::instance().singleShot(static_cast<int>(interval().count()), this, [this] {
        // The next tick is due one interval after this one, whatever this one waits for.
        scheduleNextTick();
        executeTask();
    });
}

QCoro::Task<> TakeOutNewOrderPullWorker::executeTask()
{
    if (!m_foundGlobal || !m_global) {
        takeOutPollLog(QStringLiteral("没有 GlobalController"));
        co_return;
    }
    if (!m_global->isTakeOutOpened.peek()) {
        takeOutPollLog(QStringLiteral("外卖未开通"));
        co_return;
    }
    if (!enableReceiveTakeOutOrderMessage()) {
        takeOutPollLog(QStringLiteral("本机不接收外卖订单"));
        co_return;
    }
    askUnprintedAgain();

    // The worker may go while the settings are on their way; the tick goes on.
    const std::shared_ptr<TakeOutPollState> state = m_state;
    auto first = TakeOutSettingQueryHandler::doQueryAsync();
    std::optional<TakeOutSettingModel> settings = co_await first;
    if (!settings) {
        auto second = TakeOutSettingQueryHandler::doQueryAsync();
        settings = co_await second;
    }
    state->settings = settings;
    if (!settings) {
        takeOutPollLog(QStringLiteral("没有外卖设置"));
        co_return;
    }

    auto list = pollWaitingOrders(state, settings->receipt);
    co_await list;
}

void TakeOutNewOrderPullWorker::queryNewWaitReceiveOrders()
{
    pollWaitingOrders(m_state, m_state->settings ? m_state->settings->receipt : std::nullopt);
}

void TakeOutNewOrderPullWorker::findNewOrder(const std::vector<TakeOutOrderModel>& orders)
{
    compareWithBox(m_state, orders, m_state->settings ? m_state->settings->receipt : std::nullopt);
}
