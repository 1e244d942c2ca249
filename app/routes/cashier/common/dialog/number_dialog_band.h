#pragma once
// The title band of the cashier's number dialogs (no-code amount, number
// plate): our own drawing, a blue gradient with two soft circles, the title
// in white and a close cross at the top right. 192 design units high.

#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

#include <functional>

namespace NumberDialogBand {

// `onClose` runs on a tap of the cross (objectName "closeButton").
QWidget* build(const QString& title, std::function<void()> onClose);

// Paints a band over `band`'s whole area: `picture` when it has one, else the
// gradient with its circles; then the title in white.
void paint(QPainter& painter, const QWidget& band, const QString& title, const QPixmap& picture = QPixmap());

}  // namespace NumberDialogBand
