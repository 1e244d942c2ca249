#pragma once
// The parts the member dialogs share, in design units: texts, the close and
// back buttons of the panel's corners, outlined and filled buttons, the drawn
// header pictures of the dialogs and a boxed line.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

#include "framework/route_future.h"

class CommonTextLabel;

namespace MemberDialogParts {

constexpr QRgb kAccent = 0xFFFF7A45;  // the member area's orange
constexpr QRgb kText = 0xFF333333;
constexpr QRgb kGrey = 0xFF999999;
constexpr QRgb kLine = 0xFFE7E8ED;
constexpr QRgb kFieldGrey = 0xFFF5F6FA;

int units(double designLength);
CommonTextLabel* text(const QString& value, int fontSize, QRgb color = kText, int weight = 400,
                      Qt::Alignment align = Qt::AlignLeft);
// The orange close picture (object name "memberCloseButton").
QWidget* closeButton(std::function<void()> onTap);
// A back arrow and "str_back" (object name "memberBackButton").
QWidget* backButton(std::function<void()> onTap);
QWidget* outlinedButton(const QString& label, double width, double height, std::function<void()> onTap,
                        const QString& objectName);
QWidget* filledButton(const QString& label, double width, double height, std::function<void()> onTap,
                      const QString& objectName);
// A fixed-size panel of the given design size with a white background.
QWidget* panel(double width, double height, const QString& objectName);
// The soft picture under a dialog's title (drawn here): a member card and coins.
QWidget* headerPicture(double width, double height);
// The wide band at the top of the archive list.
QWidget* headerBand(double height, double width = 1000);
// The panel of a member dialog (design size): `content` fills it, `topLeft`
// and `topRight` (either may be null) sit in its upper corners, 24 from the edges.
QWidget* cornerPanel(QWidget* content, QWidget* topLeft, QWidget* topRight, double width, double height,
                     const QString& objectName);
// Opens a member dialog over the window: with the default barrier, or with
// a transparent one (a dialog over another member dialog).
RouteFuture open(QWidget* dialog, bool transparentBarrier);
// The small icons of the figures: "wallet", "integral", "man", "woman", "level", "card".
QWidget* icon(const QString& kind, double size);

}  // namespace MemberDialogParts
