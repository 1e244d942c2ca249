// The retail cart benchmark: a cart of 500 lines (promotions, member terms,
// add-ons), one more line added and priced (with the customer-display message
// of all lines), and a member log-in and log-out re-pricing all 500, the
// member price and promotion checks answered by a loopback back end.
//   cmake --build build --target cart_bench && build/bench/cart_bench
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "cart_check_answers.h"
#include "support/scripted_server.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

constexpr int kLines = 500;
constexpr int kAddRounds = 50;
constexpr int kMemberRounds = 10;

GoodsBean benchGoods(int64_t id)
{
    GoodsBean g;
    g.id = id;
    g.name = "商品" + std::to_string(id);
    g.sellPrice = Amount(1) + Amount(id % 97) * 0.37_amt;
    g.buyPrice = 0.5_amt;
    g.type = id % 10 == 0 ? 2 : 1;
    g.number = id % 10 == 0 ? 0.735_amt : Amount(id % 4 + 1);
    g.barcode = "69" + std::to_string(100000 + id);
    g.parentId = id % 12;
    if (id % 3 == 0) {
        g.activityId = 1 + id % 5;
        g.fold = 85;
        g.foldUpFold = id % 2 == 0 ? 1 : 0;
    }
    g.discountType = id % 7 == 0 ? 2 : 1;
    g.memberDiscount = 95;
    if (id % 7 == 0) g.memberPrice = 0.9_amt;
    if (id % 25 == 0) {
        GoodsBean extra;
        extra.id = 9000 + id;
        extra.name = "加料";
        extra.sellPrice = 1.5_amt;
        extra.originalSellPrice = 1.5_amt;
        extra.number = 1;
        extra.commodityExtraType = 2;
        g.chargings = std::vector<GoodsBean>{extra};
    }
    return g;
}

// Runs the event loop until the cart has changed since `version`.
void waitForCartChange(const ShopCartForRetailController& cart, int version)
{
    QElapsedTimer limit;
    limit.start();
    while (cart.version.peek() == version && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double msPer(qint64 nanoseconds, int rounds)
{
    return double(nanoseconds) / 1e6 / rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    // The language pack's tables, as the program's frame sets them.
    Translations::setKeys(Messages::keys());
    MLog::setEnabled(false);
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt("shopId", 101);
    SpUtil::putInt("hqId", 9);

    ScriptedServer server;
    answerCartChecks(server);
    HttpManager::instance().init(server.baseUrl());
    HttpManager::instance().setConnectivityCheck([] { return true; });

    auto* member = Di::put(new MemberController());
    auto* cart = Di::put(new ShopCartForRetailController());
    cart->weightAsker = [](GoodsBean) -> QCoro::Task<std::optional<double>> { co_return 0.5; };

    QElapsedTimer timer;
    timer.start();
    for (int64_t id = 1; id <= kLines; ++id) awaitTask(cart->add(benchGoods(id)));
    const qint64 fill = timer.nsecsElapsed();

    // One more line, priced and told (901 with all lines), then taken out again.
    qint64 adding = 0;
    qint64 removing = 0;
    for (int round = 0; round < kAddRounds; ++round) {
        timer.restart();
        awaitTask(cart->add(benchGoods(kLines + 1 + round)));
        adding += timer.nsecsElapsed();
        timer.restart();
        cart->removeOneByLocalId(cart->goodsLines().front().addMaterialId);
        removing += timer.nsecsElapsed();
    }

    // The message is built at the end of the turn: the loop runs it each round.
    timer.restart();
    for (int round = 0; round < kAddRounds; ++round) {
        cart->sendMessage2SubScreen();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const qint64 messages = timer.nsecsElapsed();

    // Member log-in (member price check + promotion check) and log-out
    // (local reset + promotion check), each until the cart has changed.
    qint64 logins = 0;
    qint64 logouts = 0;
    for (int round = 0; round < kMemberRounds; ++round) {
        MemberInfoBean someone;
        someone.id = round + 1;
        someone.emlId = 1;
        int version = cart->version.peek();
        timer.restart();
        member->setMember(someone);
        waitForCartChange(*cart, version);
        logins += timer.nsecsElapsed();

        version = cart->version.peek();
        timer.restart();
        member->logout();
        waitForCartChange(*cart, version);
        logouts += timer.nsecsElapsed();
    }

    // The pure pricing of all lines, without the back end.
    std::vector<GoodsBean> lines = cart->findSettleGoodsList();
    timer.restart();
    for (int round = 0; round < kMemberRounds; ++round)
        for (GoodsBean& line : lines) GoodsCommonHandler::updateCommoditySalePrice(line, round % 2 == 0);
    const qint64 pricing = timer.nsecsElapsed();

    std::printf("retail cart of %d lines (%zu with add-ons in the settle list)\n", kLines,
                cart->findSettleGoodsList().size());
    std::printf("  filling, per line added          %8.3f ms\n", msPer(fill, kLines));
    std::printf("  one more line added and priced   %8.3f ms\n", msPer(adding, kAddRounds));
    std::printf("  one line removed                 %8.3f ms\n", msPer(removing, kAddRounds));
    std::printf("  message 901 built and sent       %8.3f ms\n", msPer(messages, kAddRounds));
    std::printf("  member log-in, all re-priced     %8.3f ms (two loopback requests)\n", msPer(logins, kMemberRounds));
    std::printf("  member log-out, all re-priced    %8.3f ms (one loopback request)\n", msPer(logouts, kMemberRounds));
    std::printf("  pricing rules over all lines     %8.3f ms\n", msPer(pricing, kMemberRounds));
    std::printf("  paid amount %s, pieces %s, requests %zu\n", qPrintable(cart->getPaidAmount().toMoneyText()),
                qPrintable(cart->getGoodsNumber().toFixed(3)), server.requestCount());
    Di::reset();
    return 0;
}
