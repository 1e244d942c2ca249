#pragma once
// A record's text value as printed: absent prints as nothing. Every text a
// ticket takes from a record comes through here, so that it reaches the
// printer as text: its control characters show as spaces (PrintedText), and
// the ticket's bytes hold no command but the template's own. A text longer
// than any record's real one is cut (PrintedText::kMostPrintedCharacters),
// so that what a ticket costs the window does not grow with it.

#include "utils/printed_text.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace TemplateText {

// The value on one line: a line break in it shows as a space.
inline QString value(const std::optional<std::string>& text)
{
    return text ? PrintedText::bounded(PrintedText::oneLine(QString::fromStdString(*text))) : QString();
}

// The value's lines, for a text the ticket prints over lines of its own; one
// empty line when it is absent.
inline QStringList lines(const std::optional<std::string>& text)
{
    return PrintedText::boundedLines(text ? QString::fromStdString(*text) : QString());
}

// Before the reason of returned dishes or a cancelled order, on the front and kitchen tickets.
inline QString reasonLabel()
{
    return QStringLiteral("原因：");
}

}  // namespace TemplateText
