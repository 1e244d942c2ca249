#pragma once
// The parts the order tab's pages share, in design units: texts, buttons,
// the title bar of a pane, a row of table cells, the add-on, remark and
// reason lines under a goods row, and the empty view of the details pane.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CommonTextLabel;
class TableColumns;
struct OrderInfoGoodsBean;

namespace OrderUi {

constexpr QRgb kAccent = 0xFF6C7DFF;  // the tab's blue
constexpr QRgb kText = 0xFF333333;
constexpr QRgb kGrey = 0xFF999999;
constexpr QRgb kLine = 0xFFE7E8ED;
constexpr QRgb kHeader = 0xFFF5F6FA;
constexpr QRgb kSelectedRow = 0xFFF2F3F7;
constexpr QRgb kPrice = 0xFFFF4D4F;

int units(double designLength);
CommonTextLabel* text(const QString& value, int fontSize, QRgb color = kText, int weight = 400,
                      Qt::Alignment align = Qt::AlignLeft, int maxLines = 1);
// A button of the given design size, filled with the accent or outlined.
QWidget* button(const QString& label, double width, double height, bool filled, std::function<void()> onTap,
                const QString& objectName);
// A pane's title bar (80 high): the title centred, `left` and `right` (may be null) at its ends.
QWidget* titleBar(const QString& title, QWidget* left, QWidget* right);
// A back arrow and "str_back".
QWidget* backButton(std::function<void()> onTap, const QString& objectName);
// The columns of a goods table whose cells have these stretches; a column of
// stretch 0 is left out.
std::shared_ptr<TableColumns> tableColumns(const std::vector<int>& stretch);
// A row of a goods table: the cells in the columns they share with the
// heading row and the other rows, each with the stretch its column was made
// with (a cell of stretch 0 is left out: the row owns it, hidden). The row is
// `height` high (design units), and higher where a cell's lines need it.
QWidget* cellRow(const std::shared_ptr<TableColumns>& columns, const std::vector<std::pair<QWidget*, int>>& cells,
                 double height, QRgb background = 0xFFFFFFFF);
// A figure of a goods table: one line, a little smaller where its column is narrow.
CommonTextLabel* figure(const QString& value, int fontSize, QRgb color = kText, int weight = 400,
                        Qt::Alignment align = Qt::AlignCenter);
// The lines under a goods row ("Feeding:", "Remarks:", "Reason:"), after a
// dashed line; null when all three are empty.
QWidget* goodsExtraBlock(const OrderInfoGoodsBean& line, double leftPadding);
// The picture and "str_myddxx", centred.
QWidget* emptyView();
// A label and its value side by side, the value wrapped beside the label
// onto at most `maxLines` lines.
QWidget* labelValue(const QString& label, const QString& value, int fontSize = 22, QRgb valueColor = kText,
                    const QString& valueName = QString(), int maxLines = 1);
// The lines a customer's note of an order may take.
inline constexpr int kRemarkLines = 10;

}  // namespace OrderUi
