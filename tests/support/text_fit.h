#pragma once
// Whether a text of the app shows whole where it stands: every character of
// it drawn, no line cut with an ellipsis, every line inside the label's box,
// and that box not clipped by the boxes around it or the window.

#include "widgets/common_text.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QScrollBar>
#include <QStaticText>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// The height the shown lines of `label` take as drawn at its width: each line
// as tall as the fonts its glyphs are drawn in (a Chinese text in a Latin
// font falls back to a taller one), or the style's own line height.
inline double drawnHeightOf(const CommonTextLabel* label)
{
    const QStringList lines = label->shownLines(label->width());
    if (label->lineHeightFactor() > 0)
        return double(lines.size()) * label->font().pixelSize() * label->lineHeightFactor();
    const double fontHeight = QFontMetricsF(label->font()).height();
    double total = 0;
    for (const QString& shown : lines) {
        double tallest = fontHeight;
        QTextLayout layout(shown, label->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setNumColumns(int(shown.size()) + 1);
            tallest = std::max(tallest, line.ascent() + line.descent());
        }
        layout.endLayout();
        total += tallest;
    }
    return total;
}

// Where `label` draws the first of its shown lines, in its own coordinates,
// as its paintEvent places it: the block of lines placed by its alignment,
// each line centred in the line height, the line's baseline as far below the
// top of its shaped glyphs as the fonts they come from rise (a Chinese text in
// a Latin font falls back to one that rises higher). `baseline` is where the
// letters stand, `middle` the middle of the line's box.
struct DrawnLine
{
    double top = 0;
    double baseline = 0;
    double middle = 0;
};

