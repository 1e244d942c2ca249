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

bool TextFit::fitsInLines(const QFont& font, const QString& text, double width, int maxLines)
{
    int lines = 0;
    bool fits = true;
    wrapLines(font, text, width, [&](const QTextLine& line) {
        // A word longer than the line runs past it. No slack: a label breaks
        // and cuts its lines at the width itself.
        fits = ++lines <= maxLines && line.naturalTextWidth() <= width;
        return fits;
    });
    return fits;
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
    int low = 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fitsInLines(font, text, middle, maxLines))
            high = middle;
        else
            low = middle + 1;
    }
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

QFont FittingTextLabel::fontFor(int width) const
{
    // One line is read more easily than two, down to a modest shrink.
    QFont fitted = TextFit::fittedLines(m_baseFont, shownText(), width, 1, 0.8);
    // Where that is not enough, more lines (if it may take them) and the full
    // shrink down to its minimum share.
    if (!TextFit::fitsInLines(fitted, shownText(), width, 1))
        fitted = TextFit::fittedLines(m_baseFont, shownText(), width, maxLines(), m_minimumShare);
    return fitted;
}

int FittingTextLabel::heightForWidth(int width) const
{
    const QFont shown = fontFor(width);
    if (shown == font()) return CommonTextLabel::heightForWidth(width);
    int lines = 1;
    while (lines < maxLines() && !TextFit::fitsInLines(shown, shownText(), width, lines)) ++lines;
    const double lineHeight =
        lineHeightFactor() > 0 ? shown.pixelSize() * lineHeightFactor() : drawnLineHeight(shownText(), shown);
    return int(std::ceil(lines * lineHeight));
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
