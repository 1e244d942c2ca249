#pragma once
// Rounded cards. Sizes and radii are design units (width factor).
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

struct CustomCardOptions
{
    std::optional<double> width{};
    std::optional<double> height{};
    double radius = 0;
    QColor color = Qt::white;
    std::function<void()> onTap{};
};

struct CustomSimpleCardOptions
{
    std::optional<double> width{};
    std::optional<double> height{};
    double radius = 0;
    QColor borderColor = Qt::transparent;
    double borderWidth = 0;
};

// A shadowed card in its colour; a tap runs the action with touch feedback.
class CustomCardWidget : public QWidget
{
    Q_OBJECT
public:
    using Options = CustomCardOptions;
    explicit CustomCardWidget(QWidget* child, const Options& options = {}, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    double radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_surface;
    QColor m_color;
    double m_radius;
};

// A white card with a border of the given colour and scaled width.
class CustomSimpleCardWidget : public QWidget
{
    Q_OBJECT
public:
    using Options = CustomSimpleCardOptions;
    explicit CustomSimpleCardWidget(QWidget* child, const Options& options = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_child;
    Options m_options;
};

// Builder of a plain rounded box in a colour (radius 10 when absent).
class CustomCard
{
public:
    std::optional<double> radius{};
    std::optional<double> width{};
    std::optional<double> height{};
    QColor backgroundColor = Qt::white;
    QWidget* child = nullptr;
    QWidget* build() const;
};

// Builder of a white shadowed card with a horizontal margin; no tap.
class CardWrapper
{
public:
    QWidget* child = nullptr;
    double margin = 0;
    QWidget* build() const;
};
