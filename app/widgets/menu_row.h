#pragma once
// A row of the side menus (user centre, settings hub): the caller's line of
// icon and texts, the arrow at its right end, in a tap box 80 design units
// high with rounded corners, grey while the row is selected. The row is
// found by its object name and label; "selected" is its description.
#include <QString>

#include <functional>

class QHBoxLayout;
class QWidget;

class MenuRow
{
public:
    static constexpr unsigned kSelectedColor = 0xFFEDEFF2;

    // A line for `row` with the menu's insets and spacing.
    static QHBoxLayout* line(QWidget* row);
    // Adds the arrow to `row`'s line and wraps the row; the row is handed over.
    static QWidget* wrap(QWidget* row, QHBoxLayout* line, const QString& label, bool selected,
                         std::function<void()> onTap, const QString& objectName);
};
