// The take-out poll against the sample back end with a shortened interval:
// when it asks at all, how each order number is acted on once, what the
// shop's receipt type makes of a new order, and how a failed details request
// of an accepted order is made good at the next ticks.
#include "take_out_fixture.h"

#include "framework/clock.h"
#include "framework/overlay_presenter.h"
#include "framework/translations.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/service/take_out_new_order_service.h"
#include "routes/common/service/take_out_order_marks.h"
#include "routes/common/service/take_out_wait_receipt_order_service.h"
#include "routes/takeout/take_out_order_page.h"
#include "support/thread_cpu_timer.h"
#include "utils/date_util.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Adds hand-driven ticks to the base environment. Tests usually call initWorker and then release,
// which stops the timer, so that only the ticks they run themselves take place.
class TakeOutPollTest : public TakeOutTest
{
protected:
    // One tick, to its end.
    void tick(TakeOutNewOrderPullWorker& worker)
    {
        // The task is held in a variable so that the coroutine stays alive until waitFor returns.
        auto task = worker.executeTask();
        QCoro::waitFor(task);
    }
    // Announcements and print jobs run on after a tick; a later tick's answers
    // come after theirs.
    void settle() { flushEvents(); }
    // A row of a table of cases: the back end, the printers and the voice as at the start.
    void startAfresh()
    {
        // Clears the back end, printers and voice, but neither the boxes nor listRefreshes. Rows
        // that bring orders therefore need order numbers of their own, or the second row would
        // find its order already marked.
        sample("/sample/takeout/reset");
        fakeusb_reset();
        // The reset unplugged both devices, so the members must take the new handles; the saved
        // printer configurations stay as they are.
        cashierDevice = plugPrinter(22304, "SN-TILL");
        kitchenDevice = plugPrinter(22305, "SN-KITCHEN");
        speech->record->spoken.clear();
    }
};

TEST_F(TakeOutPollTest, ATickAsksNothingUnlessTakeOutIsOpenedAndTheStationReceivesOrders)
{
    struct Row
    {
        const char* name;
        bool opened;
        std::optional<bool> receiving;  // none: the preference was never set
        int settingsRequests;
        int listRequests;
    };
    // Each of the first three rows closes one gate while the other is open, so neither condition
    // can stand in for the other. An absent preference counts as off.
    const Row rows[] = {
        {"take-out closed", false, true, 0, 0},
        {"preference absent", true, std::nullopt, 0, 0},
        {"preference off", true, false, 0, 0},
        {"both on", true, true, 1, 1},
    };
    for (const Row& row : rows) {
        sample("/sample/takeout/reset");
        // With no orders waiting, the open row measures only the two requests of the tick itself.
        switches({{"waitingOrders", nlohmann::json::array()}});
        global->isTakeOutOpened.set(row.opened);
        SpUtil::putBool(QStringLiteral("enableReceiveTakeOutOrderMessage"), row.receiving);
        TakeOutNewOrderPullWorker worker;
        worker.initWorker();
        worker.release();
        auto task = worker.executeTask();
        // A gated tick ends without waiting for anything.
        EXPECT_EQ(task.isReady(), row.settingsRequests == 0) << row.name;
        QCoro::waitFor(task);
        EXPECT_EQ(requestsTo(kTakeOutSettingsPath).size(), static_cast<std::size_t>(row.settingsRequests)) << row.name;
        EXPECT_EQ(requestsTo(kTakeOutListPath).size(), static_cast<std::size_t>(row.listRequests)) << row.name;
    }
}

TEST_F(TakeOutPollTest, SettingsWithoutDataAreAskedTwiceEachTickAndSendNoList)
{
    // The next four settings answers come without data. Two ticks at two attempts each use them
    // up, so the third tick succeeds at its first attempt: 2 + 2 + 1 = 5 requests.
    switches({{"settingsWithoutData", 4}});
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    tick(worker);
    EXPECT_EQ(requestsTo(kTakeOutSettingsPath).size(), 2u);
    EXPECT_TRUE(requestsTo(kTakeOutListPath).empty());
    // An answer without data leaves the worker's settings empty instead of filling them with
    // defaults.
    EXPECT_FALSE(worker.settings().has_value());
    tick(worker);
    EXPECT_EQ(requestsTo(kTakeOutSettingsPath).size(), 4u);
    EXPECT_TRUE(requestsTo(kTakeOutListPath).empty());
    // The settings answer again: the third tick reaches the list.
    tick(worker);
    EXPECT_EQ(requestsTo(kTakeOutSettingsPath).size(), 5u);
    EXPECT_EQ(requestsTo(kTakeOutListPath).size(), 1u);
    ASSERT_TRUE(worker.settings().has_value());
    EXPECT_EQ(worker.settings()->timeOut, 15);
}

