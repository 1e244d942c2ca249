/*
 * Builds the body of an alert as a column of centred labels: a scroll area holding the program's
 * text, the names and the peer's message, with the question under it. build collects the scrolled
 * labels first, measures them at the width they will get, and then fixes the heights of the rows
 * and of the area. A part that is empty adds no widget. joined stands apart from this: it shortens
 * a peer's value before it is put into the program's own words.
 */
#include "widgets/alert_message.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/message_text.h"
#include "utils/text_cut.h"
#include "widgets/common_text.h"

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int alertUnits(double designUnits)
{
    return int(std::lround(SizeAdapter::width(designUnits)));
}

// Lines enough for any text of the language pack: the program's own words show whole.
constexpr int kWholeLines = 1000;

}  // namespace

QString AlertMessage::joined(const QString& value)
{
    // Exactly 32 UTF-16 units still come back unchanged; a longer value gets the ellipsis on top
    // of what textCutAt keeps.
    if (value.size() <= kMostJoinedCharacters) return value;
    return value.left(textCutAt(value, kMostJoinedCharacters)) + QChar(0x2026);
}

QWidget* AlertMessage::build(int width, int textSize, const QColor& color) const
{
    auto* words = new QWidget;
    words->setObjectName(QStringLiteral("alertMessage"));
    words->setFixedWidth(width);
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(alertUnits(12));

    // The label is made without a parent; the layout it is added to later gives it one.
    const auto label = [&](const QString& shown, int lines, bool ellipsis, const QString& name) {
        auto* text = CommonText::of(shown, textSize, color,
                                    {.maxLines = lines, .ellipsis = ellipsis, .textAlign = Qt::AlignCenter});
        text->setObjectName(name);
        return text;
    };

    // The part that may scroll: the program's text, the names, the peer's message.
    std::vector<CommonTextLabel*> scrolled;
    if (!text.isEmpty()) scrolled.push_back(label(text, kWholeLines, false, QStringLiteral("message")));
    // With 11 names, 8 get a row and the "more" row counts the other 11 - 8 = 3.
    const qsizetype shownNames = std::min<qsizetype>(names.size(), kShownNames);
    for (qsizetype i = 0; i < shownNames; ++i)
        scrolled.push_back(label(names[i], 2, true, QStringLiteral("alertName")));
    if (names.size() > shownNames)
        scrolled.push_back(
            label(trArgs(QStringLiteral("str_haiyouxiang"), {QString::number(names.size() - shownNames)}), kWholeLines,
                  false, QStringLiteral("alertMore")));
    if (!peerMessage.isEmpty())
        scrolled.push_back(label(peerMessage, kMessageLines, true, QStringLiteral("peerMessage")));

    if (!scrolled.empty()) {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(alertUnits(4));
        for (CommonTextLabel* row : scrolled) rows->addWidget(row);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("alertWords"));
        // Each row as tall as its lines at the width it gets: a part that
        // scrolls gives its scroll bar's width away, and a row may need a line more there.
        const auto heightAt = [&](int rowWidth) {
            // Measuring also fixes the height of each row, so the last call must be the one with
            // the width the rows really get. Three rows have two gaps between them, hence the size
            // less one.
            int height = 0;
            for (CommonTextLabel* row : scrolled) {
                row->setFixedHeight(row->heightForWidth(rowWidth));
                height += row->height();
            }
            return height + rows->spacing() * int(scrolled.size() - 1);
        };
        int height = heightAt(width);
        const int most = alertUnits(kScrollHeight);
        // Too tall for the area means a scroll bar, so the rows are measured again at the narrower
        // width, which replaces the heights set by the first pass.
        if (height > most) height = heightAt(width - scroll->verticalScrollBar()->sizeHint().width());
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The area, its viewport and the list paint no background of their own, so whatever lies
        // behind the alert shows through.
        QPalette clear = scroll->palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        clear.setColor(QPalette::Base, Qt::transparent);
        scroll->setPalette(clear);
        scroll->viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        scroll->setWidget(list);
        // Short content gets an area just as tall as itself and needs no scrolling; taller content
        // is held at the limit.
        scroll->setFixedHeight(std::min(height, most));
        column->addWidget(scroll);
    }
    if (!question.isEmpty()) {
        CommonTextLabel* asked = label(question, kWholeLines, false, QStringLiteral("question"));
        // The question stands outside the scroll area, so it is measured at the full width, with
        // no scroll bar to allow for.
        asked->setFixedHeight(asked->heightForWidth(width));
        column->addWidget(asked);
    }
    return words;
}
