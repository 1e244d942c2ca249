#pragma once
// The scrolling list of the selection dialogs: rows 80 high, each with its
// text, a tick mark at the right and a divider indented 24 units under it.
#include "routes/common/dialog/select_dialog_frame.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

struct SelectListRow
{
    QString text;
    SelectDialogFrame::Tick tick = SelectDialogFrame::Tick::unticked;
};

namespace SelectList {
// The rows are named "row0", "row1", ...; a tap reports the row's index.
// With `place` (owned by `owner`, the dialog's state), a list rebuilt after a
// tap stays where it was.
QWidget* build(const std::vector<SelectListRow>& rows, std::function<void(int)> onTap, QObject* owner = nullptr,
               int* place = nullptr);
}
