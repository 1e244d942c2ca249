#pragma once
// Entries of the two vertical menus: the main window's navigation column
// (TabBarItem, with an optional red dot) and the settlement screen's
// payment-mode column (SettleTabBarItem).
#include <QFont>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class CommonTextLabel;

class TabBarItem : public QWidget
{
    Q_OBJECT
public:
    TabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
               bool visible = true, bool redDot = false, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    bool showsRedDot() const { return m_redDot && m_visible; }
    QWidget* redDot() const { return m_dot; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A press that reaches the entry itself (none of its parts took it) taps it too.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitLabel();

    bool m_selected;
    bool m_visible;
    bool m_redDot;
    std::function<void()> m_onTap;
    QWidget* m_dot = nullptr;
    CommonTextLabel* m_label = nullptr;
    QFont m_labelFont;
};

class SettleTabBarItem : public QWidget
{
    Q_OBJECT
public:
    SettleTabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    // The height it is drawn at where the column has room (100 design units).
    static int designedHeight();
    // The least height that holds its picture and its label at `width`.
    int leastHeight(int width) const;

private:
    bool m_selected;
    CommonTextLabel* m_label = nullptr;
};

// The settlement's payment modes one under the other, at the top of the
// room the column has: each at its designed height where the room holds
// them all, else all a little lower, down to the height the tallest of them
// needs for its picture and label. Past that the column scrolls (dragged, as
// every pane is): it shows as many entries whole as its room holds, an arrow
// above and below them where more lie that way, the chosen mode in sight.
class SettleTabBarColumn : public QScrollArea
{
    Q_OBJECT
public:
    explicit SettleTabBarColumn(QWidget* parent = nullptr);

    // Puts the entry at the foot of the column.
    void addItem(SettleTabBarItem* item);
    QList<SettleTabBarItem*> items() const { return m_items; }
    // The height each entry has now.
    int itemHeight() const { return m_itemHeight; }
    // Whether the entries need more room than the column has.
    bool scrolls() const { return m_scrolls; }
    // The arrows that tell of entries above and below the ones in sight.
    QWidget* moreAbove() const { return m_up; }
    QWidget* moreBelow() const { return m_down; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int leastItemHeight(int width) const;
    void placeItems();
    void showArrows();

    QWidget* m_rows;
    QWidget* m_up;
    QWidget* m_down;
    QList<SettleTabBarItem*> m_items;
    int m_itemHeight = 0;
    bool m_scrolls = false;
};
