#pragma once
// The title band of the cashier's number dialogs (no-code amount, number
// plate): our own drawing, a blue gradient with two soft circles, the title
// in white and a close cross at the top right. 192 design units high.

#include <QString>
#include <QWidget>

#include <functional>

namespace NumberDialogBand {

// `onClose` runs on a tap of the cross (objectName "closeButton").
QWidget* build(const QString& title, std::function<void()> onClose);

}  // namespace NumberDialogBand