TEST_F(TakeOutPollTest, TheFirstTickComesOneIntervalAfterTheStartAndTheNextOnesFollow)
{
    // Set-up shortened the interval; this test is about the real one, and it has to be back before
    // the worker starts its timer.
    TakeOutNewOrderPullWorker::setInterval(TakeOutNewOrderPullWorker::kDefaultInterval);
    switches({{"waitingOrders", nlohmann::json::array()}});
    ManualClock clock;
    // Installed before the worker exists, so that the timer started by initWorker runs on this
    // clock.
    Clock::install(&clock);
    {
        // The inner scope destroys the worker while the manual clock is still installed.
        TakeOutNewOrderPullWorker worker;
        worker.initWorker();
        clock.advance(29'999);
        flushEvents();
        // One millisecond short of the 30 seconds nothing has been asked, so there is no tick
        // right at the start either.
        EXPECT_TRUE(requestsTo(kTakeOutSettingsPath).empty());
        clock.advance(1);
        // Only the timer runs on the manual clock. The HTTP requests take real time and have to be
        // waited for.
        ASSERT_TRUE(waitUntil([] { return requestsTo(kTakeOutListPath).size() == 1; }));
        clock.advance(30'000);
        ASSERT_TRUE(waitUntil([] { return requestsTo(kTakeOutListPath).size() == 2; }));
        EXPECT_EQ(requestsTo(kTakeOutSettingsPath).size(), 2u);
        worker.release();
        // No timer is left on the clock after release, so no further tick can come.
        EXPECT_EQ(clock.pendingCount(), 0);
    }
    // The clock is a local variable, so the installed pointer must be taken back before the test
    // ends.
    Clock::install(nullptr);
}

TEST_F(TakeOutPollTest, TheListAsksTheFirstHundredOrdersAwaitingAcceptanceAndActsOnThoseOnly)
{
    // The sample shop has 120 orders awaiting acceptance.
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    tick(worker);
    const auto lists = requestsTo(kTakeOutListPath);
    ASSERT_EQ(lists.size(), 1u);
    // The back end records query values as text, hence "100" and not 100.
    EXPECT_EQ(lists[0]["query"], (nlohmann::json{{"status", "2"}, {"page", "1"}, {"size", "100"}}));
    // Only the first page is asked for, so 100 of the 120 orders are marked and the remaining 20
    // are left alone.
    EXPECT_EQ(seenOrders().length(), 100);
    EXPECT_EQ(newOrders().length(), 100);
    // Number 100 is the last one on the page and number 101 the first one beyond it.
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("TO20261215000100")), 1);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("TO20261215000101")), 0);
}

TEST_F(TakeOutPollTest, AnOrderNumberIsActedOnOnceWithinOneAnswerAndAcrossTicks)
{
    // D1 stands twice in a single answer, and the same answer is given to every tick.
    switches({{"receipt", 0}, {"waitingOrders", {"D1", "D1", "D2"}}});
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    // Two ticks under way at once, then a third one.
    auto first = worker.executeTask();
    // Started before the first has been waited for, so both ticks are open together and each
    // receives an answer that still lists D1 and D2.
    auto second = worker.executeTask();
    QCoro::waitFor(first);
    QCoro::waitFor(second);
    tick(worker);
    settle();
    // All three ticks do ask for the list; the repeats are stopped by the marks and not by
    // skipping the request.
    EXPECT_EQ(requestsTo(kTakeOutListPath).size(), 3u);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("D1")), 1);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("D2")), 1);
    EXPECT_EQ(marksOf(newOrders(), QStringLiteral("D1")), 1);
    // Three answers with three entries each make nine sightings, yet there is one announcement for
    // D1 and one for D2.
    EXPECT_EQ(spoken().size(), 2);
    EXPECT_EQ(listRefreshes, 1) << "one reload for the tick that brought both";
}

