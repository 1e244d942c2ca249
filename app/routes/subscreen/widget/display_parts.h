#pragma once
// The pieces the customer display's panels are drawn with: coloured panels,
// texts, figures that show whole, and the member strip. Sizes are design
// units, larger in portrait.
#include <QColor>
#include <QString>
#include <Qt>

#include <optional>
#include <string>

class CommonTextLabel;
class QWidget;

namespace DisplayParts {

inline const QColor kGround{0xFF313440};
inline const QColor kText{0xFF333333};
inline const QColor kGreyText{0xFF999999};
inline const QColor kHighlight{0xFF6C7DFF};
inline const QColor kStrip{0xFFF5F6FA};

// A widget filled with `color`, named `name` when one is given.
QWidget* panel(const QColor& color, const QString& name = {});
// A text of up to `maxLines` lines, cut with an ellipsis.
CommonTextLabel* line(const QString& text, int size, const QColor& color, const QString& name = {},
                      Qt::Alignment align = Qt::AlignLeft, int weight = 400, int maxLines = 1);
// A figure of one line that shows whole: a little smaller where its column is narrow.
CommonTextLabel* figure(const QString& text, int size, const QColor& color, const QString& name,
                        Qt::Alignment align = Qt::AlignRight, int weight = 400);
// Whole pixels of a design width.
int px(double design);
// The text of a field; "" when absent.
QString text(const std::optional<std::string>& value);
// A landscape font size, half as large again in portrait.
int fontSize(bool vertical, int landscape);
// The shop logo and, without a phone, the welcome; else the masked phone and the points.
QWidget* memberStrip(bool vertical, const std::optional<std::string>& phone, std::optional<double> point);

}  // namespace DisplayParts
