#pragma once
// What the take-out screens share in drawing: their colours, the status
// colours, money texts, buttons, the title row of the right pane and the
// label-value texts of the details.

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace TakeOutParts {

inline constexpr QRgb kText = 0xFF333333;
inline constexpr QRgb kGrey = 0xFF999999;
inline constexpr QRgb kAccent = 0xFF6C7DFF;
inline constexpr QRgb kOrange = 0xFFFDA30B;
inline constexpr QRgb kRed = 0xFFFF5B3C;
inline constexpr QRgb kLine = 0xFFE0E0E0;
inline constexpr QRgb kChosenRow = 0xFFEDEFF2;

// Orange while the order waits for someone, red when it ended badly, blue when done.
QColor statusColor(std::optional<int64_t> status);
// Two decimals; "0.00" for none.
QString money(std::optional<double> amount);
// Design units to pixels.
int units(double length);

// A text of the screens' kind.
QWidget* text(const QString& value, int size, QColor color, int weight = 400, int maxLines = 1,
              Qt::Alignment align = Qt::AlignLeft);
// A button: filled in the accent colour, or outlined; wider than `width` when its caption needs it.
QWidget* button(const QString& caption, double width, double height, std::function<void()> onTap,
                const QString& objectName, bool filled);
// The back control of a page of the right pane: a drawn arrow and "return".
QWidget* backButton(std::function<void()> onTap, const QString& objectName);
// A row 80 units high: `left` at the left, the title in the middle, `right` at the right.
QWidget* titleRow(QWidget* left, const QString& title, QWidget* right);
// "label value", the value in its own colour, wrapped beside the label onto
// at most `maxLines` lines.
QWidget* labelValue(const QString& label, const QString& value, QColor valueColor = QColor::fromRgba(kText),
                    const QString& objectName = QString(), int maxLines = 2);
// The lines a customer's note of an order may take.
inline constexpr int kRemarkLines = 10;

}  // namespace TakeOutParts
