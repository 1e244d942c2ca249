#pragma once
// The quantity editor of a cart line (the weight in kilograms for weighed
// goods): a number field fed by the keyboard and the on-screen keypad under
// it. Confirm (the keypad's key or Enter) refuses an empty or unreadable text
// and 0 with a toast and otherwise hands the quantity to onConfirm; the page
// that shows the editor hides it then.

#include <QWidget>

#include <functional>

class NumberEntry;

class GoodsInfoEditNumberWidget : public QWidget
{
    Q_OBJECT
public:
    GoodsInfoEditNumberWidget(double number, bool isWeighed, std::function<void(double)> onConfirm,
                              QWidget* parent = nullptr);

    // The first text: 3 decimals for weighed goods; other goods keep their
    // decimals (1.5 pieces stay 1.5, 2 pieces show 2).
    static QString initialText(double number, bool isWeighed);

    NumberEntry* entry() const { return m_entry; }
    void confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    NumberEntry* m_entry;
    std::function<void(double)> m_onConfirm;
};
