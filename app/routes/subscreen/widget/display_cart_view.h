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

    void showCart(const ShopCartOrderInfoMessage& cart);

    CartRowList* rowList() const { return m_list; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    struct ShownLine
    {
        SettleOrderGoodsInfo line;
        CartRowList::RowId row = 0;
    };

    void showMember(const std::optional<std::string>& phone, std::optional<double> point);
    void showLines(const std::vector<SettleOrderGoodsInfo>& lines);
    ShownLine addRow(int index, const SettleOrderGoodsInfo& line);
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
    // The lines shown, in order, each with its row in the list.
    std::vector<ShownLine> m_shown;
    // Room for the next list of lines shown.
    std::vector<ShownLine> m_nextShown;
    CartRowList::RowId m_nextRow = 1;
};
