// The table cart benchmark: one dish added to a table of 300 dishes (the dish
// priced and put in its batch, the table's change, the counts, the totals and
// the customer-display message 901 of all dishes), beside the retail cart's
// add of one line to a cart of 300 lines with its own message, and beside a
// bare baseline: the same sums and the same message text written directly
// from a list of dishes and their kept texts. No back end is asked: both carts
// price on the station. Optimised code (appcore only):
//   cmake --build build --target desk_cart_bench && build/bench/desk_cart_bench
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "models/amount.h"
#include "models/cashier_model.h"
#include "models/json_mapping.h"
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

// The display's text of one dish, written directly.
std::string bareDishText(const GoodsBean& dish)
{
    SettleOrderGoodsInfo goods;
    goods.name = dish.name;
    goods.price = dish.sellPrice->toReal();
    goods.count = dish.number.value_or(1).toReal();
    goods.totalPrice = (*dish.sellPrice * dish.number.value_or(1)).toReal();
    goods.type = dish.type;
    return JsonText::dump(goods.toJson());
}

// The bare baseline of one add: the dish kept with its text, the sums moved by
// its own figures, the message written from the kept texts.
struct BareTable
{
    std::vector<GoodsBean> dishes;
    std::vector<std::string> texts;
    Amount total;
    Amount pieces;
    std::string message;

    void add(GoodsBean dish)
    {
        if (!dish.number) dish.number = 1;
        const Amount dishTotal = *dish.sellPrice * *dish.number;
        total += dishTotal;
        pieces += *dish.number;
        texts.push_back(bareDishText(dish));
        dishes.push_back(std::move(dish));
        write();
    }
    void removeLast()
    {
        total -= *dishes.back().sellPrice * *dishes.back().number;
        pieces -= *dishes.back().number;
        dishes.pop_back();
        texts.pop_back();
    }
    void write()
    {
        ShopCartOrderInfoMessage head;
        head.deskNumber = "A01";
        head.totalAmount = total.toReal();
        head.commodities.emplace();
        std::string text = SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, head).toText();
        const std::string emptyList = "\"commodities\":[]";
        const std::size_t listEnd = text.find(emptyList) + emptyList.size() - 1;
        message.assign(text, 0, listEnd);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i) message += ',';
            message += texts[i];
        }
        message.append(text, listEnd, std::string::npos);
    }
};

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

    BareTable bare;
    for (int64_t id = 1; id <= kDishes; ++id) bare.add(benchDish(id));
    std::vector<qint64> bareAdds;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        bare.add(benchDish(100000 + round));
        bareAdds.push_back(timer.nsecsElapsed());
        bare.removeLast();
    }

    const double bareMs = medianMs(bareAdds);
    const double retailMs = medianMs(retailAdds);
    const double tableMs = medianMs(tableAdds);
    std::printf("one line added to a cart of %d (median of %d; priced, counted, totalled, message 901)\n", kDishes,
                kRounds);
    std::printf("  bare: sums and message text    %8.3f ms   (bare baseline)\n", bareMs);
    std::printf("  retail cart, one line          %8.3f ms   (baseline; %.2f x the bare one)\n", retailMs,
                retailMs / bareMs);
    std::printf(
        "  table cart, one dish           %8.3f ms   (%.2f x the retail one, goal within 2; %.2f x the bare one)\n",
        tableMs, tableMs / retailMs, tableMs / bareMs);
    std::printf("  table: %s dishes, paid %s, %d unsent\n", qPrintable(tables->goodsNumber.toShortestText()),
                qPrintable(tables->getPaidAmount().toMoneyText()), tables->unsentCount);
    return 0;
}