TEST_F(TakeOutPollTest, AHundredNewOrdersInOneTickReloadTheListOnce)
{
    // The sample shop has 120 orders awaiting acceptance, none marked yet.
    switches({{"receipt", 0}});
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    tick(worker);
    settle();
    EXPECT_EQ(newOrders().length(), 100);
    // The voice speaks once for each order, while the reload of the list is shared by the whole
    // tick.
    EXPECT_EQ(spoken().size(), 100);
    EXPECT_EQ(listRefreshes, 1);
    // A tick that brings nothing new reloads nothing.
    tick(worker);
    // Nothing should happen here, so whatever is still pending has to run before the unchanged
    // count means anything.
    settle();
    EXPECT_EQ(listRefreshes, 1);
}

TEST_F(TakeOutPollTest, TheReceiptTypeDecidesBetweenVoiceAloneAndDetailsVoiceAndTickets)
{
    struct Row
    {
        const char* name;
        nlohmann::json receipt;  // null: left out of the settings
        QString voiceKey;        // empty: nothing spoken
        bool printed;
    };
    // A missing receipt type is not treated as 0: the order is marked and the list reloaded, but
    // nothing is spoken or printed.
    const Row rows[] = {
        {"by hand", 0, QStringLiteral("str_nyxdwmddqjsjd"), false},
        {"automatic", 1, QStringLiteral("str_nyzdjlygxdl"), true},
        {"absent", nullptr, QString(), false},
    };
    for (const Row& row : rows) {
        startAfresh();
        // The fresh start does not cover this counter, and each row expects exactly one reload.
        listRefreshes = 0;
        // The row name goes into the order number because the marks of earlier rows are still in
        // the boxes.
        const QString orderNo = QStringLiteral("R-") + QString::fromUtf8(row.name);
        switches({{"receipt", row.receipt}, {"waitingOrders", {orderNo.toStdString()}}});
        TakeOutNewOrderPullWorker worker;
        worker.initWorker();
        worker.release();
        tick(worker);
        if (row.printed) {
            // Print jobs go on after the tick has ended, so the ticket has to be waited for.
            ASSERT_TRUE(waitUntil([&] {
                return bytesTo(kitchenDevice).contains(takeOutGbk(QStringLiteral("牛肉面")));
            })) << row.name;
            const QByteArray till = bytesTo(cashierDevice);
            EXPECT_TRUE(till.contains(takeOutGbk(orderNo))) << row.name;
            EXPECT_TRUE(till.contains(takeOutGbk(QStringLiteral("王芳")))) << row.name;
            // The add-on is printed with its count, as a part of the ticket that carries the main
            // dish.
            EXPECT_TRUE(bytesTo(kitchenDevice).contains(takeOutGbk(QStringLiteral("加蛋x1")))) << row.name;
        }
        settle();
        // Both marks are set whatever the receipt type, so an order is not taken up again even
        // when nothing was announced.
        EXPECT_EQ(marksOf(seenOrders(), orderNo), 1) << row.name;
        EXPECT_EQ(marksOf(newOrders(), orderNo), 1) << row.name;
        EXPECT_EQ(listRefreshes, 1) << row.name;
        // Details are fetched only where they are needed for a ticket; an order accepted by hand
        // costs no such request.
        EXPECT_EQ(requestsTo(kTakeOutDetailsPath).size(), row.printed ? 1u : 0u) << row.name;
        if (row.voiceKey.isEmpty())
            EXPECT_TRUE(spoken().isEmpty()) << row.name;
        else
            EXPECT_EQ(spoken(), QStringList{trKey(row.voiceKey)}) << row.name;
        if (!row.printed) {
            EXPECT_TRUE(bytesTo(cashierDevice).isEmpty()) << row.name;
            EXPECT_TRUE(bytesTo(kitchenDevice).isEmpty()) << row.name;
        }
    }
}

