#pragma once
// Waiting for the back end's answers in page and flow tests.

#include "http/http_manager.h"
#include "support/event_wait.h"

#include <QNetworkReply>

// Every request the client started has been answered and handled: a reply
// lives until its answer has gone to the caller.
inline bool httpIdle()
{
    return HttpManager::instance().findChildren<QNetworkReply*>().isEmpty();
}

// Waits until the client is idle, then delivers what the answers queued.
inline bool waitForAnswers(std::chrono::milliseconds limit = kWaitLimit,
                           std::source_location where = std::source_location::current())
{
    const bool idle = waitUntil(httpIdle, limit, "the back end's answers to be handled", where);
    flushEvents();
    return idle;
}