inline DrawnLine drawnFirstLineOf(const CommonTextLabel* label)
{
    const QStringList lines = label->shownLines(label->width());
    const QFont font = label->font();
    const double lineHeight = label->lineHeightFactor() > 0 ? font.pixelSize() * label->lineHeightFactor()
                                                            : drawnLineHeight(label->shownText(), font);
    const double total = double(lines.size()) * lineHeight;
    double top = 0;
    if (label->textAlignment() & Qt::AlignVCenter)
        top = (label->height() - total) / 2;
    else if (label->textAlignment() & Qt::AlignBottom)
        top = label->height() - total;
    const QString first = lines.isEmpty() ? QString() : lines.first();
    QStaticText shaped(first);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    QTextLayout layout(first, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double ascent = QFontMetricsF(font).ascent();
    if (line.isValid()) {
        line.setNumColumns(int(first.size()) + 1);
        ascent = line.ascent();
    }
    layout.endLayout();
    const double glyphs = first.isEmpty() ? QFontMetricsF(font).height() : shaped.size().height();
    return {top, top + (lineHeight - glyphs) / 2 + ascent, top + lineHeight / 2};
}

// Empty when `widget` (a CommonTextLabel) shows its text whole in at most
// `maxLines` lines; otherwise what is wrong, for the failure message.
inline std::string textCutIn(const QWidget* widget, int maxLines = 2)
{
    const auto* label = qobject_cast<const CommonTextLabel*>(widget);
    if (!label) return "no text label";
    const QString text = label->text();
    const QStringList lines = label->shownLines(label->width());
    QString shown = lines.join(QString());
    shown.remove(QLatin1Char(' '));
    QString whole = text;
    whole.remove(QLatin1Char(' '));
    whole.remove(QLatin1Char('\n'));
    const std::string what =
        "\"" + text.toStdString() + "\" shown as \"" + lines.join(QStringLiteral(" / ")).toStdString() + "\"";
    if (shown != whole) return what + " (cut)";
    if (lines.size() > maxLines) return what + " (more than " + std::to_string(maxLines) + " lines)";
    // A fraction of a pixel over is the metrics' rounding.
    if (label->height() + 1.0 < drawnHeightOf(label)) return what + " (lines below its box)";
    const QWidget* window = label->window();
    const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
    if (!window->rect().contains(inWindow)) return what + " (outside the window)";
    return {};
}

// Empty when no word of the text of `widget` (a CommonTextLabel) is broken
// over two lines, as "specificati / ons"; otherwise the lines shown.
inline std::string wordSplitIn(const QWidget* widget)
{
    const auto* label = qobject_cast<const CommonTextLabel*>(widget);
    if (!label) return "no text label";
    const QString text = label->text();
    const QStringList lines = label->shownLines(label->width());
    const auto inWord = [](QChar c) { return c.isDigit() || (c.isLetter() && c.script() == QChar::Script_Latin); };
    qsizetype end = -1;
    for (const QString& line : lines) {
        const qsizetype start = line.isEmpty() ? -1 : text.indexOf(line, std::max<qsizetype>(end, 0));
        if (start < 0) break;
        if (end > 0 && start == end && inWord(text.at(end - 1)) && inWord(text.at(start)))
            return "\"" + text.toStdString() + "\" shown as \"" + lines.join(QStringLiteral(" / ")).toStdString() +
                   "\"";
        end = start + line.size();
    }
    return {};
}

// Where a text widget draws its text, in its own coordinates, and what is
// wrong inside its own box; no box for a widget that draws no text.
struct DrawnText
{
    QString text;
    std::optional<QRectF> box;
    std::string fault;
};

inline QRectF alignedIn(const QRectF& within, QSizeF size, Qt::Alignment align)
{
    double x = within.left();
    if (align & Qt::AlignRight)
        x = within.right() - size.width();
    else if (align & Qt::AlignHCenter)
        x = within.center().x() - size.width() / 2;
    double y = within.top();
    if (align & Qt::AlignBottom)
        y = within.bottom() - size.height();
    else if (align & Qt::AlignVCenter)
        y = within.center().y() - size.height() / 2;
    return QRectF(QPointF(x, y), size);
}

// The style option a line edit paints itself with (its own, protected).
struct LineEditOption : QLineEdit
{
    static QStyleOptionFrame of(const QLineEdit* edit)
    {
        QStyleOptionFrame option;
        (edit->*(&LineEditOption::initStyleOption))(&option);
        return option;
    }
};

inline DrawnText drawnTextOf(const QWidget* widget)
{
    // A fraction of a pixel over is the metrics' rounding, not a cut glyph.
    constexpr double kSlack = 1.0;
    DrawnText drawn;
    if (const auto* label = qobject_cast<const CommonTextLabel*>(widget)) {
        drawn.text = label->text();
        if (drawn.text.trimmed().isEmpty()) return drawn;
        const QFontMetricsF metrics(label->font());
        double widest = 0;
        for (const QString& line : label->shownLines(label->width()))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const double tall = drawnHeightOf(label);
        drawn.box = alignedIn(QRectF(label->rect()), QSizeF(widest, tall), label->textAlignment());
        if (widest > label->width() + kSlack) drawn.fault = "wider than its box";
        return drawn;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        drawn.text = label->text();
        if (drawn.text.trimmed().isEmpty() || Qt::mightBeRichText(drawn.text) || label->textFormat() == Qt::RichText)
            return drawn;
        const QRectF room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const QFontMetricsF metrics(label->font());
        QSizeF size;
        if (label->wordWrap()) {
            size = QSizeF(std::min<double>(room.width(), metrics.horizontalAdvance(drawn.text)),
                          label->heightForWidth(label->width()));
            if (size.height() > label->height() + kSlack) drawn.fault = "lines below its box";
        } else {
            size = metrics.boundingRect(QRectF(), int(label->alignment()), drawn.text).size();
            if (size.width() > room.width() + kSlack)
                drawn.fault = "wider than its box";
            else if (size.height() > room.height() + kSlack)
                drawn.fault = "taller than its box";
        }
        drawn.box = alignedIn(room, size, label->alignment());
        return drawn;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        drawn.text = button->text();
        drawn.text.remove(QLatin1Char('&'));
        if (drawn.text.trimmed().isEmpty()) return drawn;
        const QFontMetricsF metrics(button->font());
        const double icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        // A caption may hold line breaks: its widest line counts.
        const QSizeF size = metrics.boundingRect(QRectF(), Qt::AlignCenter, drawn.text).size() + QSizeF(icon, 0);
        // A push button keeps its frame's margins; a check box or radio button its mark.
        const int margin = qobject_cast<const QPushButton*>(button)
                               ? button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                               : 0;
        const QRectF room = QRectF(button->contentsRect()).adjusted(margin / 2.0, 0, -margin / 2.0, 0);
        const bool marked = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button);
        if (marked ? button->sizeHint().width() > button->width() : size.width() > room.width() + kSlack)
            drawn.fault = "wider than its button";
        drawn.box = marked ? QRectF(button->rect()) : alignedIn(room, size, Qt::AlignCenter);
        return drawn;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // Typed text scrolls in its field; only the hint shown in an empty one must fit.
        drawn.text = edit->placeholderText();
        if (!edit->text().isEmpty() || drawn.text.trimmed().isEmpty()) return drawn;
        const QFontMetricsF metrics(edit->font());
        // Where the edit draws its text: the style's contents (a style sheet's
        // padding and the frame taken off), less its text margins and the two
        // pixels QLineEdit keeps on each side.
        const QStyleOptionFrame option = LineEditOption::of(edit);
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QRectF room = QRectF(contents.marginsRemoved(edit->textMargins())).adjusted(2, 0, -2, 0);
        const QSizeF size(metrics.horizontalAdvance(drawn.text), metrics.height());
        if (size.width() > room.width() + kSlack) drawn.fault = "hint wider than its field";
        drawn.box = alignedIn(room, QSizeF(std::min(size.width(), room.width()), size.height()),
                              (edit->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        return drawn;
    }
    return drawn;
}

// Whether a scroll area scrolls in that direction: what it clips there is out
// of view, not cut.
inline bool scrollsAlong(const QAbstractScrollArea* area, Qt::Orientation along)
{
    const QScrollBar* bar = along == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    const Qt::ScrollBarPolicy policy =
        along == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
    return bar && bar->maximum() > bar->minimum() && policy != Qt::ScrollBarAlwaysOff;
}

// Empty when the text that `widget` draws (a CommonTextLabel, a QLabel, a
// button with text, or the hint of an empty line edit) lies whole inside its
// own box, inside the box of every widget around it, and inside its window.
// A scroll area that scrolls along a side clips nothing there: what lies
// past it is out of view, not cut.
inline std::string textClippedIn(const QWidget* widget)
{
    const DrawnText drawn = drawnTextOf(widget);
    if (!drawn.box) return {};
    const std::string what = "\"" + drawn.text.toStdString() + "\"";
    if (!drawn.fault.empty()) return what + " (" + drawn.fault + ")";
    constexpr double kSlack = 1.0;
    const QRectF own = QRectF(widget->rect()).adjusted(-kSlack, -kSlack, kSlack, kSlack);
    if (!own.contains(*drawn.box)) return what + " (drawn past its own box)";
    const QPointF offset = drawn.box->topLeft();
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QRectF box(QPointF(widget->mapTo(up, QPoint(0, 0))) + offset, drawn.box->size());
        QRectF room = QRectF(up->rect()).adjusted(-kSlack, -kSlack, kSlack, kSlack);
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            area && area->viewport() == up) {
            if (scrollsAlong(area, Qt::Horizontal)) {
                room.setLeft(box.left());
                room.setRight(box.right());
            }
            if (scrollsAlong(area, Qt::Vertical)) {
                room.setTop(box.top());
                room.setBottom(box.bottom());
            }
        }
        if (!room.contains(box)) {
            const std::string name =
                up->objectName().isEmpty() ? up->metaObject()->className() : up->objectName().toStdString();
            return what + " (clipped by " + (up->isWindow() ? "the window " : "") + name + ")";
        }
        if (up->isWindow()) break;
    }
    return {};
}

