#pragma once
// Text styles and text elements in design units: every font size passes
// through SizeAdapter::textSize, so a text scales with the window width.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QSize>
#include <QSizeF>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

// A text style; entries left unset take the widget's defaults.
struct TextStyle
{
    std::optional<double> fontSize{};  // logical pixels, already scaled
    std::optional<QColor> color{};
    std::optional<int> fontWeight{};  // 100 .. 900
    std::optional<double> height{};   // line-height factor, not scaled
    std::optional<bool> underline{};  // the decoration

    // `base` with the entries of this style put in.
    QFont font(QFont base = QFont()) const;
};

// Named entries of CommonTextStyle::customStyle.
struct CustomStyleOptions
{
    std::optional<QColor> textColor{};
    std::optional<int> fontWeight{};
    std::optional<double> height{};
    std::optional<bool> decoration{};  // underline
};

class CommonTextStyle
{
public:
    static TextStyle setStyle(int fontSize, const QColor& color);
    // As setStyle with weight 500.
    static TextStyle setMediumStyle(int fontSize, const QColor& color);
    // The dialog title: 28, 0xFF333333, weight 600.
    static TextStyle setTitleStyle();
    static TextStyle customStyle(double fontSize, const CustomStyleOptions& options = {});
};

// Named entries of CommonText::of.
struct CommonTextOptions
{
    std::optional<int> fontWeight{};
    std::optional<double> height{};
    std::optional<bool> decoration{};
    int maxLines = 2;
    bool ellipsis = true;  // a cut text ends in "…"
    Qt::Alignment textAlign = Qt::AlignLeft;
};

// What a label shows of `text`: one paragraph, each run of line breaks and
// tabs (a name as the back end sends it may hold line separators) a space,
// at most 16 combining marks on a letter, and at most kMostShownCharacters
// characters, ending in "…" where it goes on: no box shows more, and every
// layout of a longer text would cost the window seconds. A text that needs
// none of that comes back as it is.
inline constexpr int kMostShownCharacters = 4000;
QString labelText(const QString& text);

// A text that wraps at word boundaries, shows at most `maxLines` lines and
// ends a cut text with an ellipsis. It lays out its text as labelText gives it.
class CommonTextLabel : public QWidget
{
    Q_OBJECT
public:
    CommonTextLabel(const QString& text, const TextStyle& style, int maxLines, bool ellipsis, Qt::Alignment align,
                    QWidget* parent = nullptr);

    // The text as given, and as laid out and drawn (labelText of it).
    QString text() const { return m_text; }
    QString shownText() const { return m_shown; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    int maxLines() const { return m_maxLines; }
    Qt::Alignment textAlignment() const { return m_align; }
    // The style's line-height factor; 0 where a line is as tall as its fonts draw it.
    double lineHeightFactor() const { return m_heightFactor; }
    // The lines as shown at the given width (the last one cut when needed).
    QStringList shownLines(int width) const;
    // How far below the top of a box of `width` the baseline of the first line
    // lies, the lines drawn from the top: each line is centred in the line
    // height, and rises as far as the fonts its glyphs come from (Chinese in a
    // Latin font falls back to one that rises higher), so a Chinese text sits
    // lower than a Latin one of the same size.
    double firstBaseline(int width) const;
    // Where that baseline would lie had the first line a Chinese character
    // beside its Latin letters: the lowest a first line of this font puts it.
    // Texts side by side that stand on it share their baseline whatever
    // script each holds, as a Latin text moves down to where a Chinese one
    // stands; it is never above firstBaseline(width).
    double anyScriptBaseline(int width) const;
    // The height of the lines at `width` moved down so.
    int anyScriptHeightForWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // How many times the lines were broken since the label was made: once per
    // text, font and width, however often it paints.
    int layoutsBuilt() const { return m_layoutsBuilt; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double lineHeight() const;
    QStringList breakLines(int width) const;
    void forgetLayout();

    // The lines broken at each width asked for (a layout asks at a few), and
    // the shaped lines of the width last painted, and the height of a line as
    // drawn; all go with the text or font.
    mutable QHash<int, QStringList> m_lines;
    mutable double m_drawnLineHeight = -1;
    mutable double m_anyScriptBaseline = -1;  // of a first line with Chinese in it
    mutable QString m_firstBaselineOf;        // the first line whose baseline is known
    mutable double m_firstBaseline = -1;
    mutable QSize m_sizeHint;  // invalid until asked for
    mutable int m_layoutsBuilt = 0;
    int m_paintedWidth = -1;
    std::vector<QStaticText> m_painted;

    QString m_text;
    QString m_shown;
    QColor m_color;
    double m_heightFactor = 0;
    int m_maxLines;
    bool m_ellipsis;
    Qt::Alignment m_align;
};

class CommonText
{
public:
    // A missing text shows an empty text.
    static CommonTextLabel* of(const std::optional<QString>& text, int fontSize, const QColor& color,
                               const CommonTextOptions& options = {});
    // In setMediumStyle, at most 2 lines, ellipsis at the end.
    static CommonTextLabel* ofMedium(const std::optional<QString>& text, int fontSize, const QColor& color);
};

// The height of the tallest line of `text` as drawn in `font`: a character
// the font lacks is drawn in a fallback font (Chinese in a Latin font), whose
// ascent and descent may be larger. Never less than the font's own height.
double drawnLineHeight(const QString& text, const QFont& font);

// The size the text takes in the style laid out on one unbounded line (at
// most 29 lines where it holds line breaks), each line as tall as it is
// drawn (drawnLineHeight) unless the style gives a line height; the empty
// text is 0 x 0.
QSizeF boundingTextSize(const QString& text, const TextStyle& style);
