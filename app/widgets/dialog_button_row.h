#pragma once
// The row of equal buttons at the foot of the confirm and alert dialogs: each
// with its text centred and a 1-pixel line 0xFFE7E8ED on its right.
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>

class DialogButtonRow
{
public:
    // Heights and text sizes in design units (width factor).
    static QWidget* build(const QStringList& texts, double height, int textSize,
                          const std::function<QColor(int)>& textColor, const std::function<void(int)>& onPress);
};
