/*
 * Shows a text entry dialog: a white panel with a counter of the characters left, a multi-line
 * editor and three buttons, above a dimmed area. open() hands the widget to Nav::dialog; build()
 * creates the editor and counter, and from then on an edit runs onEdited(), which writes the text
 * back to the widget, cuts it to maxWordSize and refreshes the counter. The dialog closes through
 * Nav::back, with a TextInputResult from the filled button and without a value from the cancel
 * button or a tap on the dimmed area.
 */
#include "widgets/common_text_input_component.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kAccent(0xFF6C7DFF);
const QColor kHighlight(0xFFFF5B3C);

QLabel* inputText(const QString& value, double size, const QColor& color = QColor(0xFF333333))
{
    auto* label = new QLabel(value);
    QFont font = label->font();
    // QFont takes only pixel sizes above 0, so a very small scale still gives 1.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(size))));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QWidget* divider()
{
    auto* line = new QWidget;
    // At least one pixel, or the line would vanish where its scaled height rounds to 0.
    line->setFixedHeight(qMax(1, qRound(SizeAdapter::width(1))));
    line->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return line;
}

// A 100 x 48 button: outlined, or filled with the accent colour.
QPushButton* button(const QString& key, bool filled, std::function<void()> onTap)
{
    auto* b = new QPushButton(Translations::text(key));
    // The height uses the width factor too, so the button keeps its proportions whatever the shape
    // of the window.
    b->setFixedSize(qRound(SizeAdapter::width(100)), qRound(SizeAdapter::width(48)));
    b->setCursor(Qt::PointingHandCursor);
    // A tap leaves the keyboard focus in the editor, so typing can go on after the text is
    // cleared.
    b->setFocusPolicy(Qt::NoFocus);
    const int radius = qRound(SizeAdapter::width(4));
    const int font = qMax(1, qRound(SizeAdapter::textSize(24)));
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                                             "%2px; font-size: %3px; } QPushButton:pressed { background: #4F63FC; }")
                                  .arg(kAccent.name())
                                  .arg(radius)
                                  .arg(font)
                            : QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid "
                                             "#AFB4BE; border-radius: %1px; font-size: %2px; } QPushButton:pressed "
                                             "{ background: #EEEEEE; }")
                                  .arg(radius)
                                  .arg(font));
    // The connection owns onTap and goes with the button. The function must not be empty, as
    // calling an empty std::function throws.
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// The translucent rest of the screen: a tap closes without a result.
class Mask : public QWidget
{
public:
    explicit Mask(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        // A plain QWidget subclass paints a style sheet background only with this attribute set.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background: rgba(0,0,0,136);"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // The release goes to the widget that was pressed, so a press dragged off the mask before
        // letting go does not close the dialog.
        if (rect().contains(event->position().toPoint())) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
}  // namespace

CommonTextInputComponent::CommonTextInputComponent(std::optional<QString> text, QString hint, int maxWordSize,
                                                   QWidget* parent)
    : BaseWidget(parent), text(std::move(text)), hint(std::move(hint)), maxWordSize(maxWordSize)
{
}

RouteFuture CommonTextInputComponent::open(std::optional<QString> text, QString hint, int maxWordSize)
{
    DialogOptions options;
    // The barrier stays clear because the Mask in build() does the dimming; a coloured one would
    // darken the screen twice.
    options.barrierColor = Qt::transparent;
    options.transition = RouteTransition::none;
    options.durationMs = 0;
    return Nav::dialog(new CommonTextInputComponent(std::move(text), std::move(hint), maxWordSize), options);
}

BaseWidgetState* CommonTextInputComponent::getState()
{
    return new _CommonTextInputComponentState;
}

// Counts what is left from the widget's text, not from the editor. With a limit of 20, a text of 5
// gives 15, and one of 25 gives 0 rather than -5. Lengths are in UTF-16 units, so a character
// stored as a surrogate pair counts as 2.
int _CommonTextInputComponentState::computeMaxWordSize() const
{
    const CommonTextInputComponent* p = page();
    if (!p->text || p->text->isEmpty()) return p->maxWordSize;
    return qMax(0, p->maxWordSize - int(p->text->size()));
}

void _CommonTextInputComponentState::onEdited()
{
    CommonTextInputComponent* p = page();
    QString now = m_editor->toPlainText();
    p->text = now;
    if (!now.isEmpty() && now.size() > p->maxWordSize) {
        // The end of the whole text is dropped, not what was just typed: with a limit of 5,
        // putting X before "abcde" leaves "Xabcd".
        now.truncate(p->maxWordSize);
        p->text = now;
        // setPlainText would emit textChanged and enter this method again.
        const QSignalBlocker block(m_editor);
        m_editor->setPlainText(now);
        // setPlainText puts the cursor at the start, so it is moved back to the end for typing to
        // go on.
        m_editor->moveCursor(QTextCursor::End);
    }
    // Must follow the updates of p->text, which the count is taken from.
    m_counter->setText(QString::number(computeMaxWordSize()));
}

QWidget* _CommonTextInputComponentState::build()
{
    CommonTextInputComponent* p = page();
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel = new QWidget;
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("background: white;"));
    panel->setFixedHeight(qRound(SizeAdapter::width(400)));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    auto* counterRow = new QWidget;
    counterRow->setFixedHeight(qRound(SizeAdapter::width(80)));
    auto* counterLayout = new QHBoxLayout(counterRow);
    counterLayout->setContentsMargins(0, 0, qRound(SizeAdapter::width(24)), 0);
    counterLayout->setSpacing(0);
    counterLayout->addStretch(1);
    counterLayout->addWidget(inputText(Translations::text(QStringLiteral("str_nhkysr")), 24));
    m_counter = inputText(QString::number(computeMaxWordSize()), 30, kHighlight);
    counterLayout->addWidget(m_counter);
    counterLayout->addWidget(inputText(Translations::text(QStringLiteral("str_zi")), 24));
    inner->addWidget(counterRow);
    inner->addWidget(divider());

