/*
 * Builds settings rows, their divider and the success band from plain Qt widgets. Both rows put a
 * label, a gap and a right-hand part into a horizontal layout and hand the result to flatRow with
 * a white ground and an optional divider. The choice row first wraps its content in a
 * CustomClickWidget, so the whole row takes the tap, while the input row leaves the mouse to its
 * QLineEdit. Design units become pixels once, while a widget is built.
 */
#include "widgets/common_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/common_space.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The success mark: a green disc with a white tick.
class SuccessMark : public QWidget
{
protected:
    // Each tick point is a fraction of the disc's width, so the mark scales with the widget. At
    // 100 x 100 pixels the box is 98 wide, the pen 8.82 thick and the first point lies at (27.46,
    // 51.96).
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel of inset keeps the antialiased rim of the disc from being cut off at the
        // widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF35C28A));
        painter.drawEllipse(box);
        QPen tick(Qt::white, box.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        // The width serves both axes, so the widget has to be square for the tick to sit right;
        // buildSuccessHeader fixes it so.
        const double w = box.width();
        const QPointF points[] = {box.topLeft() + QPointF(w * 0.27, w * 0.52),
                                  box.topLeft() + QPointF(w * 0.44, w * 0.68),
                                  box.topLeft() + QPointF(w * 0.74, w * 0.36)};
        painter.drawPolyline(points, 3);
    }
};

// This grey also colours the placeholders, which sets them apart from a real value in valueColor.
const QColor labelColor = QColor::fromRgba(0xFF8B95AA);
const QColor valueColor = QColor::fromRgba(0xFF24365B);

