// The price-label benchmark: the TSPL bytes of 1,000 labels with the default
// design (label values, commands, GBK), beside the GBK conversion of the same
// texts alone, through the same codec.
//   cmake --build build --target price_label_bench && build/bench/price_label_bench
#include "common/price_label_default_template.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "routes/setting/label/model/price_label_model.h"
#include "routes/setting/label/print/label_template.h"
#include "utils/gbk_codec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLabels = 1000;
constexpr int kRounds = 10;

// Goods texts as a shop's catalogue has them: Chinese names of varying length.
std::vector<GoodsParam> catalogue()
{
    const char* names[] = {"可口可乐 330ml", "农夫山泉天然饮用水 550ml", "奥利奥夹心饼干（原味）",
                           "红富士苹果",     "Lay's 薯片 烧烤味",        "蒙牛纯牛奶 250ml×24"};
    const char* specs[] = {"330ml/罐", "550ml/瓶", "116g/袋", "约250g", "70g", "250ml×24"};
    const char* units[] = {"罐", "瓶", "袋", "个", "包", "箱"};
    std::vector<GoodsParam> goods;
    goods.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) {
        GoodsParam g;
        g.shopName = QStringLiteral("泽维克便利店（中山路店）");
        g.goodsName = QString::fromUtf8(names[i % 6]) + QString::number(i);
        g.spec = QString::fromUtf8(specs[i % 6]);
        g.unit = QString::fromUtf8(units[i % 6]);
        g.barcode = QStringLiteral("69%1").arg(10000000000LL + i);
        g.sellPrice = QStringLiteral("%1.%2").arg(i % 97 + 1).arg(i % 100, 2, 10, QLatin1Char('0'));
        g.memberPrice = g.sellPrice;
        g.goodsType = 1;
        goods.push_back(std::move(g));
    }
    return goods;
}

double msPerRound(qint64 ns)
{
    return static_cast<double>(ns) / 1e6 / kRounds;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The language pack's tables, as the program's frame sets them.
    Translations::setKeys(Messages::keys());
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    const PriceLabelModel design = PriceLabelModel::fromJson(PricelLabelDefaultEemplate::deaultModle());
    const std::vector<GoodsParam> goods = catalogue();
    QElapsedTimer clock;

    qint64 tsplBytes = 0;
    clock.start();
    for (int round = 0; round < kRounds; ++round) {
        tsplBytes = 0;
        for (const GoodsParam& g : goods) tsplBytes += LabelTemplate::makeTemplate(LabelParam::make(g, design)).size();
    }
    const qint64 tsplNs = clock.nsecsElapsed();

    // The texts the default design prints, each converted on its own as the commands are.
    qint64 textBytes = 0;
    clock.restart();
    for (int round = 0; round < kRounds; ++round) {
        textBytes = 0;
        for (const GoodsParam& g : goods) {
            for (const auto* text : {&g.shopName, &g.goodsName, &g.unit, &g.spec, &g.barcode, &g.sellPrice})
                textBytes += GbkCodec::encode(text->value_or(QString())).bytes.size();
        }
    }
    const qint64 textNs = clock.nsecsElapsed();

    std::printf("price labels: %d labels with the default design, %d rounds\n", kLabels, kRounds);
    std::printf("  %-40s %9.3f ms  %8lld bytes   baseline %9.3f ms  %8lld bytes   (x%.1f)\n", "TSPL of the labels",
                msPerRound(tsplNs), static_cast<long long>(tsplBytes), msPerRound(textNs),
                static_cast<long long>(textBytes), static_cast<double>(tsplNs) / static_cast<double>(textNs));
    std::printf("  %-40s %9.3f us                   baseline %9.3f us\n", "one label",
                msPerRound(tsplNs) * 1000 / kLabels, msPerRound(textNs) * 1000 / kLabels);
    std::printf("  baseline: GBK conversion of the same texts alone (GbkCodec)\n");
    return 0;
}
