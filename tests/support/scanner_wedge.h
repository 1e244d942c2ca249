#pragma once
// A barcode scanner as the till has it: a keyboard that types the code and
// Enter into the window, a key every few ms by the window system's stamps,
// as the window system delivers keys (to the window, which hands them to the
// widget that has the focus), at once, whatever the screen shows. The
// cashier scans without looking: nothing here waits for the loading overlay
// to go.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "support/window_keys.h"

inline void scanIntoWindow(QWidget* anyInWindow, const QString& code)
{
    WindowKeys::typeInOneGo(anyInWindow, code + QLatin1Char('\n'), WindowKeys::kScannerMsPerKey);
}

// Keys that waited for a busy window, handed on in one go: each press and
// release given to the window one after another, in one turn, with nothing
// that the event loop holds (queued work, a hand-over) running between them.
// `text` is typed as it stands, "\n" as Enter, at a scanner's pace.
inline void typeInOneTurn(QWidget* anyInWindow, const QString& text)
{
    WindowKeys::typeInOneGo(anyInWindow, text, WindowKeys::kScannerMsPerKey);
}

// Keys that a busy window hands on once the turn now running ends, in one go:
// after the work of that turn, ahead of any work queued after this call (the
// hand-over of the keys held during a wait, queued once the wait's end has
// been told). Called as a wait ends: the scanner's keys that came meanwhile.
inline void typeAfterThisTurn(QWidget* anyInWindow, const QString& text)
{
    QPointer<QWidget> window = anyInWindow->window();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, text] {
            if (window) typeInOneTurn(window, text);
        },
        Qt::QueuedConnection);
}
