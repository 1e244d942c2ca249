/*
 * Draws the label area and its movable fields, and carries mouse actions back into the design.
 * refresh builds one child widget for each field marked for printing and writes the measured sizes
 * into the design as it goes. A field widget tells a tap from a drag: a tap goes through
 * fieldTapped to the select callback, while a finished drag goes to dropField, which stores the
 * clamped position and refreshes. The design and the selected id are read through pointers owned
 * elsewhere, so a change to either shows after the next refresh.
 */
#include "routes/setting/label/widget/label_canvas_widget.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kFieldBlue(0xFF3C7BFF);
const QColor kFieldGrey(0xFF4A4A4A);
const QColor kAreaBorder(0xFFD8DBE2);
constexpr double kGridStep = 24;
// Distance across plus distance down, in pixels, at which a press becomes a drag: 3 right and 1
// down is enough, 2 and 1 is still a tap.
constexpr int kDragStartPx = 4;

QString fieldText(const SubLabelItem& item)
{
    return QStringLiteral("{") + item.mLabelAttrMark.value_or(QString()) + QStringLiteral("}");
}

// Font size 1 gives 24, 2 gives 34 and 3 gives 44 before SizeAdapter scales it. At least 1, since
// Qt takes no pixel size of 0 or less.
int fieldFontPx(const SubLabelItem& item)
{
    return std::max(1, int(SizeAdapter::textSize(double(item.mFontSize * 10 + 14))));
}

}  // namespace

void GridBackgroundPainter::paint(QPainter& painter, const QSizeF& size, double step)
{
    // A step of 0 or less would keep the loops below from ever ending.
    if (step <= 0) return;
    painter.save();
    QColor grey(Qt::gray);
    grey.setAlphaF(0.5);
    painter.setPen(QPen(grey, 0.5));
    for (double x = step; x <= size.width(); x += step) painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (double y = step; y <= size.height(); y += step) painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    painter.restore();
}

// ---- LabelFieldWidget

LabelFieldWidget::LabelFieldWidget(LabelCanvasWidget* canvas, int64_t itemId, QString caption, bool barcode,
                                   bool selected, int fontPx, QSize size)
    : QWidget(canvas), m_canvas(canvas), m_itemId(itemId), m_caption(std::move(caption)), m_barcode(barcode),
      m_selected(selected), m_fontPx(fontPx)
{
    setObjectName(QStringLiteral("labelField"));
    setAccessibleName(m_caption);
    setFixedSize(size);
}

void LabelFieldWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_barcode) {
        painter.drawPixmap(rect(), AssetImage::pixmap(QStringLiteral("images/icon_barcode.png")));
    } else {
        QFont font = this->font();
        font.setPixelSize(m_fontPx);
        painter.setFont(font);
        painter.setPen(m_selected ? kFieldBlue : kFieldGrey);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("{") + m_caption + QStringLiteral("}"));
    }
    if (m_selected) {
        painter.setPen(QPen(kFieldBlue, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen width, so the whole stroke falls inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

void LabelFieldWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_dragging = false;
    // Taken in the field's own coordinates, so the same point stays under the pointer during the
    // drag.
    m_grab = event->position().toPoint();
    m_pressGlobal = event->globalPosition().toPoint();
    m_homePos = pos();
    event->accept();
}

void LabelFieldWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) return;
    const QPoint global = event->globalPosition().toPoint();
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() < kDragStartPx) return;
    m_dragging = true;
    // Only the selected field moves; dragging another one moves (and selects) nothing.
    if (!m_selected) return;
    raise();
    // With the grab at (5, 3) and the pointer at (105, 63) in the area, the field stands at (100,
    // 60). No clamping here; dropField does that at release.
    move(m_canvas->mapFromGlobal(global) - m_grab);
    event->accept();
}

void LabelFieldWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    event->accept();
    // Dragging an unselected field ends without effect; it must not fall through to the tap below
    // and select it.
    if (m_dragging && !m_selected) {
        m_dragging = false;
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        const QPoint dropped = m_canvas->mapFromGlobal(event->globalPosition().toPoint()) - m_grab;
        // m_dragging is reset before this call and nothing of the widget is used after it, because
        // refresh hides this widget and schedules its deletion.
        m_canvas->dropField(m_itemId, dropped);  // redraws the area: this widget goes
        return;
    }
    m_canvas->fieldTapped(m_itemId);
}

// ---- LabelCanvasWidget

QSize LabelCanvasWidget::areaSizeFor(int64_t widthMm, int64_t heightMm)
{
    const double side = SizeAdapter::width(750);
    if (widthMm <= 0 || heightMm <= 0) return QSize(int(side), int(side));
    const double r = double(widthMm) / double(heightMm);
    if (r > 1) return QSize(int(side), int(side / r));
    return QSize(int(side * r), int(side));
}