// A rounded forward arrow (a chevron) drawn in a colour.
class ForwardArrow : public QWidget
{
public:
    // The size is in pixels, already scaled by the caller.
    ForwardArrow(QColor color, double size) : m_color(color)
    {
        setFixedSize(roundPx(size), roundPx(size));
        setAttribute(Qt::WA_TranslucentBackground);
        // A press on the arrow has to reach the tap box around the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("arrow"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = width();
        // The stroke is a tenth of the side but at least 1.5 pixels, so a small arrow stays
        // visible: side 24 gives 2.4, side 12 would give 1.2 and gets 1.5.
        QPen pen(m_color, std::max(1.5, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(
            QPolygonF{QPointF(s * 0.38, s * 0.22), QPointF(s * 0.66, s * 0.5), QPointF(s * 0.38, s * 0.78)});
    }

private:
    QColor m_color;
};

}  // namespace

QWidget* CommonWidget::createDividerLine()
{
    QWidget* line = hairline(QColor::fromRgba(0xFFEAEAEA));
    line->setObjectName(QStringLiteral("dividerLine"));
    return line;
}

QWidget* CommonWidget::createLeftAndRightChoiceLabel(const QColor& arrowColor, QWidget* context,
                                                     const QString& placeholder, const QString& label,
                                                     std::function<void()> onTap, const std::optional<QString>& value)
{
    // Created without a parent; the TapBox constructor takes it over through setParent.
    auto* content = new QWidget;
    // The tap box paints the white ground and the press tint beneath this widget, so both must
    // show through it.
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(CommonSpace::ofWidth(26));
    auto* labelText = CommonText::of(label, 24, labelColor, {.fontWeight = 400, .maxLines = 1});
    labelText->setObjectName(QStringLiteral("label"));
    // Holding the label at its full text width makes a long value give way, not the label.
    labelText->setMinimumWidth(labelText->sizeHint().width());
    row->addWidget(labelText, 0, Qt::AlignVCenter);
    row->addWidget(CommonSpace::ofWidth(30));
    // An empty string counts as no value and shows the placeholder.
    const bool hasValue = value && !value->isEmpty();
    auto* valueText = CommonText::of(hasValue ? *value : placeholder, 24, hasValue ? valueColor : labelColor,
                                     {.maxLines = 2, .textAlign = Qt::AlignRight | Qt::AlignVCenter});
    valueText->setObjectName(QStringLiteral("value"));
    valueText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretch 1 gives the value the width left over by the label, gaps and arrow, so its
    // right-aligned text ends beside the arrow.
    row->addWidget(valueText, 1, Qt::AlignVCenter);
    row->addWidget(CommonSpace::ofWidth(20));
    row->addWidget(new ForwardArrow(arrowColor, SizeAdapter::width(24)), 0, Qt::AlignVCenter);
    row->addWidget(CommonSpace::ofWidth(26));
    content->setMinimumHeight(roundPx(SizeAdapter::width(100)));

    // The closure can outlive the context widget; a QPointer turns null when that widget is
    // destroyed, where a raw pointer would dangle.
    QPointer<QWidget> focusContext(context);
    auto* tapRow = new CustomClickWidget(
        content, {.backgroundColor = QColor(Qt::white), .onTapCallback = [focusContext, onTap = std::move(onTap)] {
                      QWidget* focused = QApplication::focusWidget();
                      // With a live context, focus is taken only from the context itself or a
                      // widget inside it; isAncestorOf is false for the widget itself, hence the
                      // extra comparison. With a null context, whether none was passed or it has
                      // been destroyed, any focused widget loses the focus.
                      if (focused && (!focusContext || focusContext->isAncestorOf(focused) || focusContext == focused))
                          focused->clearFocus();
                      // The action may delete this row: TapBox runs a copy of the closure, so
                      // onTap stays alive until it returns.
                      if (onTap) onTap();
                  }});
    // TapBox has no layout and reads the child's sizeHint, which a minimum height set on the child
    // does not raise, so the box needs the same minimum itself.
    tapRow->setMinimumHeight(roundPx(SizeAdapter::width(100)));
    return flatRow(tapRow, Qt::white, createDividerLine());
}

QWidget* CommonWidget::createLeftAndRightInputLabel(const QString& hint, std::function<void(const QString&)> onChanged,
                                                    const QString& label, const std::optional<QString>& text,
                                                    bool showDivider)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(CommonSpace::ofWidth(26));
    auto* labelText = CommonText::of(label, 24, labelColor, {.maxLines = 1});
    labelText->setObjectName(QStringLiteral("label"));
    labelText->setMinimumWidth(labelText->sizeHint().width());
    row->addWidget(labelText, 0, Qt::AlignVCenter);
    row->addWidget(CommonSpace::ofWidth(30));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    field->setFrame(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setPlaceholderText(hint);
    QFont font = field->font();
    // QFont needs a pixel size above zero, so a very small scale is held at 1.
    font.setPixelSize(std::max(1, roundPx(SizeAdapter::textSize(24))));
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, valueColor);
    palette.setColor(QPalette::PlaceholderText, labelColor);
    palette.setColor(QPalette::Base, Qt::white);
    field->setPalette(palette);
    // The right gap is a text margin inside the field, not a spacer, so a click there still lands
    // in the field.
    field->setTextMargins(0, 0, roundPx(SizeAdapter::width(26)), 0);
    // The initial text is set before the signal is connected, so onChanged is not called for it.
    if (text && !text->isEmpty()) {
        field->setText(*text);
        field->setCursorPosition(int(text->size()));
    }
    // textChanged, unlike textEdited, also fires when code sets the text later. The field is the
    // context object, so the connection ends with it.
    QObject::connect(field, &QLineEdit::textChanged, field, [onChanged = std::move(onChanged)](const QString& value) {
        if (onChanged) onChanged(value);
    });
    row->addWidget(field, 1);
    content->setMinimumHeight(roundPx(SizeAdapter::width(100)));
    return flatRow(content, Qt::white, showDivider ? createDividerLine() : nullptr);
}

QWidget* CommonWidget::buildSuccessHeader(const std::optional<QString>& text)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("successHeader"));
    // A plain QWidget fills itself with its Window colour only when this is on.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF3A3B4A));
    header->setPalette(palette);
    // Of the 220 units, margins (30 and 20), mark (100) and spacing (14) use 164, which leaves 56
    // for the title line.
    header->setFixedHeight(roundPx(SizeAdapter::width(220)));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, roundPx(SizeAdapter::width(30)), 0, roundPx(SizeAdapter::width(20)));
    column->setSpacing(roundPx(SizeAdapter::width(14)));
    auto* mark = new SuccessMark;
    mark->setFixedSize(roundPx(SizeAdapter::width(100)), roundPx(SizeAdapter::width(100)));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    // Only an absent text brings in the translation; an empty one stays empty.
    auto* title = CommonText::of(text ? *text : trKey(QStringLiteral("str_shouyinchengong")), 30, Qt::white,
                                 {.maxLines = 1, .textAlign = Qt::AlignHCenter});
    title->setObjectName(QStringLiteral("successTitle"));
    column->addWidget(title);
    return header;
}
