#pragma once
// Keys given to a window as the window system hands them on: each press and
// release stamped with the moment it was typed (the window system's clock,
// which the program reads to tell a scanner from a person), delivered to the
// window, which gives them to the widget that has the focus. The stamps run
// on from one call to the next, far apart, so that two calls never make one
// run of keys.
#include <QString>

class QWidget;

namespace WindowKeys {

// A scanner's pace, and a person's.
constexpr int kScannerMsPerKey = 5;
constexpr int kHandMsPerKey = 100;

// Types `text` ("\n" for Enter, "\b" for Backspace) into the window of `anyInWindow`, a key every
// `msPerKey` ms by the stamps, all in one go: nothing queued runs between
// the keys (a busy window hands on what waited for it so). With
// `continuesTheKeysBefore`, the first key comes `msPerKey` after the last key
// typed here before: the rest of a code whose first keys came meanwhile.
void typeInOneGo(QWidget* anyInWindow, const QString& text, int msPerKey, bool continuesTheKeysBefore = false);
// The same, with what each key brings (a rebuild, a focus change) run
// before the next, as when a person types.
void typeKeyByKey(QWidget* anyInWindow, const QString& text, int msPerKey);

}  // namespace WindowKeys
