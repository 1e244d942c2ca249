// The take-out poll's comparison: one tick's 100 orders awaiting acceptance
// compared with a box that holds 5,000 order numbers of the day (every one of
// the 100 already known, as on most ticks), beside the 100 look-ups in the box
// alone. In µs a tick (median of the rounds). The box lives in a temporary
// home folder.
// Figures count only in an optimised build:
//   scripts/configure build && cmake --build build --target take_out_poll_bench && build/bench/take_out_poll_bench
#include "common/global.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/service/take_out_order_marks.h"
#include "routes/common/service/take_out_wait_receipt_order_service.h"
#include "routes/takeout/worker/take_out_new_order_pull_worker.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kMarks = 5000;
constexpr int kAwaiting = 100;
constexpr int kRounds = 41;

template <class Pass>
double microsecondsPerTick(Pass&& pass)
{
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        rounds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
    return rounds[kRounds / 2];
}

QString markNumber(int i)
{
    return QStringLiteral("TO20261215%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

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
    std::printf("take-out poll, %d awaiting orders against %d marks of the day (us a tick)\n", kAwaiting, kMarks);
    std::printf("  %-40s %9.1f\n", "comparison of one tick", tick);
    std::printf("  %-40s %9.1f\n", "100 look-ups in the box alone", lookUps);
    DataBaseManager::getInstance().resetForTesting();
    return 0;
}
