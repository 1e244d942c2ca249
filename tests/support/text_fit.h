#pragma once
// Whether a text of the app shows whole where it stands: every character of
// it drawn, no line cut with an ellipsis, every line inside the label's box
// and the box inside its window.

#include "widgets/common_text.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>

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
    if (label->height() < label->heightForWidth(label->width())) return what + " (lines below its box)";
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
