#pragma once
// A button of the retail checkout's button column: the icon above its text
// (two lines at most, so that long English labels fit the narrow column), a
// red count at the top right corner for a badge other than 0. A button whose
// area is not installed yet is drawn faint and takes no tap.

#include <QString>
#include <QWidget>

#include <functional>

namespace RetailOperationButton {

QWidget* build(const QString& icon, const QString& text, std::function<void()> onTap, bool enabled,
               const QString& objectName, int badge = 0);

}  // namespace RetailOperationButton
