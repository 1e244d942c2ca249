/*
 * Draws a box with a label, an amount and an optional suffix, and hands keys and focus requests to
 * the controller, which holds the text. The widget keeps no value of its own: changes of the
 * controller's text or focus trigger a repaint, and each paint works out the layout afresh from
 * the current size and text. The layout tries one row first and places the amount under the label
 * when that row would be too tight. Several boxes may serve one controller in turn, so the box
 * attaches itself again when shown or focused.
 */
#include "routes/cashier/settlement/widget/settle_amount_text_field.h"

#include "framework/size_adapter.h"
#include "framework/ui/scan_fields.h"
#include "widgets/common_text.h"
#include "widgets/text_fit.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SettleAmountTextField::SettleAmountTextField(SettleTextFieldController* controller,
                                             SettleAmountTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_options(std::move(options))
{
    // Focus comes by click, not by Tab; a disabled box never takes it and so receives no keys.
    setFocusPolicy(m_options.enable ? Qt::ClickFocus : Qt::NoFocus);
    // Without an input method, typed characters arrive as plain key events, which is the path
    // keyPressEvent handles.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMinimumHeight(qRound(SizeAdapter::width(80)));
    controller->focusNode->attach(this);
    m_textWatch = controller->text.listen([this] { update(); });
    m_focusWatch = controller->hasFocus.listen([this] { update(); });
    // An amount: never a scanned code.
    const QPointer<SettleTextFieldController> held(controller);
    ScanFields::mark(
        this, ScanFields::Kind::refusesCodes, [held] { return held ? held->text.peek() : QString(); },
        [held](const QString& text) {
            if (held) held->restoreText(text);
        });
}

// Typed text wins, then the hint, then "0": an empty text with the hint "82.00" shows "82.00".
QString SettleAmountTextField::formatValue(const QString& text, const QString& hintText)
{
    if (!text.isEmpty()) return text;
    if (!hintText.isEmpty()) return hintText;
    return QStringLiteral("0");
}

QString SettleAmountTextField::formatValue() const
{
    return formatValue(m_controller ? m_controller->text.peek() : QString(), m_options.hintText);
}

void SettleAmountTextField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_controller) return;
    // Handling a key may close the page and destroy this box, so it is checked before the repaint.
    // The event is accepted first to keep the key from reaching the parent widgets.
    QPointer<SettleAmountTextField> self(this);
    m_controller->handleKey(RawKey::fromEvent(*event));
    if (self) update();
}

void SettleAmountTextField::keyReleaseEvent(QKeyEvent* event)
{
    // Accepted without action, so that the parents do not see the release of a key whose press
    // they never got.
    event->accept();
}

void SettleAmountTextField::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_options.enable && m_controller) m_controller->focusNode->requestFocus();
}

void SettleAmountTextField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A rebuilt page makes a new box for the same controller: the shown one
    // stands for the field.
    if (!m_controller) return;
    // Attach before announcing the box as shown, so that the focus node acts on this widget and
    // not on an earlier one.
    m_controller->focusNode->attach(this);
    m_controller->focusNode->widgetShown();
}

void SettleAmountTextField::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_controller) m_controller->focusNode->attach(this);
}

