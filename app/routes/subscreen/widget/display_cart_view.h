#pragma once
// The customer display's cart: the member strip, in landscape the heading
// row, the goods lines, the total bar and the footer (table, number plate,
// shopping guide). Each cart message is taken as the till's cart column takes
// a change: the lines that are the same as before keep their rows, and only
// the rows of lines added or changed are made, and only while they lie in or
// near the view; the other texts are set where they changed. So a message
// costs about the same for a cart of 1,000 lines as for one of 10.
#include "models/cashier_model.h"
#include "routes/cashier/common/widget/cart_row_list.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommonTextLabel;
class QScrollArea;
class QVBoxLayout;

class DisplayCartView : public QWidget
{
    Q_OBJECT
public:
    // Upright (`vertical`) the lines are cards with the goods picture.
    explicit DisplayCartView(bool vertical, QWidget* parent = nullptr);

    // Shows the cart, which the view keeps (shared, never changed) to make
    // the rows that come into view and to compare the next cart with; none
    // shows the empty cart.
    void showCart(std::shared_ptr<const ShopCartOrderInfoMessage> cart);
    void showCart(const ShopCartOrderInfoMessage& cart);

    CartRowList* rowList() const { return m_list; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void showMember(const std::optional<std::string>& phone, std::optional<double> point);
    // Rows for `lines` in place of those of `old` (the lines shown until now).
    void showLines(const std::vector<SettleOrderGoodsInfo>& old, const std::vector<SettleOrderGoodsInfo>& lines);
    CartRowList::RowId addRow(int index);
    QWidget* makeRow(const SettleOrderGoodsInfo& goods) const;
    QWidget* makeRowOf(CartRowList::RowId row, int index) const;
    static void setText(CommonTextLabel* label, const QString& text);

    const bool m_vertical;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_member;
    bool m_memberShown = false;
    std::optional<std::string> m_memberPhone;
    std::optional<double> m_memberPoint;
    QScrollArea* m_scroll = nullptr;
    CartRowList* m_list = nullptr;
    CommonTextLabel* m_total = nullptr;
    CommonTextLabel* m_deskNumber = nullptr;
    CommonTextLabel* m_cardNumber = nullptr;
    CommonTextLabel* m_waiterName = nullptr;
    // The cart shown, and the row in the list of each of its lines, in order.
    std::shared_ptr<const ShopCartOrderInfoMessage> m_shown;
    std::vector<CartRowList::RowId> m_rows;
    // Room for the next list of rows.
    std::vector<CartRowList::RowId> m_nextRows;
    CartRowList::RowId m_nextRow = 1;
};
