#pragma once
// A dashed separator: as many dashes as fit at one dash and one gap each,
// spread from edge to edge with equal gaps.
#include <QColor>
#include <QWidget>

class DashLine : public QWidget
{
    Q_OBJECT
public:
    // Logical pixels, as the cart rows pass them.
    DashLine(double dashHeight, QColor color, double dashWidth, QWidget* parent = nullptr);

    // The number of dashes in a width.
    static int dashCount(double width, double dashWidth);
    // The dashes laid out in the current width.
    QList<QRectF> dashes() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_dashHeight;
    QColor m_color;
    double m_dashWidth;
};
