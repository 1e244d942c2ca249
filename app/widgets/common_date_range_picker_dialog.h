#pragma once
// Choosing one date or a range of dates. The picker starts showing the last
// 365 days, but nothing counts as picked until the cashier taps: confirming
// untouched asks for a date ("str_qxzrq") or a start date ("str_qxzksrq").
#include "widgets/base_center_dialog.h"

#include <QDate>

#include <functional>
#include <optional>

class QCalendarWidget;

class CommonDateRangePickerDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    enum class Mode { single, range };

    explicit CommonDateRangePickerDialog(Mode mode = Mode::range,
                                         std::function<void(QDate start, QDate end)> onRangeSelected = {},
                                         std::function<void(QDate date)> onDateSelected = {}, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), mode(mode), onRangeSelected(std::move(onRangeSelected)),
          onDateSelected(std::move(onDateSelected))
    {
    }

    BaseCenterDialogState* buildState() override;

    const Mode mode;
    const std::function<void(QDate, QDate)> onRangeSelected;
    const std::function<void(QDate)> onDateSelected;
};

class _CommonDateRangePickerDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    std::optional<QDate> pickedStart;
    std::optional<QDate> pickedEnd;
    std::optional<QDate> pickedDate;

    QWidget* buildChildWidget() override;

    // A tap on a day of the picker.
    void pickDay(const QDate& day);
    void cancel();
    void confirm();

    QCalendarWidget* calendar() const { return m_calendar; }

private:
    void showSelection();

    QPointer<QCalendarWidget> m_calendar;
};
