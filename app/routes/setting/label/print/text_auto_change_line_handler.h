#pragma once
// Splits a long label text (remark, add-ons) into lines that fit the label
// from the field's x to the right edge. Widths are counted in units: a
// character coded 0 to 125, or any other control character (it prints as a
// space), takes one, any other UTF-16 code unit two.

#include <QString>
#include <QStringList>

class TextAutoChangeLineHandler
{
public:
    // Character width in tenths of a millimetre for a font size (1, 2, 3;
    // anything else counts as 1): 33, 66, 99.
    static int charWidthTenthMm(qint64 fontSize);
    // Dots per millimetre for line splitting and line spacing: 8 when the
    // resolution is unset (0) or 200, else 12.
    static int lineDotsPerMm(qint64 dpi);

    // The lines of `text` for a field at `startX` dots on a label `labelWidth`
    // millimetres wide (0 when unset) at `dpi` (0 when unset). No lines for an
    // empty text; a text whose last character ends a line gets an empty last line.
    static QStringList changeLine(const QString& text, qint64 fontSize, qint64 labelWidth, qint64 startX, qint64 dpi);
};