TEST_F(TakeOutPollTest, AnAcceptedOrderWhoseDetailsFailedIsAskedAgainUntilItsTicketsPrintedOnce)
{
    // Only the first details request fails, so the second one, at the next tick, gets the order.
    switches({{"receipt", 1}, {"waitingOrders", {"F1"}}, {"detailsFailures", 1}});
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    tick(worker);
    ASSERT_TRUE(waitUntil([] { return requestsTo(kTakeOutDetailsPath).size() == 1; }));
    // The back end having recorded the request does not mean the worker has dealt with the
    // failure. The order must be back in the unprinted list with no request running before the
    // next tick can take it up.
    ASSERT_TRUE(waitUntil([&] {
        const auto unprinted = worker.unprintedOrders();
        return unprinted.size() == 1 && !unprinted.front().asking;
    }));
    // Voice and tickets both wait for the details, so the failed attempt leaves no trace for the
    // staff.
    EXPECT_TRUE(spoken().isEmpty());
    EXPECT_TRUE(bytesTo(cashierDevice).isEmpty());

    tick(worker);
    // F1 is already marked as seen, so this ticket comes from the worker's list of unprinted
    // orders and not from the order counting as new.
    ASSERT_TRUE(waitUntil([&] { return bytesTo(kitchenDevice).contains(takeOutGbk(QStringLiteral("F1"))); }));
    EXPECT_EQ(spoken(), QStringList{trKey(QStringLiteral("str_nyzdjlygxdl"))});
    EXPECT_TRUE(worker.unprintedOrders().empty());

    tick(worker);
    settle();
    const auto details = requestsTo(kTakeOutDetailsPath);
    // One failed and one good request. The third tick adds none, because the order left the
    // unprinted list once its details had come.
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[1]["query"]["orderNo"], "F1");
    EXPECT_EQ(spoken().size(), 1);
    EXPECT_EQ(bytesTo(cashierDevice).count(takeOutGbk(QStringLiteral("F1"))), 1);
}

TEST_F(TakeOutPollTest, AFailingListOrMissingPrinterLeavesTheNextTickToDoItsWork)
{
    // The list request itself fails here, a step earlier than the details failures of the test
    // before.
    switches({{"receipt", 1}, {"listFails", true}, {"waitingOrders", {"L1"}}});
    // The kitchen printer is gone: its job fails, the poll does not.
    fakeusb_reset();
    // Only the till is plugged in again. The kitchen printer is still configured, so its jobs are
    // attempted without a device.
    cashierDevice = plugPrinter(22304, "SN-TILL");
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    tick(worker);
    // A failed list must not mark anything; otherwise L1 would be taken for a known order at the
    // next tick and never be printed.
    EXPECT_EQ(seenOrders().length(), 0);
    switches({{"listFails", false}});
    tick(worker);
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).contains(takeOutGbk(QStringLiteral("L1"))); }));
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("L1")), 1);
    // L2 arrives after the kitchen job of L1 has had no device, which shows that the poll and the
    // till go on working.
    switches({{"waitingOrders", {"L1", "L2"}}});
    tick(worker);
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).contains(takeOutGbk(QStringLiteral("L2"))); }));
}

TEST_F(TakeOutPollTest, ANewOrderDeletesTheShopsMarksOlderThanADay)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Builds a clock that stands still at a moment ageMs before now. The moment is copied into the
    // inner lambda, so the clock stays valid after this one has returned.
    const auto aged = [&](qint64 ageMs) { return [moment = now.addMSecs(-ageMs)] { return moment; }; };
    // A day is 86'400'000 ms. OLD is saved 24 hours and one minute ago, RECENT 23 hours and 59
    // minutes ago, so they lie on either side of the limit. The clock in use before is kept for
    // restoring.
    auto previous = DateUtil::setClock(aged(86'400'000 + 60'000));
    {
        TakeOutWaitReceiptOrderService seen;
        QCoro::waitFor(seen.saveOrder(QStringLiteral("OLD")));
        // OLD goes into both boxes, as the clean-up is expected to reach both.
        TakeOutNewOrderService fresh;
        QCoro::waitFor(fresh.saveOrder(QStringLiteral("OLD")));
    }
    DateUtil::setClock(aged(86'400'000 - 60'000));
    {
        TakeOutWaitReceiptOrderService seen;
        QCoro::waitFor(seen.saveOrder(QStringLiteral("RECENT")));
    }
    // The tick has to see the present time, or the marks would not appear aged.
    DateUtil::setClock(previous);

    // NEW is needed beside OLD: it is the new order whose arrival sets off the clean-up.
    switches({{"receipt", 0}, {"waitingOrders", {"OLD", "NEW"}}});
    TakeOutNewOrderPullWorker worker;
    worker.initWorker();
    worker.release();
    tick(worker);
    settle();
    // OLD was still marked when the answer came: it is not announced again.
    EXPECT_EQ(spoken().size(), 1);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("OLD")), 0);
    EXPECT_EQ(marksOf(newOrders(), QStringLiteral("OLD")), 0);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("RECENT")), 1);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("NEW")), 1);
    // With its mark gone, an order still awaiting acceptance counts as new.
    tick(worker);
    settle();
    // One more than before, and it is OLD's: NEW is marked by now, while OLD was marked again by
    // this tick.
    EXPECT_EQ(spoken().size(), 2);
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("OLD")), 1);
}

