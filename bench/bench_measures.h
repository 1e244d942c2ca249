#pragma once
// What the benchmarks measure a run by: this program's CPU time and heap,
// another process's CPU time and resident memory, and the bare scan request
// their figures stand beside; and how they hand their figures to
// scripts/bench, which compares two trees.
#include <QDir>
#include <QFile>
#include <QString>

#include <malloc.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "http/http_manager.h"
#include "models/json_mapping.h"

// The heap as the host program of this tree sets it up: an older tree whose
// mains set a process-wide allocator bound has its benchmarks set it too, so
// that a comparison measures each tree's program as it runs.
#if __has_include("../host/large_blocks.h")
#include "../host/large_blocks.h"
namespace host {
void mapLargeBlocksApart();
}
inline void heapAsTheHost()
{
    host::mapLargeBlocksApart();
}
#else
inline void heapAsTheHost() {}
#endif

// One figure for scripts/bench to compare, as a line of its own:
//   figure NAME VALUE UNIT
// NAME has no blanks (dots part its words: what, then the cart size); lower
// is better unless the name says otherwise. The lines stand after the
// benchmark's own readable text.
inline void printFigure(const std::string& name, double value, const char* unit)
{
    std::printf("figure %s %.6g %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

// This program's CPU time so far, user and system, in nanoseconds.
inline qint64 cpuNanoseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) { return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The bytes of heap in use, mapped blocks included.
inline qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// The CPU time of every thread of another process so far, in nanoseconds:
// each thread's time added as it grows, so that a thread that ends (Qt's
// own come and go) takes nothing back and the sum never falls. A thread is
// counted from the first call that sees it, with all its time then.
inline qint64 processCpu(qint64 pid)
{
    struct Seen
    {
        qint64 total = 0;
        std::map<QString, qint64> threads;
    };
    static std::map<qint64, Seen> seen;
    Seen& process = seen[pid];
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const qint64 now = stat.readAll().split(' ').value(0).toLongLong();
        qint64& last = process.threads[task];
        if (now > last) {
            process.total += now - last;
            last = now;
        }
    }
    return process.total;
}

// Resident memory of a process, in bytes.
inline qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The scan request of shop 101 alone, as the till sends it for a code.
inline QCoro::Task<> bareScanRequest(const QString& code)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = 101;
    params["barcode"] = code.toStdString();
    params["login"] = false;
    params["activity"] = true;
    co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QStringLiteral("scan"), QStringLiteral("api/commodity-server/sPcommodity/scan"), std::move(params));
}
