#pragma once
// The take-out poll: every 30 seconds, while the shop has take-out opened and
// this station receives take-out orders, the first 100 orders awaiting
// acceptance are compared with the order numbers already acted on; each new
// one is recorded, the order list reloads, and the order is announced (and,
// when the back end accepted it by itself, its tickets are printed). A tick
// costs a look-up per order and, when new orders came, one pass over each
// box of marks with one clock reading.
//
// An automatically accepted order whose details could not be fetched is asked
// for again at the following ticks until its tickets went to the printers, so
// that an order the back end accepted is never left unannounced and unprinted.
// Details that arrive when the order no longer needs the kitchen (refused,
// timed out, refunded) end the asking without a voice or a ticket.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "models/cashier_model.h"
#include "models/take_out_model.h"

class ClockTimer;
class GlobalController;

// What the poll's running work shares; it outlives the worker, so answers that
// arrive after it was released are still handled.
struct TakeOutPollState
{
    // An automatically accepted order whose tickets have not gone out yet.
    struct Unprinted
    {
        int64_t shopId = 0;
        QString orderNo;
        int64_t sinceMs = 0;  // when it was first asked for
        bool asking = false;  // a details request is on its way
        bool told = false;    // the cashier saw a failure toast for it
    };

    // The current shop's marked numbers, kept between ticks so that a tick
    // looks each order up in them instead of going through the box; read from
    // the box again when the shop or the box changed under them.
    struct KeptMarks
    {
        std::optional<int64_t> shopId;
        const void* box = nullptr;
        int boxLength = -1;
        QSet<QString> numbers;
    };

    std::optional<TakeOutSettingModel> settings;  // of the latest tick
    std::map<std::pair<int64_t, QString>, Unprinted> unprinted;
    KeptMarks marks;
};

// The handling of new orders, apart from the timer.
class TakeOutNewOrderWorker : public QObject
{
    Q_OBJECT
public:
    explicit TakeOutNewOrderWorker(QObject* parent = nullptr);

    // The station's preference; false when absent.
    static bool enableReceiveTakeOutOrderMessage();
    // One new order: the two boxes, the list refresh, the voice or the details.
    void newOrder(const TakeOutOrderMessageModel& message);
    // Details of an automatically accepted order, then its voice and tickets.
    void queryOrderInfo(const QString& orderNo);
    static void printTakeOutOrderTicket(TakeOutOrderDetailModel order);

    // The orders still waiting for their details, of every shop.
    std::vector<TakeOutPollState::Unprinted> unprintedOrders() const;

protected:
    // Asks once more for the details of the current shop's unprinted orders.
    void askUnprintedAgain();

    std::shared_ptr<TakeOutPollState> m_state = std::make_shared<TakeOutPollState>();
};

class TakeOutNewOrderPullWorker : public TakeOutNewOrderWorker
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{30'000};

    explicit TakeOutNewOrderPullWorker(QObject* parent = nullptr);
    ~TakeOutNewOrderPullWorker() override;

    // Finds GlobalController and starts the ticks; the first comes one interval later.
    void initWorker();
    // Stops the ticks; work already running goes on.
    void release();
    // One tick.
    QCoro::Task<> executeTask();
    // The list request of a tick with the settings of that tick.
    void queryNewWaitReceiveOrders();
    // The comparison with the box, in one go.
    void findNewOrder(const std::vector<TakeOutOrderModel>& orders);

    // The settings of the latest tick that got them.
    std::optional<TakeOutSettingModel> settings() const { return m_state->settings; }
    bool isRunning() const { return m_timer != nullptr; }

    // Ticks of every worker made afterwards come this often (tests shorten it).
    static void setInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds interval();

private:
    void scheduleNextTick();

    QPointer<GlobalController> m_global;
    bool m_foundGlobal = false;
    std::unique_ptr<ClockTimer> m_timer;
};
