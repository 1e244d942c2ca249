#include "widgets/text_fit.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

QFont TextFit::fitted(const QFont& font, const QString& text, int width, double minimumShare)
{
    if (text.isEmpty() || width <= 0 || font.pixelSize() <= 0) return font;
    QFont result = font;
    const int smallest = std::max(1, int(std::ceil(font.pixelSize() * minimumShare)));
    for (int size = font.pixelSize(); size >= smallest; --size) {
        result.setPixelSize(size);
        if (QFontMetricsF(result).horizontalAdvance(text) <= width) return result;
    }
    return result;
}

void TextFit::wrapLines(const QFont& font, const QString& text, double width,
                        const std::function<bool(const QTextLine&)>& each)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (!each(line)) break;
    }
    layout.endLayout();
}

namespace {

// How a text wraps at a width: whether it takes at most `maxLines` lines,
// none wider than the width; and, where a line is wider, how wide. Such a
// line holds one piece that cannot be broken (a word longer than the line),
// and the text fits at no width narrower than that piece.
struct Wrapping
{
    bool fits = true;
    double overflow = 0;
};

Wrapping wrapping(const QFont& font, const QString& text, double width, int maxLines)
{
    Wrapping result;
    int lines = 0;
    TextFit::wrapLines(font, text, width, [&](const QTextLine& line) {
        // A word longer than the line runs past it. No slack: a label breaks
        // and cuts its lines at the width itself.
        if (line.naturalTextWidth() > width) result.overflow = line.naturalTextWidth();
        result.fits = ++lines <= maxLines && result.overflow == 0;
        return result.fits;
    });
    return result;
}

}  // namespace

bool TextFit::fitsInLines(const QFont& font, const QString& text, double width, int maxLines)
{
    return wrapping(font, text, width, maxLines).fits;
}

QFont TextFit::fittedLines(const QFont& font, const QString& text, int width, int maxLines, double minimumShare)
{
    if (text.isEmpty() || width <= 0 || font.pixelSize() <= 0) return font;
    QFont result = font;
    const int smallest = std::max(1, int(std::ceil(font.pixelSize() * minimumShare)));
    for (int size = font.pixelSize(); size >= smallest; --size) {
        result.setPixelSize(size);
        if (fitsInLines(result, text, width, std::max(1, maxLines))) return result;
    }
    return result;
}

int TextFit::narrowestWidth(const QFont& font, const QString& text, int maxLines)
{
    if (text.isEmpty()) return 0;
    // At the width of the text on one line it takes the fewest lines it can:
    // one, or one for each line its line separators force. Where those are
    // more than `maxLines`, it never fits; the narrowest width at which it
    // takes no more lines than it must is the best it can do.
    const double oneLine = QFontMetricsF(font).horizontalAdvance(text);
    int high = std::isfinite(oneLine) ? int(std::clamp(std::ceil(oneLine) + 1, 1.0, 1.0e8)) : 1;
    if (!fitsInLines(font, text, high, std::max(1, maxLines))) {
        int lines = 0;
        wrapLines(font, text, high, [&lines](const QTextLine&) { return ++lines > 0; });
        maxLines = std::max(maxLines, lines);
    }
    if (!fitsInLines(font, text, high, maxLines)) return high;
    // It fits at `high` and at no width below `low`. Each lay-out of a long
    // text costs its length, so the search starts where the answer most
    // likely is, the text shared out over its lines, and widens its steps
    // from there before it halves.
    int low = 1;
    const auto fitsAt = [&](int width) {
        const Wrapping at = wrapping(font, text, width, maxLines);
        if (at.fits)
            high = width;
        else
            low = int(std::clamp(std::ceil(at.overflow), double(width + 1), double(high)));
        return at.fits;
    };
    const int guess = std::isfinite(oneLine) ? int(std::clamp(oneLine / maxLines, double(low), double(high))) : high;
    if (guess < high && fitsAt(guess)) {
        for (int step = 1; low < high; step *= 2) {
            if (!fitsAt(std::max(low, high - step))) break;
        }
    } else {
        for (int step = 1; low < high; step = std::min(step * 2, 1 << 28)) {
            if (fitsAt(std::min(high - 1, low + step - 1))) break;
        }
    }
    while (low < high) fitsAt(low + (high - low) / 2);
    return low;
}

double TextFit::designWidth(const QString& text, double fontSize, int weight)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    font.setWeight(QFont::Weight(weight));
    return QFontMetricsF(font).horizontalAdvance(text);
}

