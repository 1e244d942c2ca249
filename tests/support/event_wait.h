#pragma once
// Waiting in tests without fixed sleeps: the Qt event loop runs until the
// condition holds or the limit passes. Where time itself is under test, a
// test installs the framework's ManualClock instead and moves it by hand.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <gtest/gtest.h>
#include <source_location>
#include <string_view>

// The limit of a wait for what is bound to come (an answer, a page, a
// process): far past what the most loaded machine takes, so that only a fault
// reaches it. A look for what must not come is bounded on its own, short
// (holdsWithin).
inline constexpr std::chrono::seconds kWaitLimit{60};

// Runs the event loop until `condition()` holds; false when `limit` passed
// first. Nothing is reported: for waits whose time-out the test itself checks.
template <typename Condition>
bool holdsWithin(Condition condition, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!condition()) QThread::msleep(1);
    }
    return true;
}

// Runs the event loop until `condition()` holds. On time-out the test fails
// with the caller's place and `what`, and false is returned, so that
// ASSERT_TRUE(waitUntil(...)) also stops the test there.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = kWaitLimit, std::string_view what = {},
               std::source_location where = std::source_location::current())
{
    if (holdsWithin(std::move(condition), limit)) return true;
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "waited " << limit.count() << " ms in vain" << (what.empty() ? "" : " for: ") << what;
    return false;
}

// Delivers what is already queued (posted events, queued signals, deferred
// rebuilds and deletions) without waiting for time to pass: for steps whose
// effect is immediate but goes through the event queue, and before checking
// that a step did nothing.
inline void flushEvents(int rounds = 4)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
