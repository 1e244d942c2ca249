#pragma once
// The processor time the calling thread has spent since the timer started: a
// bound on the work the window's thread did, which other programs on a busy
// machine do not stretch as they stretch the time on the clock.
#include <QtGlobal>

#include <ctime>

class ThreadCpuTimer
{
public:
    ThreadCpuTimer() : m_start(now()) {}
    void start() { m_start = now(); }
    qint64 elapsed() const { return (now() - m_start) / 1000000; }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start;
};
