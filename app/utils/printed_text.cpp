/*
 * Makes record text printable by putting spaces in place of control characters and line breaks,
 * and by limiting its length. oneLine does the replacing and bounded only the cutting, while
 * boundedLines splits at line breaks, passes each piece through oneLine and stops where the
 * allowance shared by the lines runs out.
 */
#include "utils/printed_text.h"

#include "utils/text_cut.h"

namespace {

constexpr QChar kEllipsis(0x2026);

// The length of the line break at `at`: 2 for CR LF, 1 for another, 0 for none.
qsizetype lineBreakAt(const QString& text, qsizetype at)
{
    if (!PrintedText::breaksLine(text[at])) return 0;
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

}  // namespace

QString PrintedText::oneLine(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !isControl(text[first]) && !breaksLine(text[first])) ++first;
    if (first == text.size()) return text;
    QString out;
    out.reserve(text.size());
    out += QStringView(text).left(first);
    for (qsizetype at = first; at < text.size();) {
        const qsizetype lineBreak = lineBreakAt(text, at);
        if (lineBreak > 0 || isControl(text[at])) {
            out += QLatin1Char(' ');
            // A control character that breaks no line, such as ESC, has length 0 here and must
            // still advance by one, or the loop would never end.
            at += qMax<qsizetype>(lineBreak, 1);
        } else {
            out += text[at++];
        }
    }
    return out;
}

QString PrintedText::bounded(const QString& text)
{
    if (text.size() <= kMostPrintedCharacters) return text;
    return text.left(textCutAt(text, kMostPrintedCharacters)) + kEllipsis;
}

QStringList PrintedText::boundedLines(const QString& text)
{
    QStringList result;
    qsizetype left = kMostPrintedCharacters;  // still to print, a line break counting one
    qsizetype start = 0;
    // Runs one step past the last character, so that the line no break closes is also added.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const qsizetype lineBreak = at < text.size() ? lineBreakAt(text, at) : 0;
        if (at < text.size() && lineBreak == 0) continue;
        const QString line = oneLine(text.mid(start, at - start));
        if (line.size() > left) {
            result << line.left(textCutAt(line, left)) + kEllipsis;
            break;
        }
        result << line;
        left -= line.size() + 1;
        if (at == text.size()) break;
        // Reached at -1, when the line fitted exactly and its break did not: 4000 characters and
        // then LF.
        if (left < 0) {
            result.last() += kEllipsis;
            break;
        }
        // The loop's own ++at completes the step: for CR LF at 5, at becomes 6, start 7, and the
        // search goes on at 7.
        at += lineBreak - 1;
        start = at + 1;
    }
    return result;
}
