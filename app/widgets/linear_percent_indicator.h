#pragma once
// The horizontal progress bar: white progress over 0xFFE0E0E0, in logical
// pixels already scaled by its user. A percent outside 0..1 cannot be made.
#include <QWidget>

#include <stdexcept>

class LinearPercentIndicator : public QWidget
{
    Q_OBJECT
public:
    LinearPercentIndicator(double radius, double lineHeight, double percent, double width, QWidget* parent = nullptr);

    double percent() const { return m_percent; }
    // Jumps to a new percent without animation (checked as at construction).
    void setPercent(double percent);
    // The progress part, in widget coordinates (empty at 0).
    QRectF progressRect() const;
    QRectF trackRect() const;

    static constexpr int sidePadding = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static double checked(double percent);

    double m_radius;
    double m_lineHeight;
    double m_percent;
};
