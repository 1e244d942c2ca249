// The table cart benchmark: one dish added to a table of 300 dishes (the dish
// priced and put in its batch, the table's change, the counts, the totals and
// the customer-display message 901 of all dishes), beside the retail cart's
// add of one line to a cart of 300 lines with its own message. No back end is
// asked: both carts price on the station. Optimised code (appcore only):
//   cmake --build build --target desk_cart_bench && build/bench/desk_cart_bench
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "models/amount.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/member/member_controller.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kDishes = 300;
constexpr int kRounds = 200;

GoodsBean benchDish(int64_t id)
{
    GoodsBean g;
    g.id = id;
    g.name = "菜品" + std::to_string(id);
    g.sellPrice = Amount(8) + Amount(id % 53) * Amount::fromText(QStringLiteral("0.5"));
    g.buyPrice = 4;
    g.type = 1;
    g.barcode = "69" + std::to_string(100000 + id);
    g.parentId = id % 9;
    g.memberDiscount = 95;
    if (id % 3 == 0) {
        g.activityId = 1 + id % 5;
        g.fold = 85;
    }
    return g;
}

double medianMs(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

// The turn's deferred work (the 901 message) done.
void endTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    Translations::setKeys(Messages::keys());
    MLog::setEnabled(false);
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt("shopId", 101);
    Di::put(new MemberController());

    // The retail cart: 300 different goods, then one more line and it out again.
    auto* retail = Di::put(new ShopCartForRetailController());
    for (int64_t id = 1; id <= kDishes; ++id) QCoro::waitFor(retail->add(benchDish(id)));
    endTurn();
    std::vector<qint64> retailAdds;
    QElapsedTimer timer;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        QCoro::waitFor(retail->add(benchDish(100000 + round)));
        (void)retail->getPaidAmount();
        (void)retail->getGoodsNumber();
        endTurn();
        retailAdds.push_back(timer.nsecsElapsed());
        retail->removeOneByLocalId(retail->goodsLines().front().addMaterialId);
        endTurn();
    }

    // The table: 300 dishes in its unsent batch, then one more dish and it out again.
    auto* tables = Di::put(new DeskCartForRetailController());
    DeskModel desk;
    desk.id = 1101;
    desk.deskName = "A01";
    desk.areaName = "大厅";
    desk.status = 3;
    desk.isRelation = 0;
    tables->setDeskModels({desk});
    for (int64_t id = 1; id <= kDishes; ++id) QCoro::waitFor(tables->add(benchDish(id)));
    endTurn();
    std::vector<qint64> tableAdds;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        QCoro::waitFor(tables->add(benchDish(100000 + round)));
        (void)tables->getTotalAmount();
        (void)tables->getPaidAmount();
        endTurn();
        tableAdds.push_back(timer.nsecsElapsed());
        DeskTableCart* table = tables->currentTable();
        table->dishes().remove(*table->dishes().keyAt(0));
        tables->update();
        endTurn();
    }

    const double retailMs = medianMs(retailAdds);
    const double tableMs = medianMs(tableAdds);
    std::printf("one line added to a cart of %d (median of %d; priced, counted, totalled, message 901)\n", kDishes,
                kRounds);
    std::printf("  retail cart, one line          %8.3f ms   (baseline)\n", retailMs);
    std::printf("  table cart, one dish           %8.3f ms   (%.2f x the baseline)\n", tableMs, tableMs / retailMs);
    std::printf("  table: %s dishes, paid %s, %d unsent\n", qPrintable(tables->goodsNumber.toShortestText()),
                qPrintable(tables->getPaidAmount().toMoneyText()), tables->unsentCount);
    return 0;
}