TEST_F(TakeOutPollTest, TheTakeOutTabOwnsAPollThatTicksUntilThePageGoes)
{
    switches({{"receipt", 0}, {"waitingOrders", {"P1"}}});
    // Created without a parent, so the test owns the page and chooses the moment of its deletion.
    auto* page = new TakeOutOrderPage();
    ASSERT_NE(page->newOrderWorker, nullptr);
    EXPECT_TRUE(page->newOrderWorker->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !spoken().isEmpty(); }));
    // Three lists have been asked for and all name P1, so the single announcement checked below is
    // due to its mark and not to a lack of ticks.
    ASSERT_TRUE(waitUntil([] { return requestsTo(kTakeOutListPath).size() >= 3; }));
    flushEvents();
    EXPECT_EQ(spoken(), QStringList{trKey(QStringLiteral("str_nyxdwmddqjsjd"))});
    // A tick under way when the page goes ends without it.
    switches({{"waitingOrders", {"P1", "P2"}}});
    const std::size_t settingsBefore = requestsTo(kTakeOutSettingsPath).size();
    // Waits until another tick has sent its settings request, so the page is deleted close to a
    // tick that may still be waiting for its answers.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kTakeOutSettingsPath).size() > settingsBefore; }));
    delete page;
    flushEvents();
    // The mark belongs to the box and outlives the page. Nothing is expected of P2, because
    // whether its list came in before the deletion is a matter of timing.
    EXPECT_EQ(marksOf(seenOrders(), QStringLiteral("P1")), 1);
}

// The toasts the poll shows, in order.
class TakeOutToastRecorder : public OverlayPresenter
{
public:
    // Installed for exactly the lifetime of the object, so a recorder declared inside a loop
    // starts with no toasts in each row.
    TakeOutToastRecorder() { OverlayPresenter::install(this); }
    ~TakeOutToastRecorder() override { OverlayPresenter::remove(this); }
    void showToast(const QString& text) override { toasts << text; }
    void showLoading() override {}
    void dismiss() override {}
    QStringList toasts;
};

TEST_F(TakeOutPollTest, AnOrderNoLongerToPrepareWhenItsDetailsFinallyArriveIsNeitherAnnouncedNorPrinted)
{
    struct Row
    {
        const char* name;
        int status;    // of the order when its details arrive
        bool printed;  // announced and printed once
    };
    // The status is the one found when the details finally arrive. Orders with 7, 4 or 3 are
    // dropped quietly, while 5 and 10 are still announced and printed, though late.
    const Row rows[] = {
        {"refunded meanwhile", 7, false},   {"refused meanwhile", 4, false},
        {"not accepted in time", 3, false}, {"done", 5, true},
        {"awaiting pick-up", 10, true},
    };
    for (const Row& row : rows) {
        startAfresh();
        TakeOutToastRecorder overlay;
        const std::string orderNo = std::string("S-") + std::to_string(row.status);
        // The details fail at three ticks, then answer with the order's status.
        switches({{"receipt", 1}, {"waitingOrders", {orderNo}}, {"detailsFailures", 3}, {"orderStatus", row.status}});
        TakeOutNewOrderPullWorker worker;
        worker.initWorker();
        worker.release();
        // Each pass waits until its failure has been handled: the request count has reached this
        // pass and the order is again unprinted with no request running. Otherwise the next tick
        // could come too early to ask again.
        for (std::size_t asked = 1; asked <= 3; ++asked) {
            tick(worker);
            ASSERT_TRUE(waitUntil([&] {
                const auto unprinted = worker.unprintedOrders();
                return requestsTo(kTakeOutDetailsPath).size() == asked && unprinted.size() == 1 &&
                       !unprinted.front().asking;
            })) << row.name;
        }
        // Three failures give a single toast, so a lasting fault does not bother the cashier at
        // every tick.
        EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("外卖订单详情查询失败")}) << row.name;

        tick(worker);
        // The order leaves the unprinted list in every row, printed or not; if it stayed, it would
        // be asked for at each later tick.
        ASSERT_TRUE(waitUntil([&] { return worker.unprintedOrders().empty(); })) << row.name;
        if (row.printed) {
            ASSERT_TRUE(waitUntil([&] {
                return bytesTo(kitchenDevice).contains(takeOutGbk(QString::fromStdString(orderNo)));
            })) << row.name;
        }
        // Further ticks ask no more.
        tick(worker);
        settle();
        // Three failed requests and one that succeeded; the extra tick added none.
        EXPECT_EQ(requestsTo(kTakeOutDetailsPath).size(), 4u) << row.name;
        EXPECT_EQ(overlay.toasts.size(), 1) << row.name;
        const QByteArray number = takeOutGbk(QString::fromStdString(orderNo));
        if (row.printed) {
            EXPECT_EQ(spoken(), QStringList{trKey(QStringLiteral("str_nyzdjlygxdl"))}) << row.name;
            EXPECT_EQ(bytesTo(cashierDevice).count(number), 1) << row.name;
        } else {
            EXPECT_TRUE(spoken().isEmpty()) << row.name;
            EXPECT_TRUE(bytesTo(cashierDevice).isEmpty()) << row.name;
            EXPECT_TRUE(bytesTo(kitchenDevice).isEmpty()) << row.name;
        }
    }
}

}  // namespace

