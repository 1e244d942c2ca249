/*
 * Shows a calendar between a coloured header and a cancel/confirm row, and collects one date or a
 * start and an end. Taps go through pickDay(), which updates the picked dates and has
 * showSelection() repaint the day formats. confirm() checks what was picked, asks by toast for
 * what is missing, and otherwise closes the dialog and calls the callback of the current mode. The
 * picked dates are separate from the calendar's own selected date, which is not read back.
 */
#include "widgets/common_date_range_picker_dialog.h"

#include "framework/clock.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor accent = QColor::fromRgba(0xFF6C7DFF);

// The day comes from the program's Clock, converted to local time, so the picker agrees with
// whatever time that clock reports.
QDate today()
{
    return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).date();
}

QWidget* actionButton(const QString& text, const QString& name, std::function<void()> onTap)
{
    auto* label = new CommonTextLabel(text, CommonTextStyle::setMediumStyle(24, accent), 1, true, Qt::AlignCenter);
    auto* button = new CustomClickWidget(
        label,
        {.width = 120, .height = 60, .radius = 6, .alignment = Qt::AlignCenter, .onTapCallback = std::move(onTap)});
    button->setObjectName(name);
    return button;
}

}  // namespace

BaseCenterDialogState* CommonDateRangePickerDialog::buildState()
{
    return new _CommonDateRangePickerDialogState;
}

QWidget* _CommonDateRangePickerDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    content->setFixedSize(roundPx(SizeAdapter::width(500)), roundPx(SizeAdapter::width(700)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(roundPx(SizeAdapter::width(80)));
    setFlatBackground(header, accent);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(roundPx(SizeAdapter::width(30)), 0, 0, 0);
    headerRow->addWidget(CommonText::ofMedium(trKey(QStringLiteral("str_xuanzeriqi")), 24, Qt::white), 0,
                         Qt::AlignVCenter);
    column->addWidget(header);

    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("picker"));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setLocale(QLocale(Translations::locale().name()));
    // Set after the locale, because a locale change makes the calendar take over that locale's own
    // first weekday.
    calendar->setFirstDayOfWeek(Qt::Monday);
    // Opens the calendar on the current month. This does not emit clicked, so it does not count as
    // a pick.
    calendar->setSelectedDate(today());
    QFont font = calendar->font();
    // A font's pixel size must be above zero, hence the lower bound of 1 for very small scales.
    font.setPixelSize(std::max(1, roundPx(SizeAdapter::textSize(20))));
    calendar->setFont(font);
    // The navigation bar stands for the picker's own header, 100 high.
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")))
        bar->setFixedHeight(roundPx(SizeAdapter::width(100)));
    // The selection colour repeats the value of accent as text; change both together.
    calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: white; }"
                                           "#qt_calendar_navigationbar QToolButton { color: #333333; }"
                                           "QAbstractItemView { selection-background-color: #6C7DFF;"
                                           " selection-color: white; }"));
    // clicked rather than selectionChanged: a tap on the day that is already selected, such as
    // today right after opening, must count as a pick too.
    QObject::connect(calendar, &QCalendarWidget::clicked, content,
                     whileAlive(this, [](_CommonDateRangePickerDialogState* self, QDate day) { self->pickDay(day); }));
    // Must be set before showSelection() runs at the end of this method, which returns at once
    // without a calendar.
    m_calendar = calendar;
    column->addWidget(calendar, 1);

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, roundPx(SizeAdapter::width(10)), roundPx(SizeAdapter::width(20)),
                            roundPx(SizeAdapter::width(16)));
    row->addStretch(1);
    row->addWidget(actionButton(trKey(QStringLiteral("str_cancel")), QStringLiteral("cancel"),
                                whileAlive(this, [](_CommonDateRangePickerDialogState* self) { self->cancel(); })));
    row->addWidget(actionButton(trKey(QStringLiteral("str_queding")), QStringLiteral("confirm"),
                                whileAlive(this, [](_CommonDateRangePickerDialogState* self) { self->confirm(); })));
    column->addWidget(actions);
    showSelection();
    return content;
}

