#pragma once
// The parts the selection dialogs share: the grey title bar with its close
// button, the grey foot with "cancel" and "confirm", the tick mark of a row.
// Sizes are design units.
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace SelectDialogFrame {

constexpr QRgb barColor = 0xFFEDEFF2;
constexpr QRgb accentColor = 0xFF6C7DFF;
constexpr QRgb outlineColor = 0xFFAFB4BE;

// Design units to pixels by the width factor.
int units(double designLength);

// 80 high: the title 24 units from the left, the close image at the right
// (object name "closeButton"), and a divider under it.
QWidget* titleBar(const QString& title, std::function<void()> onClose);

// 100 high: the outlined "str_cancel" and the filled "str_queding" buttons
// (object names "cancelButton" and "confirmButton") sharing the width.
QWidget* bottomBar(std::function<void()> onCancel, std::function<void()> onConfirm);

// A vertical scroll area over the column, white, without frame or side bar.
QWidget* scrollColumn(QWidget* column, const QString& name);

// The 30 x 30 tick mark: ticked, not ticked, or the dot of a partly ticked group.
enum class Tick { ticked, unticked, dot };
QWidget* tickImage(Tick tick);
QString tickImageName(Tick tick);

}  // namespace SelectDialogFrame
