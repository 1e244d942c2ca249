/*
 * Keeps key presses in a queue and later replays them as made-up key events, or joins them into
 * whole codes. The first key held fixes a route limit, which mayTake compares with the pages
 * around a field. handOne sends one key at a time and does not ask mayTake itself: the caller has
 * to ask before each key, since the key before it may have moved the focus or closed the page.
 */
#include "framework/ui/held_keys.h"

#include "framework/scan_pace.h"
#include "framework/ui/navigator.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

bool HeldKeys::isTyping(const QKeyEvent& event)
{
    // Shift is not among these, so a capital letter typed with it still counts as typing.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (isEnterKey(event.key())) return true;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool HeldKeys::isEnter(const QKeyEvent& event)
{
    return isEnterKey(event.key());
}

bool HeldKeys::takesText(const QWidget* widget)
{
    // The walk goes up through the parents, because the focus may lie on a widget inside the
    // field.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            w->inherits("RawKeyboardBoxWidget"))
            return true;
    }
    return false;
}

namespace {

const char* const kTakesCodesAtOnce = "heldKeysTakesCodesAtOnce";

}  // namespace

void HeldKeys::markTakesCodesAtOnce(QWidget* field)
{
    if (field) field->setProperty(kTakesCodesAtOnce, true);
}

bool HeldKeys::takesCodesAtOnce(const QWidget* widget)
{
    // Stops at the window without looking at it: a mark on a window itself has no effect.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->property(kTakesCodesAtOnce).toBool()) return true;
    return false;
}

bool HeldKeys::takesCodesTypedNow(const QWidget* widget)
{
    if (!takesCodesAtOnce(widget) || !widget->isVisible() || Route::isLeaving(widget)) return false;
    // Goes from the page's route to the route its navigator lies in, and on outwards. A nested
    // page may be on top of its own navigator while a dialog covers the page around it.
    for (Route* route = Route::of(widget); route; route = route->navigator() ? Route::of(route->navigator()) : nullptr)
        if (!route->isCurrent() || route->options().dialog) return false;
    return true;
}

void HeldKeys::hold(const QKeyEvent& event, quint64 routeLimit)
{
    // Only the first key sets the limit. Held first at limit 7, the keys keep 7 even if page 8
    // opens before the next one, so page 8 gets none of them.
    if (m_keys.empty()) m_routeLimit = routeLimit;
    m_keys.push_back(Key{event.key(), event.modifiers(), event.text(), event.timestamp()});
}

bool HeldKeys::mayTake(const QWidget* target) const
{
    if (!target || !target->isVisible() || !takesText(target) || Route::isLeaving(target)) return false;
    for (Route* route = Route::of(target); route;
         route = route->navigator() ? Route::of(route->navigator()) : nullptr) {
        // A page opened later had no part in what was typed, and a dialog,
        // even one open when the keys came (a member's number looked up),
        // never takes a scan: it would fill the dialog's field and submit it.
        if (!route->isCurrent() || route->id() > m_routeLimit || route->options().dialog) return false;
    }
    return true;
}

bool HeldKeys::handOne(QWidget* target)
{
    if (m_keys.empty() || !target) return false;
    const Key key = m_keys.front();
    // Taken off before it is sent: sendEvent runs the handlers at once, and they may hold or hand
    // on keys themselves.
    m_keys.pop_front();
    const QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
    press.setTimestamp(key.timestamp);
    QApplication::sendEvent(target, &press);
    // The press may have closed the page; the release then has nowhere to go.
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        release.setTimestamp(key.timestamp);
        QApplication::sendEvent(guard, &release);
    }
    return true;
}

bool HeldKeys::endInCode() const
{
    return !m_keys.empty() && !isEnterKey(m_keys.back().key);
}

bool HeldKeys::nextIsScan() const
{
    QString text;
    QList<quint64> timestamps;
    for (const Key& key : m_keys) {
        const bool enter = isEnterKey(key.key);
        text += enter ? QStringLiteral("\n") : key.text;
        // One time for each character, so that text and times have equal length: "A", "B" and
        // Enter give three of each.
        for (qsizetype i = 0; i < (enter ? 1 : key.text.size()); ++i) timestamps << key.timestamp;
        if (enter) return ScanPace::isScan(text, timestamps);
    }
    return false;
}

QStringList HeldKeys::takeCodes()
{
    QStringList codes;
    QString typing;
    for (const Key& key : m_keys) {
        if (isEnterKey(key.key)) {
            // An Enter with nothing before it makes no code: "12", Enter, Enter, "34" gives "12"
            // and "34".
            if (!typing.isEmpty()) codes << typing;
            typing.clear();
        } else {
            typing += key.text;
        }
    }
    if (!typing.isEmpty()) codes << typing;
    m_keys.clear();
    return codes;
}
