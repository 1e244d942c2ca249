// The take-out poll's comparison with a box that holds 5,000 order numbers
// of the day: a tick of 100 orders awaiting acceptance that are all known
// already (most ticks), a tick that brings one new order (marks of both boxes
// written, the expired ones looked for) and a tick of 2,000 new ones (a busy
// evening after the station was off), each beside its baseline, the same look-ups in a hash set
// kept between ticks. In µs a tick (median of the rounds). The box lives in a
// temporary home folder.
// Figures count only in an optimised build:
//   scripts/configure build && cmake --build build --target take_out_poll_bench && build/bench/take_out_poll_bench
#include "common/global.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/service/take_out_order_marks.h"
#include "routes/common/service/take_out_wait_receipt_order_service.h"
#include "routes/takeout/worker/take_out_new_order_pull_worker.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kMarks = 5000;
constexpr int kAwaiting = 100;
constexpr int kNew = 2000;
constexpr int kRounds = 41;
constexpr int kNewRounds = 5;
constexpr int kOneNewRounds = 21;

template <class Pass>
double microsecondsPerTick(Pass&& pass, int count = kRounds, const std::function<void()>& prepare = {})
{
    std::vector<double> rounds;
    for (int round = 0; round < count; ++round) {
        if (prepare) prepare();
        const auto start = std::chrono::steady_clock::now();
        pass();
        rounds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(rounds.begin(), rounds.begin() + count / 2, rounds.end());
    return rounds[count / 2];
}

QString markNumber(int i)
{
    return QStringLiteral("TO20261215%1").arg(i, 6, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
#ifndef NDEBUG
    std::printf("take_out_poll_bench: not an optimised build; the figures do not count\n");
#endif
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt(QStringLiteral("shopId"), 101);
    QCoro::waitFor(DataBaseManager::getInstance().initHive());

    // 5,000 marks of the day, written as one transaction.
    auto& box = DataBaseManager::getInstance().box<TakeOutWaitReceiptOrderEntity>(
        QLatin1String(DataBaseManager::kTakeOutWaitReceiptOrderBox));
    const QString today = TakeOutOrderMarks::saveTimeNow();
    DataBaseManager::getInstance().transaction([&] {
        for (int i = 0; i < kMarks; ++i) {
            auto mark = std::make_shared<TakeOutWaitReceiptOrderEntity>();
            mark->orderNo = markNumber(i);
            mark->shopId = 101;
            mark->saveTime = today;
            box.addNow(mark);
        }
        return true;
    });

    // The newest 100 are the ones still awaiting acceptance: a look-up that
    // finds them goes through the whole box.
    std::vector<TakeOutOrderModel> awaiting;
    std::vector<QString> numbers;
    for (int i = kMarks - kAwaiting; i < kMarks; ++i) {
        TakeOutOrderModel order;
        order.orderNo = markNumber(i).toStdString();
        order.status = 2;
        awaiting.push_back(order);
        numbers.push_back(markNumber(i));
    }

    TakeOutNewOrderPullWorker worker;
    const double tick = microsecondsPerTick([&] { worker.findNewOrder(awaiting); });
    TakeOutWaitReceiptOrderService marks;
    int found = 0;
    const double lookUps = microsecondsPerTick([&] {
        for (const QString& number : numbers) found += marks.contain(number) ? 1 : 0;
    });
    if (found != kAwaiting * kRounds || box.length() != kMarks) {
        std::printf("take_out_poll_bench: the box changed (%d found, %d marks)\n", found, box.length());
        return 1;
    }
    // The same known numbers looked up in a hash set kept between ticks.
    QSet<QString> kept;
    for (int i = 0; i < kMarks; ++i) kept.insert(markNumber(i));
    const double keptLookUps = microsecondsPerTick([&] {
        for (const QString& number : numbers) found += kept.contains(number) ? 1 : 0;
    });

    // One new order among the 100 awaiting: each round starts from the same
    // 5,000 marks, as a running poll keeps them.
    auto& unread =
        DataBaseManager::getInstance().box<TakeOutNewOrderEntity>(QLatin1String(DataBaseManager::kTakeOutNewOrderBox));
    const auto backToTheDay = [&] {
        std::vector<int64_t> added;
        for (int64_t key : box.keys())
            if (const auto mark = box.get(key); mark && mark->orderNo && *mark->orderNo >= markNumber(kMarks))
                added.push_back(key);
        box.removeAllNow(added);
        unread.removeAllNow(unread.keys());
    };
    std::vector<TakeOutOrderModel> withOneNew(awaiting.begin() + 1, awaiting.end());
    withOneNew.insert(withOneNew.begin(), TakeOutOrderModel{});
    withOneNew.front().orderNo = markNumber(kMarks).toStdString();
    withOneNew.front().status = 2;
    std::unique_ptr<TakeOutNewOrderPullWorker> oneWorker;
    const double oneNewTick = microsecondsPerTick([&] { oneWorker->findNewOrder(withOneNew); }, kOneNewRounds,
                                                  [&] {
                                                      backToTheDay();
                                                      oneWorker = std::make_unique<TakeOutNewOrderPullWorker>();
                                                      oneWorker->findNewOrder(awaiting);
                                                  });
    if (box.length() != kMarks + 1 || unread.length() != 1) {
        std::printf("take_out_poll_bench: the new order was not recorded (%d marks, %d unread)\n", box.length(),
                    unread.length());
        return 1;
    }
    QSet<QString> keptOne;
    const QString oneNumber = markNumber(kMarks);
    const double oneNewLookUps = microsecondsPerTick(
        [&] {
            for (const QString& number : numbers) found += keptOne.contains(number) ? 1 : 0;
            if (!keptOne.contains(oneNumber)) keptOne.insert(oneNumber);
        },
        kOneNewRounds, [&] { keptOne = kept; });

    // 2,000 new orders: each round starts from the same 5,000 marks.
    std::vector<TakeOutOrderModel> fresh;
    std::vector<QString> freshNumbers;
    for (int i = kMarks; i < kMarks + kNew; ++i) {
        TakeOutOrderModel order;
        order.orderNo = markNumber(i).toStdString();
        order.status = 2;
        fresh.push_back(order);
        freshNumbers.push_back(markNumber(i));
    }
    std::unique_ptr<TakeOutNewOrderPullWorker> newWorker;
    const double newTick =
        microsecondsPerTick([&] { newWorker->findNewOrder(fresh); }, kNewRounds,
                            [&] {
                                backToTheDay();
                                newWorker = std::make_unique<TakeOutNewOrderPullWorker>();
                                newWorker->findNewOrder(awaiting);  // the marks as a running poll keeps them
                            });
    if (box.length() != kMarks + kNew || unread.length() != kNew) {
        std::printf("take_out_poll_bench: the new orders were not all recorded (%d marks, %d unread)\n", box.length(),
                    unread.length());
        return 1;
    }
    QSet<QString> keptNew;
    const double newLookUps = microsecondsPerTick(
        [&] {
            for (const QString& number : freshNumbers)
                if (!keptNew.contains(number)) keptNew.insert(number);
        },
        kNewRounds, [&] { keptNew = kept; });

    std::printf("take-out poll against %d marks of the day (us a tick)\n", kMarks);
    std::printf("  %-52s %9.1f\n", "tick of 100 known orders", tick);
    std::printf("  %-52s %9.1f\n", "  baseline: 100 look-ups in the box alone", lookUps);
    std::printf("  %-52s %9.1f\n", "  baseline: 100 look-ups in a kept hash set", keptLookUps);
    std::printf("  %-52s %9.1f\n", "tick of 1 new order (marks of both boxes written)", oneNewTick);
    std::printf("  %-52s %9.1f\n", "  baseline: 100 look-ups and 1 insert in a kept hash set", oneNewLookUps);
    std::printf("  %-52s %9.1f\n", "tick of 2,000 new orders (marks of both boxes written)", newTick);
    std::printf("  %-52s %9.1f\n", "  baseline: 2,000 look-ups and inserts in a kept hash set", newLookUps);
    DataBaseManager::getInstance().resetForTesting();
    return 0;
}
