#include "widgets/common_text.h"

#include "framework/size_adapter.h"
#include "framework/ui/message_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont::Weight toWeight(int weight)
{
    return QFont::Weight(std::clamp(weight, 100, 900));
}

// A character that breaks a line where the text is drawn, or a tab.
bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

// More marks than this on one letter draw as a smudge, and laying them out
// takes time that grows with their square.
constexpr int kMostMarks = 16;

// Whether the character at `at` (a pair of surrogates counted as one, of
// `units` units) is a combining mark.
bool markAt(QStringView text, qsizetype at, qsizetype* units)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::isMark(QChar::surrogateToUcs4(c, text.at(at + 1)));
    }
    *units = 1;
    return c.isMark();
}

// Whether `text` holds a line break, a tab or more marks on a letter than are shown.
bool needsShaping(QStringView text)
{
    int marks = 0;
    for (qsizetype at = 0, units = 1; at < text.size(); at += units) {
        if (breaksLine(text.at(at))) return true;
        marks = markAt(text, at, &units) ? marks + 1 : 0;
        if (marks > kMostMarks) return true;
    }
    return false;
}

// Where paintEvent puts the baseline of a one-line text in a line `height`
// tall: the shaped line centred in it, its baseline as far below its top as
// its fonts rise.
double placedBaseline(const QString& text, const QFont& font, double height)
{
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(text.size()) + 1);
    const double ascent = line.ascent();
    layout.endLayout();
    return (height - shaped.size().height()) / 2 + ascent;
}

}  // namespace

QString labelText(const QString& text)
{
    const bool tooLong = text.size() > kMostShownCharacters;
    const QStringView kept =
        tooLong ? QStringView(text).left(textCutAt(text, kMostShownCharacters)) : QStringView(text);
    if (!tooLong && !needsShaping(kept)) return text;
    QString shown;
    shown.reserve(kept.size() + 1);
    int marks = 0;
    for (qsizetype at = 0, units = 1; at < kept.size(); at += units) {
        if (breaksLine(kept.at(at))) {
            units = 1;
            while (at + units < kept.size() && breaksLine(kept.at(at + units))) ++units;
            // A run of breaks between two words is one space; at either end, none.
            if (!shown.isEmpty() && at + units < kept.size()) shown.append(QLatin1Char(' '));
            marks = 0;
            continue;
        }
        marks = markAt(kept, at, &units) ? marks + 1 : 0;
        if (marks <= kMostMarks) shown.append(kept.mid(at, units));
    }
    if (tooLong) shown.append(QChar(0x2026));
    return shown;
}

QFont TextStyle::font(QFont base) const
{
    if (fontSize) base.setPixelSize(std::max(1, int(std::lround(*fontSize))));
    if (fontWeight) base.setWeight(toWeight(*fontWeight));
    if (underline) base.setUnderline(*underline);
    return base;
}

TextStyle CommonTextStyle::setStyle(int fontSize, const QColor& color)
{
    TextStyle style;
    style.fontSize = SizeAdapter::textSize(fontSize);
    style.color = color;
    style.fontWeight = 400;
    return style;
}

TextStyle CommonTextStyle::setMediumStyle(int fontSize, const QColor& color)
{
    TextStyle style = setStyle(fontSize, color);
    style.fontWeight = 500;
    return style;
}

TextStyle CommonTextStyle::setTitleStyle()
{
    TextStyle style = setStyle(28, QColor::fromRgba(0xFF333333));
    style.fontWeight = 600;
    return style;
}

TextStyle CommonTextStyle::customStyle(double fontSize, const CustomStyleOptions& options)
{
    TextStyle style;
    style.fontSize = SizeAdapter::textSize(fontSize);
    style.color = options.textColor;
    style.fontWeight = options.fontWeight;
    style.height = options.height;
    style.underline = options.decoration;
    return style;
}

CommonTextLabel::CommonTextLabel(const QString& text, const TextStyle& style, int maxLines, bool ellipsis,
                                 Qt::Alignment align, QWidget* parent)
    : QWidget(parent), m_text(text), m_shown(labelText(text)), m_color(style.color.value_or(QColor(Qt::black))),
      m_heightFactor(style.height.value_or(0)), m_maxLines(std::max(1, maxLines)), m_ellipsis(ellipsis), m_align(align)
{
    setFont(style.font(font()));
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_shown);
}

void CommonTextLabel::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    const QString shown = labelText(text);
    if (shown == m_shown) return;
    m_shown = shown;
    forgetLayout();
    setAccessibleName(m_shown);
    updateGeometry();
    update();
}

double CommonTextLabel::lineHeight() const
{
    if (m_heightFactor > 0) return font().pixelSize() * m_heightFactor;
    if (m_drawnLineHeight < 0) m_drawnLineHeight = drawnLineHeight(m_shown, font());
    return m_drawnLineHeight;
}

void CommonTextLabel::forgetLayout()
{
    m_drawnLineHeight = -1;
    m_anyScriptBaseline = -1;
    m_firstBaseline = -1;
    m_sizeHint = QSize();
    m_lines.clear();
    m_painted.clear();
    m_paintedWidth = -1;
}

void CommonTextLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) forgetLayout();
    QWidget::changeEvent(event);
}

QStringList CommonTextLabel::shownLines(int width) const
{
    const auto known = m_lines.constFind(width);
    if (known != m_lines.constEnd()) return *known;
    // A label resized step by step keeps only the widths of late.
    if (m_lines.size() >= 8) m_lines.clear();
    return *m_lines.insert(width, breakLines(width));
}

