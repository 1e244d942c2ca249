#pragma once
// The time the calling thread has spent asleep since the timer started: waiting
// on something (a lock, a socket, a timer, a process), neither running nor
// ready to run. A busy machine makes a thread wait for a core, which the
// kernel counts apart, so it stretches this no more than the thread's
// processor time (thread_cpu_timer.h): a bound on how long a step waited.
// From the scheduler's figures of the thread (Linux, /proc/thread-self/schedstat).
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <ctime>

class ThreadSleepTimer
{
public:
    ThreadSleepTimer() : m_start(now()) {}
    void start() { m_start = now(); }
    // Why the figures could not be read, for a failure's message.
    QString problem() const { return m_start.problem.isEmpty() ? m_end.problem : m_start.problem; }
    // In ms; -1 when the scheduler's figures cannot be read.
    qint64 elapsed() const
    {
        const Sample end = now();
        m_end = end;
        if (m_start.readable && end.readable)
            return ((end.wall - m_start.wall) - (end.running - m_start.running) - (end.ready - m_start.ready)) /
                   1000000;
        return -1;
    }

private:
    struct Sample
    {
        qint64 wall = 0;
        qint64 running = 0;
        qint64 ready = 0;
        bool readable = false;
        QString problem;
    };
    static Sample now()
    {
        Sample sample;
        // The time on a core and the time waiting for one, in ns, then the count of turns.
        // A signal (a child process stopped) can cut a read short: it is read again.
        for (int attempt = 0; attempt < 5 && !sample.readable; ++attempt) {
            QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
            if (!stat.open(QIODevice::ReadOnly)) {
                sample.problem = stat.errorString();
                continue;
            }
            const QByteArray read = stat.readAll();
            const QList<QByteArray> fields = read.simplified().split(' ');
            if (fields.size() < 2) {
                sample.problem = QStringLiteral("read \"%1\" (%2)").arg(QString::fromLatin1(read), stat.errorString());
                continue;
            }
            bool running = false;
            bool ready = false;
            sample.running = fields[0].toLongLong(&running);
            sample.ready = fields[1].toLongLong(&ready);
            sample.readable = running && ready;
            if (!sample.readable) sample.problem = QStringLiteral("read \"%1\"").arg(QString::fromLatin1(read));
        }
        if (sample.readable) sample.problem.clear();
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        sample.wall = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
        return sample;
    }
    Sample m_start;
    mutable Sample m_end;
};
