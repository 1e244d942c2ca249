#include "routes/cashier/common/service/weighed_goods_label.h"

#include "models/amount.h"
#include "utils/arithmetic_computor.h"

namespace {

// Digits [from, to) of the label as an integer (the caller checked the length).
long long labelDigits(const QString& scanned, qsizetype from, qsizetype to)
{
    return scanned.mid(from, to - from).toLongLong();
}

} // namespace

void WeighedGoodsLabel::read(GoodsBean& goods, const QString& scanned)
{
    goods.fromScanCodeAdd = true;
    if (goods.type != 2) return;
    if (goods.attribute == 4) {
        goods.number = 1.0;
        return;
    }
    // Characters 7 to 12 hold the weight in grams; a shorter code holds none,
    // and the cart's weight dialog asks for it as for a weight of 0.
    if (scanned.size() < 12) {
        goods.number = 0.0;
        return;
    }
    const double weight = ArithmeticComputor::divide(labelDigits(scanned, 7, 12), 1000.0);
    goods.number = weight;
    if (scanned.size() != 18) return;

    const double labelPrice = ArithmeticComputor::divide(labelDigits(scanned, 12, 17), 100.0);
    const double sellPrice = goods.sellPrice.value_or(0.0);
    if (scanned.startsWith(QLatin1String("23"))) {
        goods.originalSellPrice = sellPrice;
        goods.isPriceEdit = Amount::fromReal(labelPrice) != Amount::fromReal(sellPrice);
        goods.sellPrice = labelPrice;
    } else if (scanned.startsWith(QLatin1String("24")) && weight != 0.0) {
        const double expected = ArithmeticComputor::multiply(sellPrice, weight, 2);
        if (Amount::fromReal(labelPrice) != Amount::fromReal(expected)) {
            goods.originalSellPrice = sellPrice;
            goods.sellPrice = ArithmeticComputor::divideDecimal(labelPrice, weight);
            goods.isPriceEdit = true;
        }
    }
}

