#include "routes/setting/label/print/text_auto_change_line_handler.h"

#include "utils/log_util.h"
#include "utils/printed_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A control character counts one unit: it prints as a space (LabelCommand::quoted).
int lineSplitUnits(QChar c)
{
    const char16_t code = c.unicode();
    return code <= 125 || PrintedText::isControl(c) ? 1 : 2;
}

}  // namespace

int TextAutoChangeLineHandler::charWidthTenthMm(qint64 fontSize)
{
    switch (fontSize) {
    case 3: return 99;
    case 2: return 66;
    default: return 33;
    }
}

int TextAutoChangeLineHandler::lineDotsPerMm(qint64 dpi)
{
    return dpi == 0 || dpi == 200 ? 8 : 12;
}

QStringList TextAutoChangeLineHandler::changeLine(const QString& text, qint64 fontSize, qint64 labelWidth,
                                                  qint64 startX, qint64 dpi)
{
    const bool logging = MLog::isEnabled();
    if (logging)
        MLog::d(QStringLiteral("changeLine text=%1 fontSize=%2 labelWidth=%3 startX=%4 dpi=%5")
                    .arg(text)
                    .arg(fontSize)
                    .arg(labelWidth)
                    .arg(startX)
                    .arg(dpi));
    QStringList lines;
    if (text.isEmpty()) return lines;

    const int e = lineDotsPerMm(dpi);
    const double w = charWidthTenthMm(fontSize) / 10.0;
    // Characters of the widest kind that fit, cut toward zero; the capacity in units is one less than twice that.
    const double fit = std::trunc((double(labelWidth) * e - double(startX)) / (w * e));
    const qint64 f = qint64(std::clamp(fit, -1e9, 1e9));
    const qint64 g = 2 * f - 1;
    const qint64 modulus = std::llabs(g);
    if (logging) MLog::d(QStringLiteral("changeLine e=%1 w=%2 f=%3 g=%4").arg(e).arg(w).arg(f).arg(g));

    qint64 i = 0;  // running width, never reset
    qint64 h = 0;  // i at the last break
    QString line;
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        line += text[k];
        i += lineSplitUnits(text[k]);
        const qint64 m = i % modulus;
        // The next character is looked at only when at least two follow this one.
        const int o = k + 2 < n ? lineSplitUnits(text[k + 1]) : 0;
        const bool full = m == 0 || (g - m == 1 && o == 2);
        if (logging) MLog::d(QStringLiteral("changeLine k=%1 i=%2 m=%3 o=%4 h=%5").arg(k).arg(i).arg(m).arg(o).arg(h));
        if (full && (h == 0 || i - h > 2)) {
            lines.append(line);
            line.clear();
            h = i;
        }
    }
    lines.append(line);
    if (logging) MLog::d(QStringLiteral("changeLine lines=") + lines.join(QStringLiteral(" | ")));
    return lines;
}
