#include "routes/cashier/common/service/weighed_goods_label.h"

#include "enums/goods_codes.h"

#include "models/amount.h"

namespace {

// Digits [from, to) of the label as an integer (the caller checked the length).
long long labelDigits(const QString& scanned, qsizetype from, qsizetype to)
{
    return scanned.mid(from, to - from).toLongLong();
}

}  // namespace

void WeighedGoodsLabel::read(GoodsBean& goods, const QString& scanned)
{
    goods.fromScanCodeAdd = true;
    if (!GoodsTypes::weighed(goods.type)) return;
    if (goods.attribute == 4) {
        goods.number = 1;
        return;
    }
    // Characters 7 to 12 hold the weight in grams; a shorter code holds none,
    // and the cart's weight dialog asks for it as for a weight of 0.
    if (scanned.size() < 12) {
        goods.number = 0;
        return;
    }
    const Amount weight = Amount(labelDigits(scanned, 7, 12)).divideKeepingTerminating(1000, 5);
    goods.number = weight;
    if (scanned.size() != 18) return;

    const Amount labelPrice = Amount(labelDigits(scanned, 12, 17)).divideKeepingTerminating(100, 5);
    const Amount sellPrice = goods.sellPrice.value_or(0);
    if (scanned.startsWith(QLatin1String("23"))) {
        goods.originalSellPrice = sellPrice;
        goods.isPriceEdit = labelPrice != sellPrice;
        goods.sellPrice = labelPrice;
    } else if (scanned.startsWith(QLatin1String("24")) && !weight.isZero()) {
        const Amount expected = (sellPrice * weight).rounded(2, Amount::Rounding::HalfAwayFromZero);
        if (labelPrice != expected) {
            goods.originalSellPrice = sellPrice;
            goods.sellPrice = labelPrice.divideKeepingTerminating(weight, 2);
            goods.isPriceEdit = true;
        }
    }
}
