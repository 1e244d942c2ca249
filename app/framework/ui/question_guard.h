#pragma once
// What the page behind a question (a dialog, a page pushed over it) and the
// question's own fields are kept from, where the window receives its input
// and before any widget sees it:
// - A scanned code (ScanPace) that no field made for it takes
//   (ScanFields::takesScan): a weight, a quantity, an amount, a form's field,
//   a widget that takes no text, a field on the covered page. Its Enter does
//   nothing, what its keys typed is taken back from every field they reached
//   (a code the dialog's field cut at its limit leaves nothing in the
//   scanner field behind it either), and the code is named in the lasting
//   message, to be scanned again once the question is answered. Keys typed
//   by hand, at a person's pace, go where they go as ever.
// - The release of a press whose widget a question now covers (a look-up's
//   answer opened a dialog under the finger): the widget lets the press go
//   and nothing is tapped.
// Keys the loading overlay holds meanwhile never come here (OverlaySlot).
#include "framework/scan_pace.h"
#include "framework/ui/scan_fields.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

class OverlaySlot;
class QKeyEvent;
class QMouseEvent;

class QuestionGuard : public QObject
{
    Q_OBJECT
public:
    QuestionGuard(QWidget* window, OverlaySlot* overlay);
    ~QuestionGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QKeyEvent* key);
    void notePress(QMouseEvent* press);
    bool filterRelease(QMouseEvent* release);
    // Keeps what the field the key goes to holds, the first time a key of the run reaches it.
    void touch(QWidget* target);
    void takeBack(bool all);
    // Follows the window the frame lies in.
    void watchWindow();

    QWidget* m_window;
    QPointer<QWindow> m_watched;
    QPointer<OverlaySlot> m_overlay;
    ScanPace m_pace;
    // The fields the keys of the run going on reached, as they were before.
    std::vector<ScanFields::Snapshot> m_touched;
    // The Enter of a refused scan: its release does nothing either.
    bool m_enterTaken = false;
    struct Press
    {
        Qt::MouseButton button = Qt::NoButton;
        QPointer<QWidget> widget;
    };
    std::vector<Press> m_presses;
};
