#include "widgets/common_edit_text_widget.h"
#include "widgets/text_fit.h"

#include "framework/size_adapter.h"
#include "utils/log_util.h"
#include "widgets/drawn_icons.h"
#include "widgets/focus_node.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {
const QColor kIconGrey(0xFFC0C0C0);
const QColor kCursor(0xFF6C7DFF);

QToolButton* iconButton(QWidget* parent, double fieldHeight)
{
    auto* button = new QToolButton(parent);
    const int side = qRound(fieldHeight * 2.0 / 3.0);
    button->setFixedSize(side, side);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: transparent; }"
                                         "QToolButton:pressed { background: rgba(0,0,0,20); }")
                              .arg(side / 2));
    return button;
}
}  // namespace

CommonEditTextWidget::CommonEditTextWidget(TextEditingController* controller, double height, QColor borderColor,
                                           QMarginsF contentPadding, CommonEditTextWidgetOptions options,
                                           QWidget* parent)
    : QWidget(parent), m_controller(controller), m_options(std::move(options)), m_borderColor(borderColor),
      m_focusNode(m_options.focusNode ? m_options.focusNode : new FocusNode(this)), m_obscured(m_options.isPassword)
{
    const double scaledHeight = SizeAdapter::width(height);
    setFixedHeight(qRound(scaledHeight));
    if (m_options.width) setFixedWidth(qRound(SizeAdapter::width(*m_options.width)));

    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setText(controller ? controller->text() : QString());
    if (controller) m_lastText = controller->lastReported();
    m_editor->setPlaceholderText(m_options.hintText);
    m_editor->setAlignment(m_options.textAlign | Qt::AlignVCenter);
    m_editor->setInputMethodHints(m_options.keyboardType);
    m_editor->setReadOnly(m_options.readOnly);
    m_editor->setFont(m_options.textStyle.font());
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, m_options.textStyle.color);
    if (m_options.hintStyle) palette.setColor(QPalette::PlaceholderText, m_options.hintStyle->color);
    m_editor->setPalette(palette);
    m_editor->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; selection-background-color: %1; }")
            .arg(kCursor.name()));
    m_focusNode->attach(m_editor);
    // A press on the box's own parts (the clear button, the eye, the margins)
    // leaves the focus on the editor: without this the press walks up to the
    // first widget that takes a click's focus (the program's view), the field
    // loses it, the clear button hides and its release is lost.
    setFocusProxy(m_editor);

    m_clear = iconButton(this, scaledHeight);
    const int clearIcon = qRound(SizeAdapter::width(26));
    m_clear->setIcon(DrawnIcons::clearCircle(clearIcon, kIconGrey));
    m_clear->setIconSize(QSize(clearIcon, clearIcon));
    m_eye = iconButton(this, scaledHeight);
    m_eye->setIconSize(QSize(qRound(SizeAdapter::width(30)), qRound(SizeAdapter::width(30))));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(SizeAdapter::width(contentPadding.left())), 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_editor, 1);
    const int gap = qRound(SizeAdapter::width(10));
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    row->addSpacing(gap);
    row->addWidget(m_eye, 0, Qt::AlignVCenter);
    row->addSpacing(qMax(gap, qRound(SizeAdapter::width(contentPadding.right()))));
    m_editor->setTextMargins(0, qRound(SizeAdapter::width(contentPadding.top())), 0,
                             qRound(SizeAdapter::width(contentPadding.bottom())));

    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller) {
            const QSignalBlocker block(m_controller);
            m_controller->setText(text);
        }
        onTextChanged(text);
    });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        if (m_options.onSubmitted) m_options.onSubmitted(m_editor->text());
    });
    if (controller) {
        connect(controller, &TextEditingController::textChanged, this, [this](const QString& text) {
            // Written by the creator: shown, not reported.
            if (m_editor->text() != text) m_editor->setText(text);
            refresh();
        });
    }
    connect(m_clear, &QToolButton::clicked, this, [this] {
        onCleanText();
        if (m_options.cleanButtonClicked) m_options.cleanButtonClicked();
    });
    connect(m_eye, &QToolButton::clicked, this, [this] { onChangePasswordStatus(); });
    m_focusWatch = connect(m_focusNode, &FocusNode::focusChanged, this, [this](bool focus) {
        m_focus = focus;
        refresh();
    });
    refresh();
}

CommonEditTextWidget::~CommonEditTextWidget()
{
    // The base class takes the focus from the editor (this box's focus proxy)
    // as it is torn down; the box is no longer whole to hear of it. The focus
    // node may be the caller's and outlive the box, so the watch is ended by
    // its handle.
    disconnect(m_focusWatch);
}

void CommonEditTextWidget::onTextChanged(const QString& text)
{
    m_lastText = text;
    if (m_controller) m_controller->setLastReported(text);
    // Neither the text nor a part of it: it may be a password, a code or a phone number.
    MLog::d(QStringLiteral("CommonEditTextWidget changed: length %1, focus %2")
                .arg(text.size())
                .arg(m_focus ? "true" : "false"));
    if (m_options.onChanged) m_options.onChanged(text);
    refresh();
}

void CommonEditTextWidget::onCleanText()
{
    if (m_controller) m_controller->clear();
    m_editor->clear();
    onTextChanged(QString());
    refresh();
}

void CommonEditTextWidget::onChangePasswordStatus()
{
    m_obscured = !m_obscured;
    refresh();
}

void CommonEditTextWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void CommonEditTextWidget::refresh()
{
    m_editor->setEchoMode(m_obscured ? QLineEdit::Password : QLineEdit::Normal);
    // An empty field shows its hint whole: in its own style, made smaller
    // where a longer translation does not fit the box.
    if (m_editor->text().isEmpty() && !m_options.hintText.isEmpty()) {
        const QFont hint = m_options.hintStyle ? m_options.hintStyle->font() : m_options.textStyle.font();
        const QMargins margins = m_editor->textMargins();
        const int room = m_editor->contentsRect().width() - margins.left() - margins.right() - 6;
        m_editor->setFont(TextFit::fitted(hint, m_options.hintText, room));
    } else {
        m_editor->setFont(m_options.textStyle.font());
    }
    // An empty box has nothing to clear, also when its creator emptied it.
    m_clear->setVisible(m_options.showRemoveIcon && m_focus && !m_lastText.isEmpty() && !m_editor->text().isEmpty());
    const bool eye = m_options.isPassword && m_options.showPasswordViewButton;
    m_eye->setVisible(eye);
    if (eye) m_eye->setIcon(DrawnIcons::eye(m_eye->iconSize().width(), kIconGrey, !m_obscured));
}

void CommonEditTextWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = m_options.borderWidth > 0 ? SizeAdapter::width(m_options.borderWidth) : 0;
    const double radius = m_options.borderRadius ? SizeAdapter::width(*m_options.borderRadius) : 0;
    const double inset = border / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(border > 0 ? QPen(m_borderColor, border) : QPen(Qt::NoPen));
    painter.setBrush(m_options.backgroundColor);
    painter.drawRoundedRect(box, radius, radius);
}

void CommonEditTextWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_focusNode->widgetShown();
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_options.autofocus) m_focusNode->requestFocus();
    }
}
