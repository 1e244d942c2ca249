/*
 * Holds a face over a set of action widgets and slides the face sideways to bare them. The row
 * handles the mouse itself: press notes the start, move turns the distance into an offset, and
 * release either snaps open or shut or treats the gesture as a tap. Every move of the face goes
 * through placeContent, which also shows or hides the actions. `m_open` is the settled state and
 * `m_offset` the present place, so during a drag the two may disagree.
 */
#include "widgets/slidable_action_row.h"

#include "widgets/common_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// A drag shorter than this is a tap.
constexpr int kSlideSlopPx = 8;

}  // namespace

SlidableActionRow::SlidableActionRow(std::vector<SlideAction> actions, std::function<int(int rowWidth)> actionsWidth,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_actionsWidth(std::move(actionsWidth)), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    for (const SlideAction& a : m_actions) {
        auto* button = new QWidget(this);
        button->setObjectName(a.objectName);
        // A plain widget paints a style sheet background only with this attribute; the selector by
        // object name keeps the colour off the label inside.
        button->setAttribute(Qt::WA_StyledBackground);
        button->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(a.objectName, a.background.name()));
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            CommonText::of(a.text, 24, Qt::white, CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignCenter}));
        m_actionWidgets.push_back(button);
    }
}

void SlidableActionRow::setContent(QWidget* content)
{
    m_content = content;
    m_content->setParent(this);
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The actions are siblings of the face, so it has to be raised to cover them.
    m_content->raise();
    updateGeometry();
}

bool SlidableActionRow::event(QEvent* event)
{
    // The face asks for another size (a line of more lines): the list hears of it.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

bool SlidableActionRow::hasHeightForWidth() const
{
    return m_content && m_content->hasHeightForWidth();
}

int SlidableActionRow::heightForWidth(int width) const
{
    return hasHeightForWidth() ? m_content->heightForWidth(width) : QWidget::heightForWidth(width);
}

int SlidableActionRow::actionsWidth() const
{
    return m_actionsWidth ? m_actionsWidth(width()) : 0;
}

void SlidableActionRow::placeContent(int offset)
{
    // The clamp stops the face at both ends: dragging a closed row to the right leaves it at 0,
    // and no drag uncovers more than the actions' width.
    m_offset = std::clamp(offset, 0, actionsWidth());
    if (m_content) m_content->setGeometry(-m_offset, 0, width(), height());
    // Hidden while covered, so that no edge of them shows past a rounded face.
    for (QWidget* action : m_actionWidgets) action->setVisible(m_offset > 0);
}

void SlidableActionRow::resizeEvent(QResizeEvent*)
{
    const int total = actionsWidth();
    const int count = static_cast<int>(m_actionWidgets.size());
    int x = width() - total;
    for (int i = 0; i < count; ++i) {
        // The last action takes the pixels the division leaves over: a total of 200 for three
        // actions gives 66, 66 and 68. With no actions the loop does not run, so nothing is
        // divided by zero.
        const int w = total / count + (i == count - 1 ? total % count : 0);
        m_actionWidgets[static_cast<size_t>(i)]->setGeometry(x, 0, w, height());
        x += w;
    }
    // The uncovered width may change with the row's, so an open row is placed again at its new
    // full offset.
    placeContent(m_open ? total : 0);
}

void SlidableActionRow::openAction()
{
    const bool wasOpen = m_open;
    m_open = true;
    placeContent(actionsWidth());
    // Told only on the change from closed to open, and after the state is set, so the listener
    // already sees this row as open.
    if (!wasOpen && onActionOpened) onActionOpened();
}

void SlidableActionRow::closeAction()
{
    m_open = false;
    placeContent(0);
}

void SlidableActionRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_pressX = qRound(event->position().x());
    m_dragging = false;
}

void SlidableActionRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int dx = qRound(event->position().x()) - m_pressX;
    // Once a drag has begun, coming back within the slop does not make it a tap again.
    if (!m_dragging && std::abs(dx) < kSlideSlopPx) return;
    m_dragging = true;
    // The distance counts from the settled place: with actions 200 wide, moving 50 to the right on
    // an open row gives 150, and 50 to the left on a closed one gives 50.
    placeContent((m_open ? actionsWidth() : 0) - dx);
}

void SlidableActionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (m_dragging) {
        m_dragging = false;
        // Exactly half is not enough: of 200, an offset of 100 shuts the row and 101 opens it.
        if (m_offset > actionsWidth() / 2)
            openAction();
        else
            closeAction();
        return;
    }
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at)) return;
    if (!m_open) {
        if (m_onTap) m_onTap();
        return;
    }
    // Closing first hides the actions, but hidden widgets keep their geometry, so the hit test
    // below still works. The loop returns right after the handler and touches no member once it
    // has run.
    closeAction();
    for (size_t i = 0; i < m_actionWidgets.size(); ++i) {
        if (m_actionWidgets[i]->geometry().contains(at)) {
            if (m_actions[i].onTap) m_actions[i].onTap();
            return;
        }
    }
}
