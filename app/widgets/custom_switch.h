#pragma once
// The on/off switch of the retail and stock-in pages. It never changes its
// own value: a tap reports the opposite of the value shown, and the knob moves
// only when the caller rebuilds it with the new value.
#include <QWidget>

#include <functional>

class QVariantAnimation;

class CustomSwitch : public QWidget
{
    Q_OBJECT
public:
    static constexpr int animationMs = 60;

    CustomSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    ~CustomSwitch() override;

    bool value() const { return m_value; }
    // 0 (knob at the left, off) to 1 (knob at the right, on).
    double knobPosition() const { return m_value ? 1.0 : 0.0; }
    void toggle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
    QVariantAnimation* m_animation;
};
