#pragma once
// One cart line in the retail cart column: name, specification and quantity;
// the discount, the unit price (the list price struck through beside a lower
// or higher price) and the line amount; the add-ons; the tastes and remark; a
// right arrow. A tap runs the tap action; a swipe towards the start reveals
// the red delete button over a fifth of the width, whose tap closes the row
// and runs the delete action with the line. The rows of one cart share a
// SlidableRowGroup: opening one row closes any other.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "models/goods_model.h"

class ShopCartGoodsItemWidget;

class SlidableRowGroup : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void opened(ShopCartGoodsItemWidget* row);
    void closeAll();
    ShopCartGoodsItemWidget* openRow() const { return m_open; }

private:
    QPointer<ShopCartGoodsItemWidget> m_open;
};

class ShopCartGoodsItemWidget : public QWidget
{
    Q_OBJECT
public:
    ShopCartGoodsItemWidget(GoodsBean line, std::function<void()> onTap,
                            std::function<void(const GoodsBean& line)> onDelete, SlidableRowGroup* group = nullptr,
                            QWidget* parent = nullptr);

    const GoodsBean& line() const { return m_line; }

    // The texts of the row as shown (tests and the keyboard selection read them).
    static QString quantityText(const GoodsBean& line);
    static QString discountText(const GoodsBean& line);
    static QString amountText(const GoodsBean& line);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // Marks the row chosen with the arrow keys.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Runs the delete action as the revealed button does.
    void deleteLine();
    void tapRow();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildContent();
    void place();

    GoodsBean m_line;
    std::function<void()> m_onTap;
    std::function<void(const GoodsBean& line)> m_onDelete;
    QPointer<SlidableRowGroup> m_group;
    QWidget* m_content = nullptr;
    QWidget* m_deleteButton = nullptr;
    bool m_open = false;
    bool m_selected = false;
    bool m_pressed = false;
    bool m_dragged = false;
    int m_pressX = 0;
};
