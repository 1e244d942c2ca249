#include "routes/cashier/settlement/widget/settle_amount_text_field.h"

#include "framework/size_adapter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SettleAmountTextField::SettleAmountTextField(SettleTextFieldController* controller,
                                             SettleAmountTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_options(std::move(options))
{
    setFocusPolicy(m_options.enable ? Qt::ClickFocus : Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMinimumHeight(qRound(SizeAdapter::width(80)));
    controller->focusNode->attach(this);
    m_textWatch = controller->text.listen([this] { update(); });
    m_focusWatch = controller->hasFocus.listen([this] { update(); });
}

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
    QPointer<SettleAmountTextField> self(this);
    m_controller->handleKey(RawKey::fromEvent(*event));
    if (self) update();
}

void SettleAmountTextField::keyReleaseEvent(QKeyEvent* event)
{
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
    m_controller->focusNode->attach(this);
    m_controller->focusNode->widgetShown();
}

void SettleAmountTextField::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_controller) m_controller->focusNode->attach(this);
}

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

    const double gap = SizeAdapter::width(48);
    const double titleWidth = SizeAdapter::width(m_options.titleWidth.value_or(70));
    QFont font = this->font();
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(24))));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFF666666));
    const QRectF titleRect(box.left() + gap, box.top(), titleWidth, box.height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, m_options.title);

    const double suffixWidth = m_options.suffix.isEmpty() ? gap : SizeAdapter::width(48);
    const QRectF valueRect(titleRect.right(), box.top(), box.right() - suffixWidth - titleRect.right(), box.height());
    QFont valueFont = font;
    valueFont.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(32))));
    valueFont.setWeight(QFont::Medium);
    painter.setFont(valueFont);
    const bool showingHint = m_controller && m_controller->text.peek().isEmpty();
    painter.setPen(showingHint ? QColor::fromRgba(0xFFAAAAAA) : QColor::fromRgba(0xFF222222));
    painter.drawText(valueRect, Qt::AlignVCenter | Qt::AlignRight, formatValue());
    if (!m_options.suffix.isEmpty()) {
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(0xFF222222));
        painter.drawText(QRectF(valueRect.right(), box.top(), suffixWidth, box.height()), Qt::AlignCenter,
                         m_options.suffix);
    }
}
