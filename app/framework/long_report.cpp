/*
 * Chooses between toast and dialog: five items give the toast, six the dialog, unless its links or
 * their open function are unset.
 */
#include "framework/long_report.h"

#include "framework/installed.h"
#include "framework/toast_man.h"

void LongReport::show(const QString& brief, const QString& heading, const QStringList& items)
{
    const ReportDialogLinks* links = Installed<ReportDialogLinks>::get();
    if (items.size() <= kToastItems || !links || !links->open) {
        ToastMan::show(brief);
        return;
    }
    links->open(heading, items);
}