// Keeps the pointers to the design and the selected id without copying, so both must outlive the
// widget. The size has to be fixed before refresh, which measures and places the fields by width()
// and height().
LabelCanvasWidget::LabelCanvasWidget(PriceLabelModel* design, const int64_t* selectedField, QSize areaSize,
                                     std::function<void(int64_t)> onSelect, std::function<void()> onClearSelection,
                                     QWidget* parent)
    : QWidget(parent), m_design(design), m_selected(selectedField), m_onSelect(std::move(onSelect)),
      m_onClear(std::move(onClearSelection))
{
    setObjectName(QStringLiteral("labelArea"));
    setFixedSize(areaSize);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    refresh();
}

// A barcode is a quarter of the area wide and grows in height with the font size (48, 56, 64 units
// for 1, 2, 3). Text is rounded up in width so it is not cut, and is at least 40 units high.
QSize LabelCanvasWidget::fieldBoxSize(const SubLabelItem& item) const
{
    const int W = width();
    if (item.mLabelAttrValue.value_or(0) == LabelMark::barcode)
        return QSize(std::max(1, W / 4), std::max(1, int(SizeAdapter::width(double(item.mFontSize * 8 + 40)))));
    TextStyle style;
    style.fontSize = fieldFontPx(item);
    const QSizeF text = boundingTextSize(fieldText(item), style);
    const int fh = std::max(int(text.height()), int(SizeAdapter::width(40)));
    return QSize(std::max(1, int(std::ceil(text.width()))), fh);
}

// Replaces all field widgets and writes the area and field sizes into the design; startX and
// startY stay as stored, even where the field is shown elsewhere.
void LabelCanvasWidget::refresh()
{
    for (LabelFieldWidget* old : findChildren<LabelFieldWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Deleted later rather than at once, because refresh can run from the mouse handler of one
        // of these widgets. Hiding it first takes it off the screen right away.
        old->deleteLater();
    }
    const int W = width();
    const int H = height();
    for (SubLabelItem& item : m_design->labelData) {
        if (!item.isNeedPrint.value_or(false)) continue;
        item.mParentWidth = W;
        item.mParentHeight = H;
        int x = int(item.startX.value_or(0));
        int y = int(item.startY.value_or(0));
        const QSize box = fieldBoxSize(item);
        // Shown inside the area, whatever the stored position says.
        if (x + box.width() > W) x = W - box.width() - 8;
        if (y + box.height() > H) y = H - box.height() - 4;
        const bool barcode = item.mLabelAttrValue.value_or(0) == LabelMark::barcode;
        if (barcode) {
            item.mWidth = W / 4;
            item.mHeight = 30;
        } else {
            TextStyle style;
            style.fontSize = fieldFontPx(item);
            const QSizeF text = boundingTextSize(fieldText(item), style);
            // Cut to whole pixels, while the shown box rounds up: a text 57.3 wide is stored as 57
            // and shown in a box of 58.
            item.mWidth = int64_t(text.width());
            item.mHeight = int64_t(text.height());
        }
        auto* field = new LabelFieldWidget(this, item.id, item.mLabelAttrMark.value_or(QString()), barcode,
                                           item.id == *m_selected, fieldFontPx(item), box);
        field->move(x, y);
        // A child created after its parent is on screen stays invisible until shown.
        field->show();
    }
    update();
}

// Stores the drop with the same right and bottom limits as refresh, so a field that fits the area
// is then drawn where it was stored.
void LabelCanvasWidget::dropField(int64_t itemId, QPoint topLeft)
{
    for (SubLabelItem& item : m_design->labelData) {
        if (item.id != itemId) continue;
        const QSize box = fieldBoxSize(item);
        int x = topLeft.x();
        int y = topLeft.y();
        if (x + box.width() > width()) x = width() - box.width() - 8;
        if (y + box.height() > height()) y = height() - box.height() - 4;
        // Covers drops beyond the left or top edge, and a field larger than the area, for which
        // the limit above gives a negative position.
        item.startX = std::max(0, x);
        item.startY = std::max(0, y);
        break;
    }
    refresh();
}

LabelFieldWidget* LabelCanvasWidget::fieldWidget(int64_t itemId) const
{
    for (LabelFieldWidget* field : findChildren<LabelFieldWidget*>(Qt::FindDirectChildrenOnly))
        if (field->itemId() == itemId && !field->isHidden()) return field;
    return nullptr;
}

// Reports the tap only; changing the selected id and redrawing are left to the callback.
void LabelCanvasWidget::fieldTapped(int64_t itemId)
{
    if (m_onSelect) m_onSelect(itemId);
}

void LabelCanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = SizeAdapter::width(6);
    QPainterPath outline;
    outline.addRoundedRect(area, radius, radius);
    painter.fillPath(outline, Qt::white);
    painter.save();
    // Keeps the grid lines out of the rounded corners. The clip is lifted again before the border
    // is drawn, which would otherwise lose its outer half.
    painter.setClipPath(outline);
    GridBackgroundPainter::paint(painter, size(), SizeAdapter::width(kGridStep));
    painter.restore();
    painter.setPen(QPen(kAreaBorder, 1.5));
    painter.drawPath(outline);
}

void LabelCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from the parent and brings the matching release to this widget.
    event->accept();
}

// No distance is checked, so a press on the bare area clears the selection wherever the left
// button is let go.
void LabelCanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap on the area outside every field.
    if (event->button() == Qt::LeftButton && m_onClear) m_onClear();
}
