#pragma once
// The dark frames of the main tab pages and the half-screen frame of
// slide-in pages.
#include <QColor>
#include <QWidget>

#include <functional>

// Left pane (flex 560) and right pane (flex 1248), each on a white card of radius 8.
class MainPageLeftAndRightContainer : public QWidget
{
    Q_OBJECT
public:
    MainPageLeftAndRightContainer(QWidget* left, QWidget* right, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Cart pane (flex 560), button column (flex 168) and goods pane (flex 1088).
class CashierDividerContainer : public QWidget
{
    Q_OBJECT
public:
    CashierDividerContainer(QWidget* cart, QWidget* buttons, QWidget* goods, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A mask over the left part of the screen and the content on the right; a
// tap on the mask (but not on the 8-unit strip at the right edge) closes it.
class HalfSizeDividerScreen : public QWidget
{
    Q_OBJECT
public:
    HalfSizeDividerScreen(QWidget* content, std::function<void()> onClose,
                          QColor maskColor = QColor::fromRgba(0x88000000), QWidget* parent = nullptr);

    QWidget* leftStrip() const { return m_leftStrip; }
    QWidget* maskArea() const { return m_mask; }
    QWidget* rightStrip() const { return m_rightStrip; }

private:
    QWidget* m_leftStrip;
    QWidget* m_mask;
    QWidget* m_rightStrip;
};
