#pragma once
// The keys a window received while its loading overlay was up, kept in the
// order they came. A barcode scanner is a keyboard: it types its code and
// Enter without looking at the screen, so what it types during a wait is kept
// here and handed, once the wait ends and before any key typed after it, to
// the field that has the focus then, as if typed after the wait, unless that
// field lies in a dialog. Only typing is kept (keys that give text, and
// Enter): other keys are no scan and act as they always do.
//
// The order of keys and their hand-over, in one place:
// - Keys typed while the loading overlay is up are held, in the order typed;
//   no key typed later reaches a field before them: the hand-over runs once
//   the wait ends, and before any input that comes sooner (BeforeInput).
// - They go to the field that has the focus then, on a page that was there
//   when the first of them came, never in a dialog; the codes no such field
//   takes are named in a lasting message (a code the wait's end cut in two
//   named whole, its rest joining it).
// - A key handed on that starts a wait of its own (Enter looks a code up)
//   leaves the rest held for that wait's end; a field whose codes are looked
//   up side by side (a till's scanner field: markTakesCodesAtOnce) takes
//   every code held at once instead, its answers taken in the order scanned.
// - While only the lookups of such a field's codes hold the wait, nothing is
//   held (once the keys held before have been handed on): the scanner's keys
//   go on to the field with the focus as typed, when it is such a field.
// - A code held at a scanner's pace is never handed to a field that refuses
//   codes (a number, ScanFields): it is named instead.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <deque>

class QKeyEvent;
class QWidget;

class HeldKeys
{
public:
    // A key of a scan: its text, or Enter.
    static bool isTyping(const QKeyEvent& event);
    // The key that ends a code.
    static bool isEnter(const QKeyEvent& event);
    // A field that takes typed text (or lies inside one).
    static bool takesText(const QWidget* widget);
    // Marks a field whose codes are looked up side by side: the keys held
    // during a wait are all handed to it when the wait ends, even as the
    // first of them start waits of their own.
    static void markTakesCodesAtOnce(QWidget* field);
    static bool takesCodesAtOnce(const QWidget* widget);
    // Such a field, on pages that are current, in no dialog: while only the
    // lookups of its codes hold the overlay, the keys go on to it as typed.
    static bool takesCodesTypedNow(const QWidget* widget);

    // Keeps the key press; `routeLimit` is the newest page of the window when
    // the first of the keys came (its route id): a page opened later had no
    // part in what was typed.
    void hold(const QKeyEvent& event, quint64 routeLimit);
    bool empty() const { return m_keys.empty(); }
    quint64 routeLimit() const { return m_routeLimit; }
    // Whether `target` may take the keys: a field that takes text, on a page
    // that is current and was there when the keys came, in no dialog (the
    // scanner was aimed at the page: at the till, its scanner field).
    bool mayTake(const QWidget* target) const;
    // Hands the oldest key to `target` (press and release); false when none is held.
    bool handOne(QWidget* target);
    // The keys end inside a code: text typed after the last Enter.
    bool endInCode() const;
    // The oldest code held, up to its Enter, came at a scanner's pace (ScanPace).
    bool nextIsScan() const;
    // The codes the keys make, oldest first: each one ended by Enter, and the
    // text typed after the last Enter; all are forgotten.
    QStringList takeCodes();

private:
    struct Key
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // The window system's, kept for the field it is handed to.
        quint64 timestamp = 0;
    };
    std::deque<Key> m_keys;
    quint64 m_routeLimit = 0;
};
