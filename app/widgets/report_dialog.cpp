/*
 * Builds the report's panel in one pass: heading labels, a scroll area with one label per item, a
 * divider and a row with one button. ReportDialog only carries the texts; _ReportDialogState
 * fetches it through widgetAs and makes the widgets from them. Labels get fixed heights, worked
 * out from the width their text may use, and the sum of the item heights decides how tall the list
 * stands. The button leads to close(), which pops the dialog through the state's context.
 */
#include "widgets/report_dialog.h"

#include "framework/long_report.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/dialog_button_row.h"

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Scales design units and rounds to the nearest whole pixel, as widget sizes and layout margins
// take integers.
int reportUnits(double designUnits)
{
    return int(std::lround(SizeAdapter::width(designUnits)));
}

}  // namespace

BaseCenterDialogState* ReportDialog::buildState()
{
    return new _ReportDialogState;
}

std::unique_ptr<ReportDialogLinks> ReportDialog::links()
{
    auto links = std::make_unique<ReportDialogLinks>();
    // The lambda captures nothing, so the link can outlive the code that asked for it; each call
    // makes a new dialog, and what show returns is dropped.
    links->open = [](const QString& heading, const QStringList& items) {
        (void)GetDialog::show(new ReportDialog(heading, items));
    };
    return links;
}

QWidget* _ReportDialogState::buildChildWidget()
{
    auto* dialog = widgetAs<ReportDialog>();
    const int width = reportUnits(ReportDialog::kWidth);
    const int margin = reportUnits(24);
    auto* content = new QWidget;
    content->setFixedWidth(width);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The heading's lines each on lines of their own.
    auto* headingBox = new QWidget;
    auto* headingLayout = new QVBoxLayout(headingBox);
    headingLayout->setContentsMargins(margin, margin, margin, reportUnits(12));
    headingLayout->setSpacing(reportUnits(4));
    // The split keeps empty parts: a blank line in the heading stays as a label of its own, and an
    // empty heading still gives one label.
    for (const QString& line : dialog->heading.split(QLatin1Char('\n'))) {
        auto* heading =
            new CommonTextLabel(line, CommonTextStyle::setTitleStyle(), 1000, false, Qt::AlignHCenter | Qt::AlignTop);
        heading->setObjectName(QStringLiteral("reportHeading"));
        // The height is measured at the width left between the two side margins: at a scale of 1
        // that is 720 - 2 * 24 = 672.
        heading->setFixedHeight(heading->heightForWidth(width - 2 * margin));
        headingLayout->addWidget(heading);
    }
    column->addWidget(headingBox);

    // Each item whole on its own lines; the list scrolls once it is taller than the room.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("reportItems"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(margin, 0, margin, margin);
    rows->setSpacing(reportUnits(8));
    const int textWidth = width - 2 * margin;
    QList<CommonTextLabel*> itemRows;
    for (const QString& item : dialog->items) {
        auto* row = CommonText::of(item, 24, QColor::fromRgba(0xFF222222), {.maxLines = 1000, .ellipsis = false});
        row->setObjectName(QStringLiteral("reportItem"));
        itemRows << row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    // Each row as tall as its lines at the width it gets: a list that scrolls
    // gives its scroll bar's width away, and a row may need a line more there.
    const auto heightAt = [&](int rowWidth) {
        // Sets the row heights as well as summing them, so the last call decides how the rows
        // stand. A spacing is counted after the last row too: two rows of 30 at a scale of 1 give
        // 24 + 2 * (30 + 8) = 100. With no items only the bottom margin is left.
        int height = rows->contentsMargins().bottom();
        for (CommonTextLabel* row : itemRows) {
            row->setFixedHeight(row->heightForWidth(rowWidth));
            height += row->height() + rows->spacing();
        }
        return height;
    };
    int listHeight = heightAt(textWidth);
    // At a scale of 1, a first sum of 500 is over 480, so the rows are measured again, narrower by
    // the scroll bar; a sum of exactly 480 fits and keeps the full width.
    if (listHeight > reportUnits(ReportDialog::kListHeight))
        listHeight = heightAt(textWidth - scroll->verticalScrollBar()->sizeHint().width());
    scroll->setObjectName(QStringLiteral("reportList"));
    QPalette white = scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    scroll->setPalette(white);
    list->setPalette(white);
    list->setAutoFillBackground(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->setFixedHeight(std::min(listHeight, reportUnits(ReportDialog::kListHeight)));
    column->addWidget(scroll);

    column->addWidget(CommonDivider::ofSize(1));
    // The row has a single button, so the index handed to the callback is ignored.
    auto* buttons = DialogButtonRow::build(
        {trKey(QStringLiteral("str_guanbi2"))}, 80, 26, [](int) { return QColor::fromRgba(0xFF222222); },
        whileAlive(this, [](_ReportDialogState* self, int) { self->close(); }));
    column->addWidget(buttons);
    return content;
}

void _ReportDialogState::close()
{
    CommonDialogHandler::pop(context());
}
