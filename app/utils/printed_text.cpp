#include "utils/printed_text.h"

namespace {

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
            at += qMax<qsizetype>(lineBreak, 1);
        } else {
            out += text[at++];
        }
    }
    return out;
}

QStringList PrintedText::lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype lineBreak = lineBreakAt(text, at);
        if (lineBreak == 0) {
            ++at;
            continue;
        }
        result << oneLine(text.mid(start, at - start));
        at += lineBreak;
        start = at;
    }
    result << oneLine(text.mid(start));
    return result;
}
