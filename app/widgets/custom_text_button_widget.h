#pragma once
// Builder of a raised text button; sizes in design units.
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CustomTextButtonWidget
{
public:
    std::function<void()> onPressed{};
    std::optional<double> width{};  // absent: all the width available
    std::optional<double> height{};
    QColor backgroundColor = QColor::fromRgba(0xFF6C7DFF);
    QString text{};
    int textSize = 24;
    QColor textColor = Qt::white;
    double borderWidth = 0;
    QColor borderColor = Qt::transparent;
    QColor pressedColor = QColor::fromRgba(0xFF4F63FC);
    double radius = 0;

    QWidget* build() const;
};
