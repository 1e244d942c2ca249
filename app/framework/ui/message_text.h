#pragma once
// What a message box shows of its text: a toast, the lasting toast, an alert
// and a confirmation. A back end may send a message of any length (a refusal
// of a million characters has come), so no box lays out or draws more than a
// few lines of it: the rest is cut, and the last line shown ends in "…".
// Everyday messages, a sentence or a short list a line each, show whole and
// as they are.
#include <QFont>
#include <QString>
#include <QStringView>

#include "utils/text_cut.h"

// No box shows more lines of a message than this (an alert's and a
// confirmation's message, the lines of a toast together).
inline constexpr int kMessageLines = 8;
// A toast shows at most this many lines of each of its paragraphs, so that a
// long message leaves room for the short one beside it (the codes a wait did
// not take, under the message the wait ended with).
inline constexpr int kMessageParagraphLines = 4;
// Before any layout a message is cut to this many characters, far more than
// any box shows: what it costs is bounded whatever its length.
inline constexpr int kMessageCharacters = 4000;

// The text cut to kMessageCharacters characters and "…"; a shorter one as it is.
QString boundedMessage(const QString& text);

// A peer's message shown beside a paragraph of our own (a back end's refusal
// above the codes a wait did not take): one paragraph, its line breaks shown
// as spaces, of at most kMessageBesideCharacters characters, cut with "…". A
// toast shows kMessageParagraphLines lines of it at most, so the paragraph
// after it keeps the rest of the box, whatever the peer sent.
inline constexpr int kMessageBesideCharacters = 600;
QString messageBeside(const QString& text);

// The lines of `text` that a toast shows at `width` pixels in `font`, broken
// as drawn (at word boundaries, inside a word longer than the line) and
// joined by line breaks: at most kMessageParagraphLines of a paragraph (each
// line break starts one) and kMessageLines in all, the last line of a cut
// ending in "…". A text that shows whole comes back as it is.
QString messageLines(const QString& text, const QFont& font, int width);
