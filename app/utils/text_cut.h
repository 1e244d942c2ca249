#pragma once
// Where a long text is cut when only its start is kept (a message box, a
// label, a printed ticket): between two characters as drawn, so that a cut
// leaves no half of a surrogate pair, nor a letter without its marks.

#include <QStringView>

// Where a text is cut to at most `most` characters: between two characters as
// drawn, not inside an emoji sequence or a letter with its marks, unless one
// of those runs on for more than a few characters.
qsizetype textCutAt(QStringView text, qsizetype most);
