#pragma once
// One line of the stock cart in the stock-in page's cart pane: name,
// specification and quantity; the unit cost (struck through in grey when the
// pricing rules changed the line's sell price) and the line's cost; the
// remark and the add-ons when it has them; a right arrow. Lines of the stock
// cart are not edited one by one: a tap does nothing.

#include <QString>
#include <QWidget>

#include "models/goods_model.h"

class StockCartGoodsItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StockCartGoodsItemWidget(GoodsBean line, QWidget* parent = nullptr);

    const GoodsBean& line() const { return m_line; }

    // The texts as shown.
    static QString titleText(const GoodsBean& line);     // "name  spec"
    static QString quantityText(const GoodsBean& line);  // "x1.25": at most 3 decimals
    static QString costText(const GoodsBean& line);      // "¥8.00"
    static QString amountText(const GoodsBean& line);    // "¥10.00": cost x quantity
    // The unit cost is struck through: the sell price differs from the list price.
    static bool costStruck(const GoodsBean& line);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GoodsBean m_line;
};
