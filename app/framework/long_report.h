#pragma once
// A report that lists items (goods names), one a line. A short one is a
// toast; a longer list would run off the window and go before it is read, so
// it opens the report dialog instead, which stays until the cashier closes
// it. The dialog is drawn by the widgets kit and installed by the main window
// at start as Installed<ReportDialogLinks>; without it the toast is shown.

#include <QString>
#include <QStringList>

#include <functional>

struct ReportDialogLinks
{
    static constexpr const char* kInterfaceName = "ReportDialogLinks";

    // Opens the dialog: the heading over a scrolling list of the items, one a
    // line, until the cashier closes it.
    std::function<void(const QString& heading, const QStringList& items)> open;
};

class LongReport
{
public:
    // Up to kToastItems items: the toast `brief`; more: the dialog, `heading`
    // over the items.
    static void show(const QString& brief, const QString& heading, const QStringList& items);
    static constexpr int kToastItems = 5;
};
