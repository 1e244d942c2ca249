#pragma once
// Prepares the back end's terms document for the agreement page's text view.
// The document is outside input, so it is rewritten through a small tokenizer
// rather than handed over as it came:
//   - scripts and comments are dropped (the view runs nothing anyway);
//   - an element whose style attribute begins with "background" loses that
//     attribute, so the shop's colour scheme is not overridden;
//   - a title element becomes a centred heading at its place in the document
//     (the head's tags go, so that its title is shown as well);
//   - an element whose whole text equals the terms title of the current
//     language is left out, since the page's own title bar already names it.
#include <QString>

class AgreementHtml
{
public:
    struct Options
    {
        // The text of an element that is left out; empty: nothing is left out.
        QString hiddenText;
        // The title heading's font size in logical pixels.
        int titleFontPx = 28;
    };

    static QString prepare(const QString& html, const Options& options);

    // The whole text of an HTML fragment: its text pieces with entities
    // decoded, tags, comments and scripts left out.
    static QString textOf(const QString& html);
    // Decodes the character references of a text piece or attribute value.
    static QString decodeEntities(const QString& text);
    static QString escapeText(const QString& text);
};
