/*
 * Reduces the application's focus changes to a signal about one replaceable widget. The calls and
 * the application's own signal meet in update(), which compares the live focus with the last
 * stored answers and emits only on a difference.
 */
#include "widgets/focus_node.h"

#include "utils/log_util.h"

#include <QApplication>
#include <QWidget>

FocusNode::FocusNode(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void FocusNode::attach(QWidget* widget)
{
    if (m_widget == widget) return;
    // Read before the swap, since the calls below refresh the flag for the new widget.
    const bool passOn = m_hasFocus;
    m_widget = widget;
    if (passOn) requestFocus();
    update();
}

bool FocusNode::hasFocus() const
{
    QWidget* focused = QApplication::focusWidget();
    return m_widget && focused && (focused == m_widget || m_widget->isAncestorOf(focused));
}

bool FocusNode::hasPrimaryFocus() const
{
    return m_widget && QApplication::focusWidget() == m_widget;
}

void FocusNode::requestFocus()
{
    if (!m_widget || !m_widget->isVisible()) {
        m_requested = true;
        return;
    }
    m_requested = false;
    m_widget->setFocus(Qt::OtherFocusReason);
    update();
}

void FocusNode::unfocus()
{
    m_requested = false;
    if (hasFocus()) QApplication::focusWidget()->clearFocus();
    update();
}

void FocusNode::widgetShown()
{
    if (m_requested) requestFocus();
}

void FocusNode::update()
{
    const bool focus = hasFocus();
    const bool primary = hasPrimaryFocus();
    if (focus == m_hasFocus && primary == m_hasPrimaryFocus) return;
    // Stored before the signal, so a listener that leads back here finds no difference.
    m_hasFocus = focus;
    m_hasPrimaryFocus = primary;
    emit focusChanged(focus);
}

void followFocus(FocusNode* node, Rx<bool>& hasFocus, const char* owner, std::function<void(bool)> then)
{
    // The lambda keeps a reference and a bare pointer: `hasFocus` and `owner` must outlive the
    // connection. Nothing is set until the first change.
    QObject::connect(node, &FocusNode::focusChanged, node, [&hasFocus, owner, then = std::move(then)](bool focus) {
        hasFocus.set(focus);
        MLog::d(QStringLiteral("%1 hasFocus = %2").arg(QLatin1String(owner), focus ? "true" : "false"));
        if (then) then(focus);
    });
}
