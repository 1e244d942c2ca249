/*
 * Funnels key-downs from the box and from the line edit inside it into onKeyDown(), and shows
 * whatever text the subclass gives to render(). Keys arrive by two routes: keyPressEvent() when
 * the box has the focus, eventFilter() when the display has it. The line edit is kept from
 * handling typing itself, so a subclass must call render() after changing its text. Each show is
 * reported to the focus nodes, and the first one also asks for the focus.
 */
#include "widgets/raw_keyboard_box_widget.h"

#include "framework/size_adapter.h"
#include "widgets/focus_node.h"
#include "widgets/text_fit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

QFont FieldTextStyle::font() const
{
    QFont f;
    f.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(fontSize))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

RawKeyboardBoxWidget::RawKeyboardBoxWidget(RawKeyboardBoxLook look, FocusNode* keyNode, FocusNode* displayNode,
                                           QWidget* parent)
    : QWidget(parent), m_keyNode(keyNode), m_displayNode(displayNode), m_look(std::move(look))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    const double height = SizeAdapter::width(m_look.height);
    setFixedHeight(qRound(height));
    if (m_look.width) setFixedWidth(qRound(SizeAdapter::width(*m_look.width)));

    m_display = new QLineEdit(this);
    m_display->setFrame(false);
    m_display->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_display->setInputMethodHints(Qt::ImhDigitsOnly);
    m_display->setContextMenuPolicy(Qt::NoContextMenu);
    m_display->setAcceptDrops(false);
    m_display->setDragEnabled(false);
    m_display->setAlignment(m_look.textAlign | Qt::AlignVCenter);
    m_display->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // The filter sees the display's events before the line edit does, which is what lets this
    // class hold back its editing.
    m_display->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    const QMarginsF& p = m_look.contentPadding;
    layout->setContentsMargins(qRound(SizeAdapter::width(p.left())), qRound(SizeAdapter::width(p.top())),
                               qRound(SizeAdapter::width(p.right())), qRound(SizeAdapter::width(p.bottom())));
    layout->addWidget(m_display);

    if (m_keyNode) m_keyNode->attach(this);
    if (m_displayNode) m_displayNode->attach(m_display);
}

void RawKeyboardBoxWidget::render(const QString& text, bool focused)
{
    const bool empty = text.isEmpty();
    // The hint style counts only while the text is empty and a style was given; otherwise the hint
    // takes the font of the text.
    const FieldTextStyle& style = empty && m_look.hintStyle ? *m_look.hintStyle : m_look.textStyle;
    // The hint shows whole, smaller where a longer translation does not fit.
    const int room = m_display->contentsRect().width() - 6;
    m_display->setFont(empty ? TextFit::fitted(style.font(), m_look.hintText, room) : style.font());
    QPalette palette = m_display->palette();
    palette.setColor(QPalette::Text, m_look.textStyle.color);
    // Without a hint style the palette's present placeholder colour is written back unchanged.
    palette.setColor(QPalette::PlaceholderText,
                     m_look.hintStyle ? m_look.hintStyle->color : palette.color(QPalette::PlaceholderText));
    m_display->setPalette(palette);
    m_display->setPlaceholderText(m_look.hintText);
    // Setting an equal text again would still reset the line edit's undo history and selection, so
    // it is skipped.
    if (m_display->text() != text) m_display->setText(text);
    m_display->setCursorPosition(int(text.size()));
    // Only the frame drawn by paintEvent() depends on the focus, so the box repaints just when
    // that state flips.
    if (m_focused != focused) {
        m_focused = focused;
        update();
    }
}

void RawKeyboardBoxWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fitted hint size depends on the display's width, so the same text and focus state are
    // rendered again.
    render(m_display->text(), m_focused);
}

void RawKeyboardBoxWidget::onTap()
{
    if (m_keyNode) m_keyNode->requestFocus();
}

void RawKeyboardBoxWidget::keyPressEvent(QKeyEvent* event)
{
    // Accepting the key stops it from travelling on to the parent widgets.
    event->accept();
    onKeyDown(RawKey::fromEvent(*event));
}

void RawKeyboardBoxWidget::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void RawKeyboardBoxWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    onTap();
}

void RawKeyboardBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = SizeAdapter::width(m_look.radius);
    // The half-pixel inset puts the one-pixel pen on whole pixels: in a box 200 wide the line is
    // centred on 0.5 and 199.5, so its outer edge stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_focused ? m_look.focusBorderColor : m_look.borderColor, 1));
    painter.setBrush(m_look.backgroundColor);
    painter.drawRoundedRect(box, radius, radius);
}

void RawKeyboardBoxWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The nodes hear of every show, and before any focus request below; the request itself is made
    // once, so showing the box again does not pull the focus back.
    if (m_keyNode) m_keyNode->widgetShown();
    if (m_displayNode) m_displayNode->widgetShown();
    if (!m_shownOnce) {
        // The field asks for the focus when it is first shown.
        m_shownOnce = true;
        // With both nodes present the display gets the focus, and its keys then come in through
        // eventFilter().
        if (m_displayNode)
            m_displayNode->requestFocus();
        else if (m_keyNode)
            m_keyNode->requestFocus();
    }
}

bool RawKeyboardBoxWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_display) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab keeps moving the focus on to the next control.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        onKeyDown(RawKey::fromEvent(*key));
        // Returning true ends the event here; otherwise the line edit would insert the character
        // as well.
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::MouseButtonDblClick:
    // Swallowing these keeps the line edit from selecting text by double click or drag and from
    // taking composed or dropped text.
    case QEvent::MouseMove: return true;
    // A press on the display acts like one on the box, and the line edit gets no chance to move
    // its caret.
    case QEvent::MouseButtonPress: onTap(); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}