QStringList CommonTextLabel::breakLines(int width) const
{
    ++m_layoutsBuilt;
    QStringList lines;
    if (m_shown.isEmpty()) return lines;
    const QFontMetricsF metrics(font());
    QTextLayout layout(m_shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const double lineWidth = std::max(1, width);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        if (lines.size() == m_maxLines - 1) {
            // The last line that may show takes the rest of the text.
            QString rest = m_shown.mid(line.textStart());
            const bool more = layout.createLine().isValid() || metrics.horizontalAdvance(rest) > lineWidth;
            if (more && m_ellipsis) rest = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, lineWidth);
            lines.append(rest);
            break;
        }
        lines.append(m_shown.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

double CommonTextLabel::firstBaseline(int width) const
{
    const QStringList lines = shownLines(width);
    const QString first = lines.isEmpty() ? QString() : lines.first();
    if (first.isEmpty()) {
        const QFontMetricsF metrics(font());
        return (lineHeight() - metrics.height()) / 2 + metrics.ascent();
    }
    // Asked again and again as the rows around it are placed: shaped once per first line.
    if (m_firstBaseline >= 0 && first == m_firstBaselineOf) return m_firstBaseline;
    m_firstBaselineOf = first;
    m_firstBaseline = placedBaseline(first, font(), lineHeight());
    return m_firstBaseline;
}

double CommonTextLabel::anyScriptBaseline(int width) const
{
    if (m_anyScriptBaseline < 0) {
        // A first line of Latin letters, ascending and descending, and a
        // Chinese character, as tall as its fonts draw it (or the style's
        // line height) and placed as paintEvent places a line.
        const QString mixed = QStringLiteral("Ag\u56FD");
        const double height = m_heightFactor > 0 ? font().pixelSize() * m_heightFactor
                                                 : std::max(lineHeight(), drawnLineHeight(mixed, font()));
        m_anyScriptBaseline = placedBaseline(mixed, font(), height);
    }
    return std::max(firstBaseline(width), m_anyScriptBaseline);
}

int CommonTextLabel::anyScriptHeightForWidth(int width) const
{
    const double moved = anyScriptBaseline(width) - firstBaseline(width);
    return int(std::lround(moved)) + heightForWidth(width);
}

int CommonTextLabel::heightForWidth(int width) const
{
    return int(std::ceil(shownLines(width).size() * lineHeight()));
}

QSize CommonTextLabel::sizeHint() const
{
    // Asked again and again as the layouts around it settle: laid out once
    // per text and font.
    if (m_sizeHint.isValid()) return m_sizeHint;
    const QFontMetricsF metrics(font());
    double widest = metrics.horizontalAdvance(m_shown);
    // The lines are broken by a text layout, whose width of a line may be a
    // fraction above the metrics': at this width it stays one line.
    QTextLayout layout(m_shown, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setNumColumns(int(m_shown.size()) + 1);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    const int w = int(std::ceil(widest));
    m_sizeHint = QSize(w, std::max(int(std::ceil(lineHeight())), heightForWidth(std::max(1, w))));
    return m_sizeHint;
}

QSize CommonTextLabel::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(lineHeight())));
}

void CommonTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    painter.setFont(font());
    if (m_paintedWidth != width()) {
        // Shaped once per text, font and width; a repaint only draws the glyphs.
        m_painted.clear();
        for (const QString& line : shownLines(width())) {
            QStaticText shaped(line);
            shaped.setTextFormat(Qt::PlainText);
            shaped.setPerformanceHint(QStaticText::AggressiveCaching);
            shaped.prepare(QTransform(), font());
            m_painted.push_back(std::move(shaped));
        }
        m_paintedWidth = width();
    }
    const double lh = lineHeight();
    const double total = double(m_painted.size()) * lh;
    double y = 0;
    if (m_align & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (m_align & Qt::AlignBottom)
        y = height() - total;
    for (const QStaticText& line : m_painted) {
        const QSizeF size = line.size();
        double x = 0;
        if (m_align & Qt::AlignRight)
            x = width() - size.width();
        else if (m_align & Qt::AlignHCenter)
            x = (width() - size.width()) / 2;
        painter.drawStaticText(QPointF(x, y + (lh - size.height()) / 2), line);
        y += lh;
    }
}

CommonTextLabel* CommonText::of(const std::optional<QString>& text, int fontSize, const QColor& color,
                                const CommonTextOptions& options)
{
    TextStyle style = CommonTextStyle::customStyle(fontSize, {.textColor = color,
                                                              .fontWeight = options.fontWeight,
                                                              .height = options.height,
                                                              .decoration = options.decoration});
    return new CommonTextLabel(text.value_or(QString()), style, options.maxLines, options.ellipsis, options.textAlign);
}

CommonTextLabel* CommonText::ofMedium(const std::optional<QString>& text, int fontSize, const QColor& color)
{
    return new CommonTextLabel(text.value_or(QString()), CommonTextStyle::setMediumStyle(fontSize, color), 2, true,
                               Qt::AlignLeft);
}

double drawnLineHeight(const QString& text, const QFont& font)
{
    double height = QFontMetricsF(font).height();
    if (text.isEmpty()) return height;
    // A line of a text layout rises and falls as far as the fonts its glyphs came from.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setNumColumns(int(text.size()) + 1);
        height = std::max(height, line.ascent() + line.descent());
    }
    layout.endLayout();
    return height;
}

QSizeF boundingTextSize(const QString& text, const TextStyle& style)
{
    if (text.isEmpty()) return QSizeF(0, 0);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n')).mid(0, 29);
    double widest = 0;
    double height = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        // Each line as tall as it draws: Chinese in a Latin font takes a taller fallback font.
        height += style.height && style.fontSize ? *style.fontSize * *style.height : drawnLineHeight(line, font);
    }
    return QSizeF(widest, height);
}
