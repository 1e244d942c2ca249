#pragma once
// The price and quantity editors that open over the goods information page:
// a card with a number field (physical keyboard) and the on-screen keypad,
// giving back the accepted number on the keypad's confirm key.

#include <QWidget>

#include <functional>

#include "models/amount.h"

namespace GoodsInfoEditors {

// The unit price, 5 integer digits and 2 decimals; an empty text is refused.
QWidget* price(const Amount& price, const Amount& originalPrice, std::function<void(const Amount&)> onConfirm);
// The quantity (3 decimals for weighed goods, 2 otherwise), refused at 0.
QWidget* number(const Amount& number, bool isWeighed, std::function<void(const Amount&)> onConfirm);

}  // namespace GoodsInfoEditors
