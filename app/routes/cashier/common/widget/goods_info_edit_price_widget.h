#pragma once
// The price editor of a cart line: a discount price and a discount rate in
// percent of the list price that follow each other (typing in one sets the
// other, never echoing back), and the on-screen keypad, which writes into the
// field that has the focus. Confirm (the keypad's key or Enter in a field)
// hands the price to onConfirm; an empty price is refused with a toast, 0 is
// taken.
//
// With a list price of 0 there is no rate: the rate shows 0.00, and a typed
// rate leaves the price as it is.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "framework/rx.h"
#include "common/number_key_board_controller.h"
#include "models/amount.h"

class QVBoxLayout;
class RawKeyboardTextFieldController;

class GoodsInfoEditPriceWidget : public QWidget
{
    Q_OBJECT
public:
    GoodsInfoEditPriceWidget(double price, double listPrice, std::function<void(double)> onConfirm,
                             QWidget* parent = nullptr);

    // price / listPrice x 100 with 2 decimals; "0.00" for a list price of 0.
    static QString rateText(const Amount& price, const Amount& listPrice);
    // listPrice x rate / 100 with 2 decimals.
    static QString priceText(const Amount& rate, const Amount& listPrice);

    RawKeyboardTextFieldController* priceController() const { return m_price; }
    RawKeyboardTextFieldController* rateController() const { return m_rate; }
    // The field with the focus: the price field, else the rate field, else none.
    RawKeyboardTextFieldController* findFocusController() const;
    void confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateRateValue();
    void updatePriceValue();
    void followField(RawKeyboardTextFieldController* field);
    void rebuildKeyBoard();

    Amount m_listPrice;
    std::function<void(double)> m_onConfirm;
    RawKeyboardTextFieldController* m_price;
    RawKeyboardTextFieldController* m_rate;
    NumberKeyBoardController m_keyBoard;
    Rx<int> m_keyBoardVersion{0};
    QPointer<QVBoxLayout> m_keyBoardSlot;
    std::vector<RxSubscription> m_watches;
};
