#pragma once
// Work that the event loop runs on a later turn, yet before any input that
// reaches a window after it was given. A busy window hands on the taps and
// keys that waited for it in one go, ahead of the work queued meanwhile: a
// dialog closed by the first of two taps would otherwise answer after the
// second, which then acts on what the page held before the answer (a return
// confirmed at the quantity before the edit), and keys typed as a wait ends
// would reach a field ahead of those held during the wait. Here the first
// input that comes before the work's turn runs it first, then goes on, as if
// the window had been free: once, to every event filter (those the work
// installed too), with nothing given anew. The works that give themselves
// again hold an input back for a few runs at most; the rest run on their
// own turns.
#include <QObject>

#include <functional>

namespace BeforeInput {

// Runs `work` once, on a later turn of the event loop or, when a tap, a key or
// any other input reaches a window sooner, just before that input; the works
// given run in the order they were given. Never runs once `context` is gone
// (nullptr: bound to nothing). Given on the windows' thread.
void post(QObject* context, std::function<void()> work);

}  // namespace BeforeInput
