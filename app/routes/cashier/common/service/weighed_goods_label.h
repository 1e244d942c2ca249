#pragma once
// The weighed-goods label of a scanned code, read into the goods found for it,
// the same for every cart that takes scanned goods (the retail checkout and
// the table cart): the goods is marked as scanned and, when weighed, takes the
// weight and the label price from the text as scanned (never from the
// rewritten lookup code). A goods whose attribute is 4 takes the quantity 1.
// A code too short to hold the weight, and a weight of 0, leave the quantity
// at 0 so that the cart asks for the weight; a total price cannot be spread
// over a weight of 0 and is then not read. A label price that differs from the
// goods' price marks the goods price-edited (isPriceEdit).

#include <QString>

#include "models/goods_model.h"

namespace WeighedGoodsLabel {

void read(GoodsBean& goods, const QString& scanned);

}  // namespace WeighedGoodsLabel
