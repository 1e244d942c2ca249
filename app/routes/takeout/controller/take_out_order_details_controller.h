#pragma once
// One take-out order of the details pane: the order as the back end last
// answered it, its lines with their add-ons grouped, the acceptance
// count-down and the cashier's actions on it (accept, refuse, confirm the
// pick-up). Every completed action loads the order again and tells the order
// list to reload.
//
// The count-down runs from the back end's one reading of its own clock
// against the order's creation time, then on a one-second timer of its own;
// it ends with the controller. Each action acts once while its request is
// out: a second tap then does nothing, so an order is never accepted (and
// printed) twice.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

#include "framework/common_loading_proxy.h"
#include "framework/rx.h"
#include "models/take_out_model.h"

class ClockTimer;
struct HttpAnswer;

// Where the acceptance count-down starts.
struct TakeOutCountDownStart
{
    enum class Kind {
        none,      // no count-down: settings, time-out or a readable time missing
        timedOut,  // the time to accept is used up
        running,   // `remainingMs` are left
    };
    Kind kind = Kind::none;
    int64_t remainingMs = 0;

    bool operator==(const TakeOutCountDownStart&) const = default;
};

// The buttons of the details' title bar, by the order's status.
struct TakeOutOrderActions
{
    bool refund = false;
    bool refundInCash = false;  // the refund button ends a failed refund in cash
    bool refuse = false;
    bool print = false;
    bool accept = false;
    bool pickUp = false;

    bool operator==(const TakeOutOrderActions&) const = default;
};

class TakeOutOrderDetailsController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    // The back end's clock may run a little behind the clock that stamped the
    // order: an order "created" up to this long after the back end's reading
    // counts as just created rather than timed out.
    static constexpr int64_t kClockSkewToleranceMs = 60'000;

    // Asks yes or no (the page's confirmation dialog).
    using Confirmation = std::function<QCoro::Task<bool>()>;

    TakeOutOrderDetailsController(QString orderNo, CommonLoadingProxy loading, QObject* parent = nullptr);
    ~TakeOutOrderDetailsController() override;

    // The count-down's start from the settings and the order's creation time.
    static TakeOutCountDownStart countDownStart(const std::optional<TakeOutSettingModel>& settings,
                                                const std::optional<std::string>& createTime);

    // Loads the order (with the overlay); an order awaiting acceptance then
    // sets up its count-down.
    void queryOrderDetail();
    // Asks the settings (with the overlay) and starts the count-down.
    void queryTakeOutSetting();
    void setupTimer(int64_t remainingMs);
    void setupOrderTimeOut();
    void cancelCountDown();
    bool isCountingDown() const;

    // The actions; each refuses an order marked timed out with a toast.
    void receiptOrder();
    void refuseOrder(Confirmation confirm);
    void confirmDelivery(Confirmation confirm);
    // The order was refunded (or its failed refund ended) on the refund page.
    void refundCompleted();
    bool isActing() const { return m_acting; }
    // What the cashier may do with the loaded order; nothing before it is loaded.
    TakeOutOrderActions actions() const;
    bool isOrderTimedOut() const;

    const QString orderNo;
    // None until the first answer with data.
    std::optional<TakeOutOrderDetailModel> order;
    // The main lines, each with its add-on lines in `charging`.
    std::vector<TakeOutCommodityVOS> lines;
    Rx<QString> acceptCaption;
    int64_t surplusTimeSeconds = 0;
    // Tells the page to redraw.
    RxNotifier changed;

private:
    void takeOrder(const HttpAnswer& answer);
    void tick();
    // Sends the accept or refuse request, or the pick-up; `then` runs on success.
    void act(QCoro::Task<HttpAnswer> request, std::function<void()> then);
    void actAfterConfirm(Confirmation confirm, std::function<QCoro::Task<HttpAnswer>()> request,
                         std::function<void()> then);

    CommonLoadingProxy m_loading;
    std::unique_ptr<ClockTimer> m_countDown;
    bool m_acting = false;
};
