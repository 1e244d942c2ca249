#pragma once
// What an alert or a confirmation says. The program's own words (its text and
// the question under the rest) show whole; what a peer sent is bounded: at
// most kShownNames of the names it gave (a dish's, two lines each at most) and
// "and n more" for the rest, and at most kMessageLines lines of its message
// (framework/ui/message_text.h). The text, the names and the message scroll
// once taller than kScrollHeight; the question and the buttons under it
// always show.
#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

struct AlertMessage
{
    // The program's own words, whole.
    QString text;
    // Names a peer gave, one a row.
    QStringList names;
    // A message a peer sent.
    QString peerMessage;
    // The program's own question, whole, under the rest.
    QString question;

    static constexpr int kShownNames = 8;
    // In design units: the most the scrolling part takes.
    static constexpr int kScrollHeight = 480;
    // The most of a value a peer sent that the program's own words take in.
    static constexpr int kMostJoinedCharacters = 32;

    // A value a peer sent (a phone number, a table's name) to be joined into
    // the program's own words: at most kMostJoinedCharacters characters of it,
    // the rest cut with "…", so that the words around it show; no real value
    // comes near that length.
    static QString joined(const QString& value);

    // The words in a column `width` pixels wide, centred, in the alert's text
    // size (design units) and colour: the part that scrolls (objects "message",
    // "alertName", "alertMore", "peerMessage" in "alertWords") above the
    // question ("question").
    QWidget* build(int width, int textSize, const QColor& color) const;
};
