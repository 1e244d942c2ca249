#pragma once
// A button of the retail checkout's button column: the icon above its text
// (two lines at most, so that long English labels fit the narrow column), a
// red count at the top right corner for a badge other than 0. A button whose
// area is not installed yet is drawn faint and takes no tap.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace RetailOperationButton {

QWidget* build(const QString& icon, const QString& text, std::function<void()> onTap, bool enabled,
               const QString& objectName, int badge = 0);

// The same button in another colour and height (the table cart's column):
// a disabled one shows `disabledIcon` (else the icon drawn faint).
struct Look
{
    Look() {}  // not an aggregate: named members are set one by one
    std::optional<QColor> background;
    QString disabledIcon;
    double height = 88;
};
QWidget* build(const QString& icon, const QString& text, std::function<void()> onTap, bool enabled,
               const QString& objectName, const Look& look);

}  // namespace RetailOperationButton
