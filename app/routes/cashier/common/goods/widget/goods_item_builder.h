#pragma once
// The goods tile of every goods grid (catalogue, search, AI recognition and
// stock-in lists). An ordinary tile shows the picture beside the name, the
// specification and the price; a recognised goods (isAiDerection) gets a tall
// tile with its unit price per kilogram and the total at the scale's weight,
// which follows the weight as it changes. The tile keeps its own copy of the goods.

#include <QWidget>

#include <functional>

#include "framework/rx.h"
#include "models/amount.h"
#include "models/goods_model.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"

class CommonTextLabel;

class GoodsItemBuilder : public QWidget
{
    Q_OBJECT
public:
    GoodsItemBuilder(GoodsBean goodsBean, std::function<void()> onItemClick, std::function<void()> onItemLongClick,
                     bool isStockIn = false, QWidget* parent = nullptr);

    const GoodsBean& goods() const { return m_goods; }
    // The price text as shown ("¥12.50").
    QString priceText() const;
    // The AI tile's total at the current weight ("¥3.75"); empty on an ordinary tile.
    QString totalText() const;

    // The least height of an ordinary tile of that width: its picture, or a
    // name of two lines over its size and its price, each line as tall as its
    // fonts draw it (a Chinese font is taller than a Latin one).
    static int leastHeight(int width);
    // The grid of ordinary tiles: at the tiles' aspect, taller where their texts need it.
    static GoodsGridWidget::Layout gridLayout();

private:
    QWidget* buildOrdinary();
    QWidget* buildAi();
    Amount shownPrice() const;
    void showTotal();

    GoodsBean m_goods;
    bool m_isStockIn;
    CommonTextLabel* m_price = nullptr;
    CommonTextLabel* m_total = nullptr;
    RxSubscription m_weightWatch;
};
