#pragma once
// Texts that must show whole in a box sized for the Chinese text: the font
// shrinks until the text fits, down to a share of its size.
#include <QFont>
#include <QString>

class TextFit {
public:
    // `font`, or a smaller size of it at which `text` is at most `width` pixels
    // wide; never below `minimumShare` of the size.
    static QFont fitted(const QFont& font, const QString& text, int width, double minimumShare = 0.6);
    // The width in design units of the text at a design font size.
    static double designWidth(const QString& text, double fontSize, int weight = 400);
};
