#pragma once
// The small red dot that marks news on a tab or a menu row. It lets taps
// through to what lies below it; its owner sets its size.
#include <QWidget>

class RedDotWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kColor = 0xFFFF5B3C;

    explicit RedDotWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