namespace {

// Reaches the style options a line edit paints with (a protected member).
struct LineEditStyleOptions : QLineEdit
{
    static QStyleOptionFrame of(const QLineEdit* edit)
    {
        QStyleOptionFrame option;
        (edit->*(&LineEditStyleOptions::initStyleOption))(&option);
        return option;
    }
};

// Refits the font of its line edit to the hint whenever the edit is resized
// or emptied.
class HintFitter : public QObject
{
public:
    HintFitter(QLineEdit* edit, double minimumShare)
        : QObject(edit), m_edit(edit), m_font(edit->font()), m_minimumShare(minimumShare)
    {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { refit(); });
        refit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) refit();
        return false;
    }

private:
    void refit()
    {
        const QFont wanted = m_edit->text().isEmpty()
                                 ? TextFit::fitted(m_font, m_edit->placeholderText(),
                                                   TextFit::lineEditTextRoom(m_edit) - 1, m_minimumShare)
                                 : m_font;
        if (wanted != m_edit->font()) m_edit->setFont(wanted);
    }

    QLineEdit* m_edit;
    QFont m_font;
    double m_minimumShare;
};

}  // namespace

int TextFit::lineEditTextRoom(const QLineEdit* edit)
{
    const QStyleOptionFrame option = LineEditStyleOptions::of(edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).width() - 4;
}

void TextFit::keepHintWhole(QLineEdit* edit, double minimumShare)
{
    new HintFitter(edit, minimumShare);
}

FittingTextLabel::FittingTextLabel(const QString& text, const TextStyle& style, int maxLines, Qt::Alignment align,
                                   double minimumShare, QWidget* parent)
    : CommonTextLabel(text, style, maxLines, true, align, parent), m_minimumShare(minimumShare)
{
    m_baseFont = font();
}

QSize FittingTextLabel::sizeHint() const
{
    const QSize shown = CommonTextLabel::sizeHint();
    if (font() == m_baseFont) return shown;
    const double widest = QFontMetricsF(m_baseFont).horizontalAdvance(shownText());
    return QSize(std::max(shown.width(), int(std::ceil(widest))), shown.height());
}

FittingTextLabel::FitAt& FittingTextLabel::fitAt(int width) const
{
    if (m_fitsOf != shownText()) {
        m_fits.clear();
        m_fitsOf = shownText();
    }
    const auto known = m_fits.find(width);
    if (known != m_fits.end()) return *known;
    // A label resized step by step keeps only the widths of late.
    if (m_fits.size() >= 8) m_fits.clear();
    // One line is read more easily than two, down to a modest shrink.
    QFont fitted = TextFit::fittedLines(m_baseFont, m_fitsOf, width, 1, 0.8);
    // Where that is not enough, more lines (if it may take them) and the full
    // shrink down to its minimum share.
    if (!TextFit::fitsInLines(fitted, m_fitsOf, width, 1))
        fitted = TextFit::fittedLines(m_baseFont, m_fitsOf, width, maxLines(), m_minimumShare);
    return *m_fits.insert(width, FitAt{fitted, 0});
}

QFont FittingTextLabel::fontFor(int width) const
{
    return fitAt(width).font;
}

int FittingTextLabel::heightForWidth(int width) const
{
    FitAt& fit = fitAt(width);
    if (fit.font == font()) return CommonTextLabel::heightForWidth(width);
    if (fit.lines == 0) {
        fit.lines = 1;
        while (fit.lines < maxLines() && !TextFit::fitsInLines(fit.font, m_fitsOf, width, fit.lines)) ++fit.lines;
    }
    const double lineHeight =
        lineHeightFactor() > 0 ? fit.font.pixelSize() * lineHeightFactor() : drawnLineHeight(m_fitsOf, fit.font);
    return int(std::ceil(fit.lines * lineHeight));
}

int FittingTextLabel::narrowestWholeWidth() const
{
    if (m_narrowest >= 0 && m_narrowestOf == shownText()) return m_narrowest;
    QFont least = m_baseFont;
    least.setPixelSize(std::max(1, int(std::ceil(m_baseFont.pixelSize() * m_minimumShare))));
    m_narrowestOf = shownText();
    m_narrowest = TextFit::narrowestWidth(least, m_narrowestOf, maxLines());
    return m_narrowest;
}

void FittingTextLabel::resizeEvent(QResizeEvent* event)
{
    CommonTextLabel::resizeEvent(event);
    const QFont fitted = fontFor(width());
    if (fitted == font()) return;
    setFont(fitted);
    updateGeometry();
    update();
}
