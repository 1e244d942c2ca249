/*
 * Feeds text to Qt as synchronous press and release events, at the point where a platform plugin
 * would report them. Both public functions go through one loop, which finds the native window and
 * sends a key per character. They share one running stamp, so the order of calls is the order of
 * the keys in time.
 */
#include "support/window_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Far from the moments Qt stamps its own test keys with (the time since the
// program started), and growing.
unsigned long stamp = 1ul << 31;

void typeOne(QWindow* window, QChar c, int msPerKey)
{
    const bool enter = c == QLatin1Char('\n');
    const bool backspace = c == QLatin1Char('\b');
    // Letters take the upper-case key code but keep their own text: 'a' goes out as key 0x41 with
    // text "a" and no Shift.
    const int key = enter ? int(Qt::Key_Return) : backspace ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
    const QString typed = enter ? QStringLiteral("\r") : QString(c);
    stamp += msPerKey;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, stamp, QEvent::KeyPress,
                                                                                        key, Qt::NoModifier, typed);
    if (window)
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, stamp + 1, QEvent::KeyRelease, key, Qt::NoModifier, typed);
}

void type(QWidget* anyInWindow, const QString& text, int msPerKey, bool keyByKey, bool continues)
{
    if (!anyInWindow) return;
    QPointer<QWindow> window = anyInWindow->window()->windowHandle();
    // Each call far from the last: no run of keys spans two.
    if (!continues) stamp += 10000;
    for (const QChar c : text) {
        // Null when the widget has no native window yet, or once a key has destroyed it; the
        // remaining text is then dropped.
        if (!window) return;
        typeOne(window, c, msPerKey);
        // Several rounds, because handling one queued event may queue another.
        if (keyByKey)
            for (int round = 0; round < 4; ++round) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
    }
}

}  // namespace

namespace WindowKeys {

void typeInOneGo(QWidget* anyInWindow, const QString& text, int msPerKey, bool continuesTheKeysBefore)
{
    type(anyInWindow, text, msPerKey, false, continuesTheKeysBefore);
}

void typeKeyByKey(QWidget* anyInWindow, const QString& text, int msPerKey)
{
    type(anyInWindow, text, msPerKey, true, false);
}

}  // namespace WindowKeys
