#pragma once
// A text that came from a record (a name, a note, an address, a shop's ticket
// text) as a receipt printer, a label printer or a scale gets it: as text and
// nothing else. Its control characters (U+0000 to U+001F, U+007F, U+0080 to
// U+009F) would reach the device as commands of their own (ESC p opens the cash
// drawer, ESC m cuts the paper, a line feed ends a label's command), so none is
// left: each shows as a space, and a text printed over lines of its own keeps
// its line breaks as lines.

#include <QChar>
#include <QString>
#include <QStringList>

namespace PrintedText {

// One of the control characters above.
constexpr bool isControl(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// A character that ends a line: CR, LF, VT, FF, NEL (U+0085) and the line and
// paragraph separators (U+2028, U+2029). CR LF is one line break.
constexpr bool breaksLine(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

// The text on one line: each line break and every other control character
// shows as one space. A text without either comes back as it is.
QString oneLine(const QString& text);

// A ticket prints at most this many characters of a record's text: far more
// than any name, note, address or advertisement holds, while what a longer
// one costs the print job (laid out, measured and encoded on the window's
// thread) would grow with its length.
inline constexpr qsizetype kMostPrintedCharacters = 4000;

// The text cut to kMostPrintedCharacters characters (between two characters
// as drawn) and "…"; a shorter one as it is.
QString bounded(const QString& text);

// The lines of a text printed over lines of its own, split at its line breaks,
// each as oneLine (an empty text is one empty line), of at most
// kMostPrintedCharacters characters in all, a line break counting one: the
// line where they run out is cut and ends in "…", and the lines after it are
// left out.
QStringList boundedLines(const QString& text);

}  // namespace PrintedText
