#pragma once
// The price and quantity editors that open over the goods information page:
// a card with a number field (physical keyboard) and the on-screen keypad,
// giving back the accepted number on the keypad's confirm key.

#include <QWidget>

#include <functional>

namespace GoodsInfoEditors {

// The unit price, 5 integer digits and 2 decimals; an empty text is refused.
QWidget* price(double price, double originalPrice, std::function<void(double)> onConfirm);
// The quantity (3 decimals for weighed goods, 2 otherwise), refused at 0.
QWidget* number(double number, bool isWeighed, std::function<void(double)> onConfirm);

}  // namespace GoodsInfoEditors
