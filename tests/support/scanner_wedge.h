#pragma once
// A barcode scanner as the till has it: a keyboard that types the code and
// Enter into the window, as the window system delivers keys (to the window,
// which hands them to the widget that has the focus), at once, whatever the
// screen shows. The cashier scans without looking: nothing here waits for
// the loading overlay to go.
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

inline void scanIntoWindow(QWidget* anyInWindow, const QString& code)
{
    QWindow* window = anyInWindow->window()->windowHandle();
    for (const QChar c : code) QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
}