// Returns fonts, texts and rectangles for one paint. The fonts are shrunk in steps for a single
// row; if the result is still too tight, the stacked arrangement starts again from the full sizes.
SettleAmountTextField::Layout SettleAmountTextField::layout() const
{
    Layout parts;
    // The same inset as in paintEvent; both must change together, or the texts move against the
    // frame.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double padding = SizeAdapter::width(20);
    const double spacing = SizeAdapter::width(12);
    parts.titleFont = font();
    // A pixel size must be above 0, hence the lower bound of 1 at very small scales.
    parts.titleFont.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(24))));
    parts.suffixFont = parts.titleFont;
    parts.valueFont = parts.titleFont;
    parts.valueFont.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(32))));
    parts.valueFont.setWeight(QFont::Medium);
    parts.value = formatValue();
    // Kept at full size for the stacked arrangement and as the measure for valueShare: an amount
    // shrunk from 32 to 24 pixels has a share of 0.75.
    const QFont titleBase = parts.titleFont;
    const QFont valueBase = parts.valueFont;
    const auto shareOf = [&](const QFont& font) { return double(font.pixelSize()) / valueBase.pixelSize(); };

    const QFontMetricsF titleMetrics(parts.titleFont);
    // Includes half a spacing; as the suffix is drawn right-aligned, that part becomes the gap
    // after the amount.
    const double suffixWidth =
        m_options.suffix.isEmpty() ? 0.0 : titleMetrics.horizontalAdvance(m_options.suffix) + spacing / 2;
    const double inner = qMax(0.0, box.width() - 2 * padding - suffixWidth);
    double titleWidth = titleMetrics.horizontalAdvance(m_options.title);

    // The amount is never cut: the label gives way first, down to two fifths
    // of the box, then the amount's font shrinks until it fits.
    double valueWidth = QFontMetricsF(parts.valueFont).horizontalAdvance(parts.value);
    double titleRoom = inner - spacing - valueWidth;
    // With an inner width of 300, a spacing of 12, an amount of 200 and a label of 120, only 88
    // would be left for the label. Its least is min(120, 135) = 120, so the amount is fitted into
    // 300 - 12 - 120 = 168.
    const double titleLeast = qMin(titleWidth, inner * 0.45);
    if (titleRoom < titleLeast) {
        titleRoom = titleLeast;
        const double valueRoom = qMax(1.0, inner - spacing - titleRoom);
        parts.valueFont = TextFit::fitted(parts.valueFont, parts.value, int(valueRoom), 0.3);
        valueWidth = QFontMetricsF(parts.valueFont).horizontalAdvance(parts.value);
    }
    // A label wider than its room gets smaller before it is cut; where that
    // is not enough (the English "Discount" beside "100 %") the amount gives
    // way a little too, whole all the same.
    if (titleWidth > titleRoom && titleRoom > 0) {
        parts.titleFont = TextFit::fitted(parts.titleFont, m_options.title, int(titleRoom), 0.75);
        titleWidth = QFontMetricsF(parts.titleFont).horizontalAdvance(m_options.title);
        if (titleWidth > titleRoom) {
            const double valueRoom = qMax(1.0, inner - spacing - titleWidth);
            const QFont smaller = TextFit::fitted(parts.valueFont, parts.value, int(valueRoom), 0.6);
            const double smallerWidth = QFontMetricsF(smaller).horizontalAdvance(parts.value);
            // The smaller font is taken only if the amount really fits with it; otherwise the
            // fonts stay and the label is cut below.
            if (smallerWidth <= valueRoom) {
                parts.valueFont = smaller;
                valueWidth = smallerWidth;
                titleRoom = inner - spacing - valueWidth;
            }
        }
    }
    titleWidth = qMax(0.0, qMin(titleWidth, titleRoom));
    parts.title = QFontMetricsF(parts.titleFont).elidedText(m_options.title, Qt::ElideRight, titleWidth);
    parts.valueShare = shareOf(parts.valueFont);
    const double valueRight = box.right() - padding - suffixWidth;
    // One row counts as good only with an uncut label, an amount within its room (half a pixel is
    // allowed for rounding) and an amount font that has not shrunk below the least share.
    const bool besideFits = parts.title == m_options.title && valueWidth <= inner - spacing - titleWidth + 0.5 &&
                            parts.valueShare >= kLeastBesideShare;
    // A long amount (13 digits and more) takes a line of its own under the
    // label, where the box is tall enough for both: each shows whole.
    const QFont stackedTitle = TextFit::fitted(titleBase, m_options.title, int(box.width() - 2 * padding), 0.75);
    // The amount keeps the inner width even on its own line, because the suffix still stands to
    // its right.
    const QFont stackedValue = TextFit::fitted(valueBase, parts.value, int(inner), 0.5);
    const double titleHeight = drawnLineHeight(m_options.title, stackedTitle);
    const double valueHeight = drawnLineHeight(parts.value, stackedValue);
    const double gap = SizeAdapter::width(4);
    // A box too low for two lines keeps the single row, even with a cut label or a small amount.
    if (besideFits || titleHeight + gap + valueHeight > box.height()) {
        parts.titleRect = QRectF(box.left() + padding, box.top(), titleWidth, box.height());
        // The rectangle hugs the amount on the right but never starts before the label's end plus
        // the spacing.
        const double valueLeft = qMax(parts.titleRect.right() + spacing, valueRight - qMax(valueWidth, 0.0));
        parts.valueRect = QRectF(valueLeft, box.top(), valueRight - valueLeft, box.height());
        parts.suffixRect = QRectF(valueRight, box.top(), suffixWidth, box.height());
        return parts;
    }
    parts.titleFont = stackedTitle;
    parts.valueFont = stackedValue;
    parts.valueShare = shareOf(stackedValue);
    parts.title = QFontMetricsF(stackedTitle).elidedText(m_options.title, Qt::ElideRight, box.width() - 2 * padding);
    // Centres the two lines as one block: heights of 24 and 32 with a gap of 4 make 60, so the
    // block starts 30 above the middle.
    const double top = box.center().y() - (titleHeight + gap + valueHeight) / 2;
    parts.titleRect = QRectF(box.left() + padding, top, box.width() - 2 * padding, titleHeight);
    parts.valueRect = QRectF(box.left() + padding, top + titleHeight + gap, inner, valueHeight);
    parts.suffixRect = QRectF(valueRight, parts.valueRect.top(), suffixWidth, valueHeight);
    return parts;
}

// The frame's colour and width show the focus, but only on an enabled box, so a disabled one looks
// the same either way.
void SettleAmountTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_controller && m_controller->hasFocus.peek();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath frame;
    frame.addRoundedRect(box, SizeAdapter::width(8), SizeAdapter::width(8));
    painter.fillPath(frame, m_options.enable ? QColor::fromRgba(0xFFF5F6FA) : QColor(Qt::white));
    const QColor border = m_options.enable && focused ? QColor::fromRgba(0xFF6C7DFF) : QColor::fromRgba(0xFFE0E0E0);
    painter.setPen(QPen(border, focused && m_options.enable ? 2 : 1));
    painter.drawPath(frame);

    const Layout parts = layout();
    painter.setFont(parts.titleFont);
    painter.setPen(QColor::fromRgba(0xFF666666));
    painter.drawText(parts.titleRect, Qt::AlignVCenter | Qt::AlignLeft, parts.title);

    painter.setFont(parts.valueFont);
    // Depends on the typed text, not on the hint, so the fallback "0" is drawn in the pale colour
    // too.
    const bool showingHint = m_controller && m_controller->text.peek().isEmpty();
    painter.setPen(showingHint ? QColor::fromRgba(0xFFAAAAAA) : QColor::fromRgba(0xFF222222));
    painter.drawText(parts.valueRect, Qt::AlignVCenter | Qt::AlignRight, parts.value);
    if (!m_options.suffix.isEmpty()) {
        // The suffix has its own font and keeps its size when the label or the amount shrinks.
        painter.setFont(parts.suffixFont);
        painter.setPen(QColor::fromRgba(0xFF222222));
        painter.drawText(parts.suffixRect, Qt::AlignVCenter | Qt::AlignRight, m_options.suffix);
    }
}
