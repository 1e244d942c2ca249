#pragma once
// The spinning twelve-tick indicator; the head steps clockwise twelve times a
// second while it is shown. LoadingIndicator gives it in the size of the
// refreshing lists.
#include <QColor>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

class CustomActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    // The radius in logical pixels, already scaled.
    explicit CustomActivityIndicator(double radius, QWidget* parent = nullptr);
    ~CustomActivityIndicator() override;

    static constexpr int tickAlphas[12] = {47, 47, 47, 47, 47, 47, 47, 72, 97, 97, 122, 147};

    double radius() const { return m_radius; }
    // The fundamental tick (standing straight up from the centre).
    QRectF tickRect() const;
    // Alpha of the tick at position i (0 = straight up, clockwise) for an
    // animation value in 0..1.
    static int alphaOf(int i, double animationValue);
    QColor tickColor() const;
    double animationValue() const { return m_value; }
    void setAnimationValue(double value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_radius;
    double m_value = 0;
    QVariantAnimation* m_animation;
};

class LoadingIndicator
{
public:
    // An indicator of radius 9 design units.
    static CustomActivityIndicator* build();
};