namespace {

// One comparison of `added` new orders with a box of `marks` marks of the day,
// in ms of the thread's processor time (which a loaded machine does not
// stretch as it stretches the clock's): the best of three, each from the same box.
double tickMs(int marks, int added)
{
    std::vector<TakeOutOrderModel> orders;
    for (int i = 0; i < added; ++i) {
        TakeOutOrderModel order;
        // Numbers are padded to six digits, so 7 becomes NEW000007. The prefix keeps them apart
        // from the OLD marks, which makes every order new.
        order.orderNo = QStringLiteral("NEW%1").arg(i, 6, 10, QLatin1Char('0')).toStdString();
        orders.push_back(order);
    }
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        auto& seen = DataBaseManager::getInstance().box<TakeOutWaitReceiptOrderEntity>(
            QLatin1String(DataBaseManager::kTakeOutWaitReceiptOrderBox));
        auto& unread = DataBaseManager::getInstance().box<TakeOutNewOrderEntity>(
            QLatin1String(DataBaseManager::kTakeOutNewOrderBox));
        // The call being measured adds marks itself, so both boxes are emptied and filled again
        // for each run.
        seen.removeAllNow(seen.keys());
        unread.removeAllNow(unread.keys());
        // All marks carry the present time, so none is old enough to be deleted and the run
        // measures the comparison.
        const QString savedAt = TakeOutOrderMarks::saveTimeNow();
        // Groups the filling into one transaction instead of one for each mark; the callback
        // reports success by returning true.
        DataBaseManager::getInstance().transaction([&] {
            for (int i = 0; i < marks; ++i) {
                auto mark = std::make_shared<TakeOutWaitReceiptOrderEntity>();
                mark->orderNo = QStringLiteral("OLD%1").arg(i, 6, 10, QLatin1Char('0'));
                mark->shopId = 101;
                mark->saveTime = savedAt;
                seen.addNow(mark);
            }
            return true;
        });
        // Its timer is never started; findNewOrder is called directly, without requests.
        TakeOutNewOrderPullWorker worker;
        // Starts only after the box has been filled, so the preparation does not count.
        const ThreadCpuTimer cpu;
        worker.findNewOrder(orders);
        const double ms = double(cpu.nsecsElapsed()) / 1e6;
        // The first run sets the value to beat, since the initial 0 would win against any measured
        // time.
        if (run == 0 || ms < best) best = ms;
        // Makes sure the timed call did its work. With 250 marks and 50 orders the first box must
        // hold 300 and the second 50.
        EXPECT_EQ(seen.length(), marks + added);
        EXPECT_EQ(unread.length(), added);
    }
    return best;
}

}  // namespace

TEST_F(TakeOutPollTest, ATickGrowsLinearlyWithItsNewOrdersAndTheMarksOfTheDay)
{
    // Ten times the orders against ten times the marks: a tick linear in both
    // takes about ten times as long, one that goes through the marks for each
    // new order a hundred times.
    const double small = tickMs(250, 50);
    const double large = tickMs(2500, 500);
    // The limit of 30 lies well between the tenfold and the hundredfold growth. The floor of 0.5
    // ms keeps a tiny first value from making it too tight: at 0.1 ms the bound would be 3 ms,
    // with the floor it is 15 ms.
    EXPECT_LT(large, 30 * std::max(small, 0.5)) << "small " << small << " ms, large " << large << " ms";
}
