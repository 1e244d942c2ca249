#pragma once
// Horizontal dividers: a thin rule centred in a height of design units x
// width factor.
#include <QColor>
#include <QWidget>

#include <optional>

class CommonDividerWidget : public QWidget
{
    Q_OBJECT
public:
    CommonDividerWidget(double height, const QColor& color, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    double occupiedHeight() const { return m_height; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_height;
    QColor m_color;
};

class CommonDivider
{
public:
    static constexpr QRgb defaultColor = 0xFFE0E0E0;
    // 1 design unit high.
    static CommonDividerWidget* of(std::optional<QColor> color = std::nullopt);
    static CommonDividerWidget* ofSize(std::optional<double> designHeight);
};
