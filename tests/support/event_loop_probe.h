#pragma once
// Watches the event loop for as long as it lives: the most processor time the
// window's thread spent between two turns of a timer of a few milliseconds
// (how long the window stood still at worst, counted in its own work, which a
// loaded machine does not stretch as it stretches the clock's time), and how
// far the process's resident memory rose above where it stood at the start, at
// its peak (the kernel's high-water mark, reset when the probe starts, so a
// peak between two ticks counts too). Linux only, as the test machines are.

#include "support/thread_cpu_timer.h"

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
            m_longestBusyMs = std::max(m_longestBusyMs, m_sinceTick.elapsed());
            m_sinceTick.start();
        });
        m_sinceTick.start();
        m_timer.start();
    }

    // The longest stretch of the thread's work between two ticks, in ms of
    // its processor time; the stretch going on when it is read counts too.
    qint64 longestBusyMs() const { return std::max(m_longestBusyMs, m_sinceTick.elapsed()); }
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
    ThreadCpuTimer m_sinceTick;
    qint64 m_longestBusyMs = 0;
    qint64 m_startKb = 0;
};
