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
    // What a cart other than the retail one changes of the row.
    struct RowLook
    {
        RowLook() {}  // not an aggregate: named members are set one by one
        // The text of the revealed button; empty: "str_shanchu".
        QString deleteText;
        // A row that cannot be swiped open has no button at all.
        bool canSlide = true;
        // Shown before the name (the row takes it); a tap on it runs onLeadingTap, not the row's tap.
        QWidget* leading = nullptr;
        std::function<void()> onLeadingTap;
    };

    ShopCartGoodsItemWidget(GoodsBean line, std::function<void()> onTap,
                            std::function<void(const GoodsBean& line)> onDelete, SlidableRowGroup* group = nullptr,
                            QWidget* parent = nullptr);
    ShopCartGoodsItemWidget(GoodsBean line, std::function<void()> onTap,
                            std::function<void(const GoodsBean& line)> onDelete, SlidableRowGroup* group, RowLook look,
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
    // As narrow as its content may get: a long name wraps and 13-digit figures take two lines.
    QSize minimumSizeHint() const override;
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
    RowLook m_look;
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
