#pragma once
// A design of the printing page's grid: its picture with the round check box at
// the top right, and under it the name, the size, the gap and an edit button.
// The cell is 1.75 times as wide as high in the settings hub's pane. The system's default design, and
// a design saved without picture, show the built-in label picture.

#include "routes/setting/label/model/price_label_model.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class LabelDesignCardWidget : public QWidget
{
    Q_OBJECT
public:
    LabelDesignCardWidget(const PriceLabelModel& design, bool selected, bool defaultPicture,
                          std::function<void()> onTap, std::function<void()> onEdit, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    bool isSelected() const { return m_selected; }
    // "images/icon_default_price_label.png", or the design's picture file.
    QString pictureSource() const { return m_source; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_selected;
    bool m_stretch;
    QString m_source;
    QPixmap m_picture;
    std::function<void()> m_onTap;
};
