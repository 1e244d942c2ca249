#pragma once
// Texts that must show whole in a box sized for the Chinese text: the font
// shrinks until the text fits, down to a share of its size.
#include <QFont>
#include <QString>

#include <QHash>

#include <functional>

#include "widgets/common_text.h"

class QLineEdit;
class QTextLine;

class TextFit
{
public:
    // `font`, or a smaller size of it at which `text` is at most `width` pixels
    // wide; never below `minimumShare` of the size.
    static QFont fitted(const QFont& font, const QString& text, int width, double minimumShare = 0.6);
    // The same for a text wrapped at word boundaries: the size at which it
    // takes at most `maxLines` lines of at most `width` pixels, no word broken.
    static QFont fittedLines(const QFont& font, const QString& text, int width, int maxLines,
                             double minimumShare = 0.6);
    // Breaks `text` at word boundaries into lines of `width` pixels in `font`,
    // handing each to `each` until it answers false or the text ends.
    static void wrapLines(const QFont& font, const QString& text, double width,
                          const std::function<bool(const QTextLine&)>& each);
    // Whether `text` wraps at word boundaries into at most `maxLines` lines of
    // at most `width` pixels in `font`, no word broken.
    static bool fitsInLines(const QFont& font, const QString& text, double width, int maxLines);
    // The narrowest width at which `text` wraps at word boundaries into at
    // most `maxLines` lines in `font`, no word broken.
    static int narrowestWidth(const QFont& font, const QString& text, int maxLines);
    // The width in design units of the text at a design font size.
    static double designWidth(const QString& text, double fontSize, int weight = 400);
    // The width in which a line edit draws its text and its hint: its contents
    // less the style's padding, its text margins and the 2 pixels it keeps on
    // each side. A hint wider than that is cut with an ellipsis.
    static int lineEditTextRoom(const QLineEdit* edit);
    // Keeps the hint of `edit` whole: while the edit is empty its font gets
    // smaller where the hint does not fit, down to `minimumShare` of the
    // font it has now; typed text keeps that font.
    static void keepHintWhole(QLineEdit* edit, double minimumShare = 0.6);
};

// A text of at most `maxLines` lines that shows whole at its width: a little
// smaller on one line where that is enough, else wrapped at word boundaries
// and, where a word or the lines still do not fit (English in a box sized for
// Chinese), smaller still, down to `minimumShare` of its size.
class FittingTextLabel : public CommonTextLabel
{
    Q_OBJECT
public:
    FittingTextLabel(const QString& text, const TextStyle& style, int maxLines, Qt::Alignment align,
                     double minimumShare = 0.6, QWidget* parent = nullptr);

    // What the text needs at its own size: a label shrunk to fit still asks
    // for that room, so a layout gives it back when it can.
    QSize sizeHint() const override;
    // The font at its own size, and the least share of that size it shrinks to.
    QFont baseFont() const { return m_baseFont; }
    double minimumShare() const { return m_minimumShare; }
    // As tall as its lines in the font it takes at that width.
    int heightForWidth(int width) const override;
    // The font it takes at a width.
    QFont fontFor(int width) const;
    // The narrowest width at which it shows whole, at its least size.
    int narrowestWholeWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The font a width takes and the lines it takes there (0 until asked).
    struct FitAt
    {
        QFont font;
        int lines = 0;
    };
    FitAt& fitAt(int width) const;

    QFont m_baseFont;
    double m_minimumShare;
    // What each width asked for took, for the text it holds: a layout asks
    // at the same few widths again and again, and each answer lays the text
    // out at several sizes.
    mutable QString m_fitsOf;
    mutable QHash<int, FitAt> m_fits;
    // The narrowest whole width, found for the text it holds: a layout asks
    // for it at every height it asks for.
    mutable QString m_narrowestOf;
    mutable int m_narrowest = -1;
};
