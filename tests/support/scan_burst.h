#pragma once
// A long burst of scans as a wedge scanner types it at a busy till: the keys
// of each code come at their moments whatever the window is doing, and a
// window that was busy when they came takes all that waited on its next turn,
// in one go (as the window system hands on queued keys). Beside it, work that
// holds the event loop now and then, as a loaded machine's window stands still.
#include "support/scanner_wedge.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

// A wedge scanner's burst: each code's keys come at their moments, whatever
// the window is doing; a window busy when they come takes all that waited
// on its next turn, in one go.
class WedgeBurst
{
public:
    struct Pace
    {
        int codeFromMs, codeToMs;  // from one code's Enter to the next code's first key
        int keyFromMs, keyToMs;    // between two keys of a code
    };

    WedgeBurst(QWidget* window, const QStringList& codes, Pace pace) : m_window(window)
    {
        std::mt19937 draw(20261217);
        const auto between = [&draw](int from, int to) { return std::uniform_int_distribution<int>(from, to)(draw); };
        qint64 at = 0;
        for (int i = 0; i < codes.size(); ++i) {
            for (const QChar c : codes[i]) {
                m_keys.push_back({at, c, i});
                at += between(pace.keyFromMs, pace.keyToMs);
            }
            m_keys.push_back({at, QLatin1Char('\n'), i});
            at += between(pace.codeFromMs, pace.codeToMs);
        }
        enteredAt.assign(size_t(codes.size()), -1);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { deliver(); });
    }

    void start()
    {
        clock.start();
        m_timer.start();
    }
    bool done() const { return m_next >= m_keys.size(); }

    QElapsedTimer clock;
    // When each code's Enter reached the window (ms from the start).
    std::vector<qint64> enteredAt;

private:
    struct Key
    {
        qint64 dueMs;
        QChar key;
        int code;
    };

    void deliver()
    {
        const qint64 now = clock.elapsed();
        QString text;
        std::vector<int> entered;
        while (m_next < m_keys.size() && m_keys[m_next].dueMs <= now) {
            text += m_keys[m_next].key;
            if (m_keys[m_next].key == QLatin1Char('\n')) entered.push_back(m_keys[m_next].code);
            ++m_next;
        }
        if (done()) m_timer.stop();
        if (text.isEmpty() || !m_window) return;
        for (int code : entered) enteredAt[size_t(code)] = now;
        typeInOneTurn(m_window, text);
    }

    QPointer<QWidget> m_window;
    std::vector<Key> m_keys;
    size_t m_next = 0;
    QTimer m_timer;
};

// Work that holds the event loop now and then, as a loaded machine's window
// stands still: every `everyMs`, `holdMs` of busy work.
class LoopHolder
{
public:
    LoopHolder(int everyMs, int holdMs)
    {
        m_timer.setInterval(everyMs);
        QObject::connect(&m_timer, &QTimer::timeout, [holdMs] {
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < holdMs) {}
        });
        if (holdMs > 0) m_timer.start();
    }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

// What a burst of `codes` (the goods firstId, firstId + 1, ... in order) left:
// each code looked up once, whole (those typed during a wait go out together,
// and reach the back end in any order); the lines, oldest first, are the codes
// not named, in the order scanned; a code without a line is named in the
// message that stays; and the till took many codes a wait. `lineAt`: when
// each goods' line came, in ms of the wedge's clock.
inline void expectBurstTaken(const QStringList& codes, int64_t firstId, std::vector<std::string> lookedUp,
                             const std::vector<std::string>& lines, const std::map<int64_t, qint64>& lineAt,
                             const WedgeBurst& wedge, const QString& message, int waits)
{
    const int count = int(codes.size());
    std::vector<std::string> scanned;
    for (const QString& code : codes) scanned.push_back(code.toStdString());
    std::sort(lookedUp.begin(), lookedUp.end());
    EXPECT_EQ(lookedUp, scanned);
    std::vector<std::string> taken;
    QStringList named;
    qint64 worstLag = 0;
    for (int i = 0; i < count; ++i) {
        const auto at = lineAt.find(firstId + i);
        if (at == lineAt.end()) {
            named << codes[i];
            continue;
        }
        taken.push_back(scanned[size_t(i)]);
        worstLag = std::max(worstLag, at->second - wedge.enteredAt[size_t(i)]);
    }
    EXPECT_EQ(lines, taken);
    for (const QString& code : named)
        EXPECT_TRUE(message.contains(code)) << code.toStdString() << ": no line, not named";
    EXPECT_TRUE(named.isEmpty()) << named.join(u' ').toStdString();
    EXPECT_LT(waits, count * 3 / 4) << "the worst lag " << worstLag << " ms";
    std::printf("[          ] %d codes over %lld ms, the worst lag of a line %lld ms, %d waits\n", count,
                (long long)wedge.enteredAt.back(), (long long)worstLag, waits);
}
