#include "utils/log_util.h"

#include "utils/log_mask.h"
#include "utils/numer_util.h"

#include <cstdio>

namespace {

bool g_enabled = false;

MLog::Writer& writer()
{
    static MLog::Writer w;
    return w;
}

const QString kTag = QStringLiteral("desktop_log");

void writePieces(const QString& text)
{
    for (qsizetype from = 0; from < text.size(); from += MLog::kSegmentLength)
        MLog::writeLine(kTag + QStringLiteral(": ") + text.mid(from, MLog::kSegmentLength));
}

}  // namespace

void MLog::init()
{
    g_enabled = false;
}

bool MLog::isEnabled()
{
    return g_enabled;
}

void MLog::setEnabled(bool on)
{
    g_enabled = on;
}

MLog::Writer MLog::setWriter(Writer w)
{
    Writer previous = std::move(writer());
    writer() = std::move(w);
    return previous;
}

// Secrets are masked in the whole text before it is cut into pieces, so that
// none survives by straddling two pieces, whatever a caller hands over. A text
// too long to keep is cut first: a secret that runs on past the cut is masked
// to its end all the same.
void MLog::_log(const QString& text)
{
    QString safe;
    if (text.size() > kMostLogged) {
        const qsizetype kept = text.at(kMostLogged - 1).isHighSurrogate() ? kMostLogged - 1 : kMostLogged;
        safe =
            LogMask::maskText(text.left(kept)) + QStringLiteral("\u2026(%1 characters more)").arg(text.size() - kept);
    } else {
        safe = LogMask::maskText(text);
    }
    if (safe.size() < kSegmentLength) {
        writeLine(kTag + QStringLiteral(" start ") + safe);
        return;
    }
    writeLine(kTag + QStringLiteral(" start================"));
    writePieces(safe);
    writeLine(kTag + QStringLiteral(" end=================="));
}

void MLog::segmentationLog(const QString& text)
{
    writePieces(LogMask::maskText(text));
}

void MLog::writeLine(const QString& line)
{
    if (const Writer& w = writer()) {
        w(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString MLog::doubleText(double value)
{
    return NumberUtil::doubleToString(value);
}

MLog::Capture::Capture()
    : m_previousWriter(MLog::setWriter([this](const QString& line) { m_lines.append(line); })),
      m_previousEnabled(MLog::isEnabled())
{
    MLog::setEnabled(true);
}

MLog::Capture::~Capture()
{
    MLog::setEnabled(m_previousEnabled);
    MLog::setWriter(std::move(m_previousWriter));
}
