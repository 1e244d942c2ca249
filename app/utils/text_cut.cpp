/*
 * Cuts at the last grapheme boundary within the limit; a grapheme reaching back more than 32 code
 * units is split, but no surrogate pair.
 */
#include "utils/text_cut.h"

#include <QTextBoundaryFinder>

qsizetype textCutAt(QStringView text, qsizetype most)
{
    if (text.size() <= most) return text.size();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.left(most + 1));
    graphemes.setPosition(most);
    if (graphemes.isAtBoundary()) return most;
    const qsizetype before = graphemes.toPreviousBoundary();
    if (before >= most - 32) return before;
    return text.at(most - 1).isHighSurrogate() ? most - 1 : most;
}
