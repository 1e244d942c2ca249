// The stock cart benchmark: a stock cart of 500 lines (add-ons on some), one
// more line added (copy, pricing rules, quantity answered at once, sort,
// counters, totals and the summary texts), beside the same add to a retail
// cart of 500 lines, the baseline, and beside a bare baseline: the same sums
// and the same summary texts written directly from a list of lines. Each cart
// takes every goods as a line of its own and grows from 500 lines to 700 as
// the rounds add them. Optimised code (appcore only):
//   cmake --build build --target stock_cart_bench && build/bench/stock_cart_bench
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/member/member_controller.h"
#include "routes/setting/management/controller/stock_cart_for_retail_controller.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "models/amount.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 500;
constexpr int kAddRounds = 200;

GoodsBean stockBenchGoods(int64_t id)
{
    GoodsBean g;
    g.id = id % 300;  // some goods twice
    g.name = "商品" + std::to_string(id);
    g.sellPrice = Amount(1) + Amount(id % 97) * 0.37_amt;
    g.commodityCost = 0.5 + double(id % 89) * 0.21;
    g.type = id % 10 == 0 ? 2 : 1;
    g.number = id % 10 == 0 ? 0.735_amt : Amount(id % 4 + 1);
    g.barcode = "69" + std::to_string(100000 + id);
    g.discountType = 1;
    g.memberDiscount = 95;
    if (id % 25 == 0) {
        GoodsBean extra;
        extra.id = 9000 + id;
        extra.name = "加料";
        extra.sellPrice = 1.5_amt;
        extra.commodityCost = 0.3;
        extra.number = 1;
        extra.commodityExtraType = 2;
        g.chargings = std::vector<GoodsBean>{extra};
    }
    return g;
}

// The same goods with an id of its own: the retail cart merges goods it
// already holds into their line, and its baseline is a line added.
GoodsBean retailBenchGoods(int64_t id)
{
    GoodsBean g = stockBenchGoods(id);
    g.id = id;
    return g;
}

// What the stock-in page draws after a change: the summary's three texts.
QString stockSummary(StockCartForRetailController& cart)
{
    return trArgs(QStringLiteral("str_nzsprknc"),
                  {QString::number(cart.getGoodsType()), QString::number(cart.lineCount())}) +
           cart.getTotalBuyAmount().toMoneyText() + cart.getGoodsNumber().toWeightText();
}

// The bare baseline: the line kept, the counters and totals moved by its own
// figures, the summary texts written.
struct BareStock
{
    std::vector<GoodsBean> lines;
    std::map<int64_t, int> kinds;
    Amount cost;
    Amount quantity;

    static Amount costOf(const GoodsBean& line)
    {
        return GoodsCommonHandler::amountOf(line.commodityCost) * line.number.value_or(0);
    }
    void add(GoodsBean line)
    {
        cost += costOf(line);
        quantity += line.number.value_or(0);
        if (line.chargings)
            for (const GoodsBean& addOn : *line.chargings) {
                cost += costOf(addOn);
                quantity += addOn.number.value_or(0);
            }
        ++kinds[line.id.value_or(0)];
        lines.push_back(std::move(line));
    }
    QString summary() const
    {
        return trArgs(QStringLiteral("str_nzsprknc"), {QString::number(kinds.size()), QString::number(lines.size())}) +
               cost.toMoneyText() + quantity.toWeightText();
    }
};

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
    Translations::setKeys(Messages::keys());
    MLog::setEnabled(false);
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt("shopId", 101);

    Di::put(new MemberController());
    auto* stock = Di::put(new StockCartForRetailController());
    stock->quantityAsker = [](GoodsBean) -> QCoro::Task<std::optional<double>> { co_return 2.0; };
    auto* retail = Di::put(new ShopCartForRetailController());
    retail->weightAsker = [](GoodsBean) -> QCoro::Task<std::optional<double>> { co_return 0.5; };
    for (int64_t id = 1; id <= kLines; ++id) {
        awaitTask(stock->add(stockBenchGoods(id)));
        awaitTask(retail->add(retailBenchGoods(id)));
    }
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    qint64 stockAdding = 0;
    std::size_t summaryLength = 0;
    for (int round = 0; round < kAddRounds; ++round) {
        timer.restart();
        awaitTask(stock->add(stockBenchGoods(kLines + 1 + round)));
        stock->sort();
        summaryLength += std::size_t(stockSummary(*stock).size());
        stockAdding += timer.nsecsElapsed();
    }
    // The baseline: the retail cart's add of a new line (pricing, its display message).
    qint64 retailAdding = 0;
    for (int round = 0; round < kAddRounds; ++round) {
        timer.restart();
        awaitTask(retail->add(retailBenchGoods(kLines + 1 + round)));
        QCoreApplication::processEvents();
        retailAdding += timer.nsecsElapsed();
    }

    BareStock bare;
    for (int64_t id = 1; id <= kLines; ++id) bare.add(stockBenchGoods(id));
    qint64 bareAdding = 0;
    for (int round = 0; round < kAddRounds; ++round) {
        timer.restart();
        bare.add(stockBenchGoods(kLines + 1 + round));
        summaryLength += std::size_t(bare.summary().size());
        bareAdding += timer.nsecsElapsed();
    }

    std::printf(
        "stock cart of %d lines, one more line added (%d rounds, the cart growing to %d; the retail cart to %zu)\n",
        kLines, kAddRounds, stock->lineCount(), retail->goodsLines().size());
    std::printf("  stock: add, sort, counters, totals, summary   %8.4f ms\n", msPer(stockAdding, kAddRounds));
    std::printf("  baseline, retail cart of %d: one line added   %8.4f ms\n", kLines, msPer(retailAdding, kAddRounds));
    std::printf("  bare baseline: sums and summary written       %8.4f ms\n", msPer(bareAdding, kAddRounds));
    std::printf("  kinds %d, quantity %s, cost %s (summary texts %zu characters)\n", stock->getGoodsType(),
                qPrintable(stock->getGoodsNumber().toWeightText()),
                qPrintable(stock->getTotalBuyAmount().toMoneyText()), summaryLength);
    Di::reset();
    return 0;
}
