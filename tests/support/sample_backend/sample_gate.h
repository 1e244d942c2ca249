#pragma once
// A gate for the requests of one kind that a test wants answered late: while
// the gate holds, each such request waits at it (on its own thread, 10 s at
// most) until the test releases those waiting.

#include <chrono>
#include <condition_variable>
#include <mutex>

class SampleGate
{
public:
    void hold(bool holding)
    {
        std::lock_guard lock(m_mutex);
        m_holding = holding;
        if (!holding) m_opened.notify_all();
    }
    // Lets every request waiting now go on; the gate keeps holding later ones.
    void release()
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
        m_opened.notify_all();
    }
    // Waits here while the gate holds, until a release after the arrival.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        const long long seen = m_releases;
        m_opened.wait_for(lock, std::chrono::seconds(10), [&] { return !m_holding || m_releases != seen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_holding = false;
    long long m_releases = 0;
};