// Empty when every two texts under `within` that stand side by side on one
// line (a label and its value, the cells of a table's row, the halves of a
// line) share the baseline of their first lines within a pixel, whatever
// script each holds; otherwise the two and how far apart they stand. Two
// texts stand on one line when their first lines' boxes overlap by three
// quarters of the lower one's height at least (a line centred beside a block
// of two stands half a line off: it is not on one line with the first) and
// the texts lie apart along the line.
inline std::string baselinesApartIn(const QWidget* within)
{
    struct Placed
    {
        const CommonTextLabel* label;
        QRectF box;  // the label's box in `within`
        double top, bottom, baseline;
    };
    std::vector<Placed> placed;
    for (const CommonTextLabel* label : within->findChildren<CommonTextLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
        const DrawnLine line = drawnFirstLineOf(label);
        const QPointF at = label->mapTo(within, QPoint(0, 0));
        const double height = 2 * (line.middle - line.top);
        placed.push_back({label, QRectF(at, QSizeF(label->size())), at.y() + line.top, at.y() + line.top + height,
                          at.y() + line.baseline});
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            const double lower = std::min(a.bottom - a.top, b.bottom - b.top);
            const bool apart = a.box.right() <= b.box.left() + 1 || b.box.right() <= a.box.left() + 1;
            if (overlap < lower * 3 / 4 || !apart) continue;
            const double distance = std::abs(a.baseline - b.baseline);
            if (distance > 1.0)
                return "\"" + a.label->text().toStdString() + "\" and \"" + b.label->text().toStdString() +
                       "\" stand " + std::to_string(distance) + " px apart";
        }
    return {};
}
