#pragma once
// The label area of the designer: the label scaled to the screen over a grid
// (GridBackgroundPainter), with the printed fields of the design standing on
// it. Only the selected field can be dragged; a drop is clamped into the area.
// Every drawing writes the area's size into the drawn fields (mParentWidth,
// mParentHeight) and their measured size (mWidth, mHeight), from which the
// print layout scales their positions to the label.

#include "routes/setting/label/model/price_label_model.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

class GridBackgroundPainter
{
public:
    // Vertical lines one step apart from the left edge (the first one step in,
    // none beyond the width) over the full height, and horizontal lines likewise
    // from the top: grey at half opacity, 0.5 wide.
    static void paint(QPainter& painter, const QSizeF& size, double step);
};

class LabelCanvasWidget;

// One field on the label area: "{caption}" in its font size, or the barcode picture.
class LabelFieldWidget : public QWidget
{
    Q_OBJECT
public:
    LabelFieldWidget(LabelCanvasWidget* canvas, int64_t itemId, QString caption, bool barcode, bool selected,
                     int fontPx, QSize size);

    int64_t itemId() const { return m_itemId; }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LabelCanvasWidget* m_canvas;
    int64_t m_itemId;
    QString m_caption;
    bool m_barcode;
    bool m_selected;
    int m_fontPx;
    QPoint m_grab;  // where the field was taken, in its own coordinates
    QPoint m_pressGlobal;
    QPoint m_homePos;
    bool m_pressed = false;
    bool m_dragging = false;
};

class LabelCanvasWidget : public QWidget
{
    Q_OBJECT
public:
    // The area's size in logical pixels for a label of that many millimetres:
    // 750 design units along its longer side.
    static QSize areaSizeFor(int64_t widthMm, int64_t heightMm);

    LabelCanvasWidget(PriceLabelModel* design, const int64_t* selectedField, QSize areaSize,
                      std::function<void(int64_t)> onSelect, std::function<void()> onClearSelection,
                      QWidget* parent = nullptr);

    // Draws the fields anew from the design (the label area alone).
    void refresh();
    // A field dropped with its top-left corner at `topLeft` (area coordinates).
    void dropField(int64_t itemId, QPoint topLeft);
    // The shown box of a field: its text's measure, or the barcode picture's.
    QSize fieldBoxSize(const SubLabelItem& item) const;
    LabelFieldWidget* fieldWidget(int64_t itemId) const;

    void fieldTapped(int64_t itemId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PriceLabelModel* m_design;
    const int64_t* m_selected;
    std::function<void(int64_t)> m_onSelect;
    std::function<void()> m_onClear;
};
