#include "framework/ui/question_guard.h"

#include "framework/ui/held_keys.h"
#include "framework/ui/overlay_slot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

QuestionGuard::QuestionGuard(QWidget* window, OverlaySlot* overlay)
    : QObject(window), m_window(window), m_overlay(overlay)
{
    // On the window alone, not the application: the window's input is all
    // it reads, and every other event of the program goes by untouched.
    m_window->installEventFilter(this);
    watchWindow();
}

QuestionGuard::~QuestionGuard()
{
    if (m_watched) m_watched->removeEventFilter(this);
}

void QuestionGuard::watchWindow()
{
    QWindow* handle = m_window->window()->windowHandle();
    if (handle == m_watched) return;
    if (m_watched) m_watched->removeEventFilter(this);
    m_watched = handle;
    if (m_watched) m_watched->installEventFilter(this);
}

bool QuestionGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // The window the frame lies in is made when it is first shown, and
        // another takes it when the frame moves into one.
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange ||
            event->type() == QEvent::WinIdChange)
            watchWindow();
        return false;
    }
    // Only what the window system hands this window, before its widgets.
    if (watched != m_watched) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return filterKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: notePress(static_cast<QMouseEvent*>(event)); return false;
    case QEvent::MouseButtonRelease: return filterRelease(static_cast<QMouseEvent*>(event));
    default: return false;
    }
}

bool QuestionGuard::filterKey(QKeyEvent* key)
{
    if (key->type() == QEvent::KeyRelease) {
        if (!m_enterTaken || !HeldKeys::isEnter(*key) || key->isAutoRepeat()) return false;
        m_enterTaken = false;
        key->accept();
        return true;
    }
    QWidget* top = m_window->window();
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    // What is typed into a password box is never kept: a message would name it.
    if (const auto* edit = qobject_cast<const QLineEdit*>(target); edit && edit->echoMode() != QLineEdit::Normal) {
        m_pace.breakRun();
        m_touched.clear();
        return false;
    }
    if (!HeldKeys::isTyping(*key)) {
        m_pace.breakRun();
        m_touched.clear();
        return false;
    }
    const bool enter = HeldKeys::isEnter(*key);
    switch (m_pace.feed(enter, key->text(), key->timestamp(), key->isAutoRepeat())) {
    case ScanPace::Step::runStarts: m_touched.clear(); [[fallthrough]];
    case ScanPace::Step::typing: touch(target); return false;
    case ScanPace::Step::enter: m_touched.clear(); return false;
    case ScanPace::Step::scanEnds: break;
    }
    const QString code = m_pace.code();
    m_pace.breakRun();
    if (ScanFields::takesScan(target)) {
        // Keys of it that reached a field which takes no code (a question that
        // closed as the code came) leave nothing there.
        takeBack(false);
        return false;
    }
    takeBack(true);
    m_enterTaken = true;
    key->accept();
    if (m_overlay) m_overlay->nameCodeAtQuestion(code);
    return true;
}

void QuestionGuard::touch(QWidget* target)
{
    std::optional<ScanFields::Snapshot> shot = ScanFields::snapshot(target);
    if (!shot) return;
    for (const ScanFields::Snapshot& touched : m_touched)
        if (touched.field == shot->field) return;
    m_touched.push_back(std::move(*shot));
}

void QuestionGuard::takeBack(bool all)
{
    // The newest first: a field reached twice is left as it was before the first key.
    const std::vector<ScanFields::Snapshot> touched = std::exchange(m_touched, {});
    for (auto it = touched.rbegin(); it != touched.rend(); ++it)
        if (all || ScanFields::refusesCodes(it->field) || !ScanFields::takesScan(it->field)) it->restore();
}

void QuestionGuard::notePress(QMouseEvent* press)
{
    QWidget* top = m_window->window();
    QWidget* widget = top->childAt(press->position().toPoint());
    Press noted{press->button(), widget ? widget : top};
    for (Press& held : m_presses)
        if (held.button == noted.button) {
            held = noted;
            return;
        }
    m_presses.push_back(noted);
}

bool QuestionGuard::filterRelease(QMouseEvent* release)
{
    QPointer<QWidget> pressed;
    for (auto it = m_presses.begin(); it != m_presses.end(); ++it)
        if (it->button == release->button()) {
            pressed = it->widget;
            m_presses.erase(it);
            break;
        }
    if (!pressed || !ScanFields::isCovered(pressed)) return false;
    // The release goes to the widget pressed, far outside it: it lets the
    // press go (a button is no longer down) and taps nothing, nor does any
    // widget around it that the release reaches.
    release->accept();
    const QPointF away(-1e6, -1e6);
    QMouseEvent letGo(QEvent::MouseButtonRelease, away, pressed->mapToGlobal(away), release->button(),
                      release->buttons(), release->modifiers());
    QApplication::sendEvent(pressed, &letGo);
    return true;
}