// In range mode the first tap sets the start and the second the end. With a start on the 10th, a
// tap on the 12th gives 10 to 12, a tap on the 10th gives a one-day range, and a tap on the 8th
// moves the start to the 8th. Once both are set, the next tap begins a new range. An end stored
// here is therefore never before its start.
void _CommonDateRangePickerDialogState::pickDay(const QDate& day)
{
    if (!day.isValid()) return;
    if (widgetAs<CommonDateRangePickerDialog>()->mode == CommonDateRangePickerDialog::Mode::single) {
        pickedDate = day;
    } else if (!pickedStart || pickedEnd || day < *pickedStart) {
        // A new range starts; its end stays empty until the second tap.
        pickedStart = day;
        pickedEnd.reset();
    } else {
        pickedEnd = day;
    }
    showSelection();
}

void _CommonDateRangePickerDialogState::showSelection()
{
    if (!m_calendar) return;
    // A null date clears the formats of all days; without this the days of the previous range
    // would stay coloured.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat inRange;
    inRange.setBackground(QColor::fromRgba(0xFFE8ECFC));
    QTextCharFormat edge;
    edge.setBackground(accent);
    edge.setForeground(Qt::white);
    const bool single = widgetAs<CommonDateRangePickerDialog>()->mode == CommonDateRangePickerDialog::Mode::single;
    // Untouched, the picker shows the last 365 days.
    QDate from = today().addDays(-365);
    QDate to = today();
    if (single) {
        // Both ends on the same day mark a single edge and leave the loop below nothing to colour.
        from = to = pickedDate.value_or(today());
    } else if (pickedStart) {
        from = *pickedStart;
        // While the end is missing, the range is drawn as the start day alone.
        to = pickedEnd.value_or(*pickedStart);
    }
    // Colours the days strictly between the ends: for 10 to 13 these are the 11th and 12th, while
    // the 10th and 13th get the edge format below.
    for (QDate d = from.addDays(1); d < to; d = d.addDays(1)) m_calendar->setDateTextFormat(d, inRange);
    m_calendar->setDateTextFormat(from, edge);
    m_calendar->setDateTextFormat(to, edge);
}

// Closes without calling either callback, so the taps made so far are dropped.
void _CommonDateRangePickerDialogState::cancel()
{
    closeDialog();
}

void _CommonDateRangePickerDialogState::confirm()
{
    auto* dialog = widgetAs<CommonDateRangePickerDialog>();
    if (dialog->mode == CommonDateRangePickerDialog::Mode::single) {
        // Checks pickedDate and not the highlighted day, since today is highlighted before any
        // tap. The dialog stays open after the toast so that a date can still be picked.
        if (!pickedDate) {
            ToastMan::show(trKey(QStringLiteral("str_qxzrq")));
            return;
        }
        if (!dialog->onDateSelected) return;
        // The callback and the date are copied before closing, because they belong to the dialog
        // and its state, which may not outlive closeDialog().
        const auto callback = dialog->onDateSelected;
        const QDate date = *pickedDate;
        closeDialog();
        callback(date);
        return;
    }
    // The start is asked for before the end, so an untouched picker shows one toast, not two.
    if (!pickedStart) {
        ToastMan::show(trKey(QStringLiteral("str_qxzksrq")));
        return;
    }
    if (!pickedEnd) {
        ToastMan::show(trKey(QStringLiteral("str_qxzjsrq")));
        return;
    }
    if (!dialog->onRangeSelected) return;
    // Copied before closing for the same reason as in single mode; the callback then runs with the
    // dialog already told to close.
    const auto callback = dialog->onRangeSelected;
    const QDate start = *pickedStart;
    const QDate end = *pickedEnd;
    closeDialog();
    callback(start, end);
}