    m_editor = new QPlainTextEdit;
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setPlainText(p->text.value_or(QString()));
    m_editor->moveCursor(QTextCursor::End);
    m_editor->setPlaceholderText(p->hint);
    // Beyond 100 paragraphs Qt removes blocks from the top, and a limit here also turns off the
    // undo history.
    m_editor->setMaximumBlockCount(100);
    const int pad = qRound(SizeAdapter::width(24));
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { font-size: %1px; padding: %2px; color: #333333; }")
                                .arg(qMax(1, qRound(SizeAdapter::textSize(24))))
                                .arg(pad));
    // Connected after the first text is set, so filling the editor does not run onEdited(); the
    // counter already took that text into account when it was created.
    QObject::connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { onEdited(); });
    inner->addWidget(m_editor, 1);
    inner->addWidget(divider());

    auto* buttons = new QWidget;
    buttons->setFixedHeight(qRound(SizeAdapter::width(80)));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(pad, 0, pad, 0);
    row->setSpacing(pad);
    // Clearing emits textChanged, so onEdited() empties the stored text and puts the counter back
    // to the full limit.
    row->addWidget(button(QStringLiteral("str_qingkong"), false, [this] { m_editor->clear(); }));
    row->addStretch(1);
    row->addWidget(button(QStringLiteral("str_cancel"), false, [] { Nav::back(); }));
    row->addWidget(button(QStringLiteral("str_wancheng"), true,
                          [this] { Nav::back(QVariant::fromValue(TextInputResult{m_editor->toPlainText()})); }));
    inner->addWidget(buttons);
    column->addWidget(panel);

    // The stretch gives the mask all the height that the fixed panel leaves.
    column->addWidget(new Mask([] { Nav::back(); }), 1);
    m_editor->setFocus();
    return root;
}
