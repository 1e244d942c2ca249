#pragma once
// Watches the event loop for as long as it lives: the longest a timer of a few
// milliseconds came late (how long the window stood still at worst), and how
// far the process's resident memory rose above where it stood at the start, at
// its peak (the kernel's high-water mark, reset when the probe starts, so a
// peak between two ticks counts too). Linux only, as the test machines are.

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>

class EventLoopProbe
{
public:
    static constexpr int kTickMs = 5;

    EventLoopProbe()
    {
        // Writing 5 resets the high-water mark to the memory held now.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
        m_startKb = statusKb("VmRSS:");
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestStallMs = std::max(m_longestStallMs, now - m_lastTick - kTickMs);
            m_lastTick = now;
        });
        m_clock.start();
        m_timer.start();
    }

    // Counts the time since the last tick as well, so that a stall still
    // going on when it is read is not missed.
    qint64 longestStallMs() const { return std::max(m_longestStallMs, m_clock.elapsed() - m_lastTick - kTickMs); }
    qint64 peakGrowthKb() const { return statusKb("VmHWM:") - m_startKb; }

private:
    // A field of /proc/self/status, in kB; -1 when it cannot be read.
    static qint64 statusKb(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toLongLong();
        return -1;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longestStallMs = 0;
    qint64 m_startKb = 0;
};
