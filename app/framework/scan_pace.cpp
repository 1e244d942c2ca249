#include "framework/scan_pace.h"

#include <QList>

bool ScanPace::quick(quint64 timestamp) const
{
    // The window system's clock counts milliseconds in 32 bits (X11's wraps
    // every 49 days): the gap is taken so. A key stamped before the last one
    // is no quick key.
    return timestamp != 0 && m_last != 0 && quint32(timestamp - m_last) <= kKeyGapMs;
}

ScanPace::Step ScanPace::feed(bool enter, const QString& text, quint64 timestamp, bool autoRepeat)
{
    const bool continues = !autoRepeat && inRun() && quick(timestamp);
    if (enter) {
        const bool scan = continues && m_code.size() >= kShortestCode;
        const QString code = m_code;
        breakRun();
        if (!scan) return Step::enter;
        m_code = code;
        return Step::scanEnds;
    }
    m_last = autoRepeat ? 0 : timestamp;
    if (continues) {
        m_code += text;
        return Step::typing;
    }
    m_code = autoRepeat ? QString() : text;
    return Step::runStarts;
}

void ScanPace::breakRun()
{
    m_code.clear();
    m_last = 0;
}

bool ScanPace::isScan(const QString& text, const QList<quint64>& timestamps)
{
    ScanPace pace;
    bool scan = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool enter = text.at(i) == QLatin1Char('\n');
        const quint64 at = i < timestamps.size() ? timestamps.at(i) : 0;
        const Step step = pace.feed(enter, enter ? QString() : QString(text.at(i)), at);
        if (enter) scan = step == Step::scanEnds;
    }
    return scan;
}
