#pragma once
// Pieces shared by the rounded boxes of the kit: a panel that paints its
// colour and clips its children to rounded corners, the border stroke, and a
// flat background colour for plain rows.
#include <QColor>
#include <QPainter>
#include <QWidget>

class RoundedPanel : public QWidget
{
    Q_OBJECT
public:
    // `swallowTaps`: taps on the panel never reach what lies beneath it.
    RoundedPanel(QColor color, double radius, bool swallowTaps = true, QWidget* parent = nullptr);
    double radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    double m_radius;
    bool m_swallowTaps;
};

// The region of a rounded rectangle, for clipping a widget and its children.
QRegion roundedRegion(const QRect& rect, double radius);

// Strokes a border inside `box`: width 0 draws a hairline of one device pixel.
void paintRoundedBorder(QPainter& painter, const QRectF& box, double radius, const QColor& color, double width);

// Fills the widget's background with a flat colour.
void setFlatBackground(QWidget* widget, const QColor& color);

// A row on a flat background holding `inner`, with a 1-pixel line under it
// (or the given line widget, or none).
QWidget* flatRow(QWidget* inner, const QColor& background, QWidget* lineBelow);
// A 1-pixel line across the width.
QWidget* hairline(const QColor& color);
