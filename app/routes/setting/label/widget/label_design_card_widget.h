#pragma once
// A design of the printing page's grid: its picture with the round check box at
// the top right, and under it the name, the size, the gap and an edit button.
// The name takes the lines it needs up to two; a longer one shows its end
// after "…", where designs named alike differ ("… Shelf Label A", "… B").
// The cell is 1.75 times as wide as high in the settings hub's pane. The system's default design, and
// a design saved without picture, show the built-in label picture.

#include "routes/setting/label/model/price_label_model.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class CommonTextLabel;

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
    // The lines the name may take.
    static constexpr int kNameLines = 2;
    // The design's name as the card shows it in a line of `width` pixels: whole,
    // or "…" and the longest end of it that fits the lines.
    QString nameShownAt(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_selected;
    bool m_stretch;
    QString m_source;
    QPixmap m_picture;
    QString m_fullName;
    CommonTextLabel* m_name = nullptr;
    std::function<void()> m_onTap;
};
