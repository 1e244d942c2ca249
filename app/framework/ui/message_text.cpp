/*
 * Cuts message text to what a box can show, by characters alone or by laying out real lines.
 * messageLines walks the text paragraph by paragraph, lets Qt break each into lines, and stops at
 * the line limits, so the cost does not grow with all that lies beyond them. It gives back the
 * original text unless something had to be cut.
 */
#include "framework/ui/message_text.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr QChar kEllipsis(0x2026);

// A character that starts a new line where a toast draws its text.
bool breaksParagraph(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

}  // namespace

QString boundedMessage(const QString& text)
{
    if (text.size() <= kMessageCharacters) return text;
    return text.left(textCutAt(text, kMessageCharacters)) + kEllipsis;
}

QString messageBeside(const QString& text)
{
    // Decided on the untrimmed text, so a long message whose end is only spaces still gets the
    // ellipsis.
    const bool cut = text.size() > kMessageBesideCharacters;
    QString paragraph = text.left(cut ? textCutAt(text, kMessageBesideCharacters) : text.size());
    for (QChar& c : paragraph)
        if (breaksParagraph(c)) c = QLatin1Char(' ');
    paragraph = paragraph.trimmed();
    return cut ? paragraph + kEllipsis : paragraph;
}

QString messageLines(const QString& text, const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    // At least one pixel, for a width of zero or less.
    const double lineWidth = std::max(1, width);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    bool cut = false;
    QStringList shown;
    qsizetype from = 0;
    while (shown.size() < kMessageLines) {
        qsizetype end = from;
        while (end < text.size() && !breaksParagraph(text.at(end))) ++end;
        // The next paragraph starts after the break, and "\r\n" counts as one: in "a\r\nb" the end
        // is 1 and the next start 3. A break at the very end leaves an empty last paragraph.
        qsizetype next = end + 1;
        if (end + 1 < text.size() && text.at(end) == QLatin1Char('\r') && text.at(end + 1) == QLatin1Char('\n')) ++next;
        const bool lastParagraph = end >= text.size();
        // No more of a paragraph is laid out than a box could show.
        QString paragraph;
        if (end - from > kMessageCharacters) {
            paragraph =
                text.mid(from, textCutAt(QStringView(text).mid(from, end - from), kMessageCharacters)) + kEllipsis;
            cut = true;
        } else {
            paragraph = text.mid(from, end - from);
        }
        from = next;
        if (paragraph.isEmpty()) {
            shown.append(QString());
        } else {
            QTextLayout layout(paragraph, font);
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(lineWidth);
                ++lines;
                // Two limits meet here: this paragraph's own, and the last free line of the box.
                // With paragraphs of six lines each, the first takes four and the second the other
                // four.
                const bool lastAllowed = lines == kMessageParagraphLines || shown.size() == kMessageLines - 1;
                if (!lastAllowed) {
                    shown.append(paragraph.mid(line.textStart(), line.textLength()));
                    continue;
                }
                // The last line this paragraph may take holds the rest of it.
                QString rest = paragraph.mid(line.textStart());
                // Asking the layout for another line tells whether text is left after this one. On
                // the box's last line, a following paragraph also counts as text left over.
                const bool more = layout.createLine().isValid() || metrics.horizontalAdvance(rest) > lineWidth ||
                                  (shown.size() == kMessageLines - 1 && !lastParagraph);
                if (more) {
                    rest = metrics.elidedText(rest + kEllipsis, Qt::ElideRight, lineWidth);
                    cut = true;
                }
                shown.append(rest);
                break;
            }
            layout.endLayout();
        }
        if (lastParagraph) break;
        if (shown.size() == kMessageLines) {
            // Paragraphs left over: the last line shown says so.
            if (!shown.last().endsWith(kEllipsis))
                shown.last() = metrics.elidedText(shown.last() + kEllipsis, Qt::ElideRight, lineWidth);
            cut = true;
        }
    }
    // Nothing was lost, so the text keeps its own line breaks and is not broken at the lines found
    // here.
    if (!cut) return text;
    // Each line drawn as laid out here: the spaces a line was broken at go.
    for (QString& line : shown) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    }
    return shown.join(QLatin1Char('\n'));
}
