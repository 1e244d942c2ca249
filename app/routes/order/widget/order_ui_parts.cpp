/*
 * Provides the shared parts from which the order pages and their goods lines are put together:
 * scaled lengths, texts, buttons, the title bar, table rows and the block under a goods line.
 * Lengths are given in design units and turned into pixels by units(). Tables work in two steps:
 * tableColumns makes the column widths once, and cellRow then lays each row out on that same
 * object. The functions return new widgets without a parent, and the caller gives them one by
 * adding them to a layout.
 */
#include "routes/order/widget/order_ui_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/order/handler/order_details_handler.h"
#include "widgets/asset_image.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/dash_line.h"
#include "widgets/table_columns.h"
#include "widgets/text_fit.h"

namespace OrderUi {

namespace {

// Our own back arrow: a chevron drawn in the text colour.
class OrderBackArrow : public QWidget
{
public:
    // The size is in pixels already, so callers pass it through units() first. The widget is
    // square, which lets paintEvent use the width for both directions.
    explicit OrderBackArrow(int size) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen grows with the arrow but never gets thinner than 2: a width of 36 gives 3, and a
        // width of 12 still gives 2.
        QPen pen(QColor::fromRgba(kText), std::max(2.0, width() / 12.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const double w = width();
        QPainterPath path;
        path.moveTo(w * 0.62, w * 0.2);
        path.lineTo(w * 0.32, w * 0.5);
        path.lineTo(w * 0.62, w * 0.8);
        painter.drawPath(path);
    }
};

}  // namespace

// Rounds to the nearest whole pixel, so the sum of several converted lengths can differ by a pixel
// or so from the conversion of their sum.
int units(double designLength)
{
    return int(std::lround(SizeAdapter::width(designLength)));
}

CommonTextLabel* text(const QString& value, int fontSize, QRgb color, int weight, Qt::Alignment align, int maxLines)
{
    CommonTextOptions options;
    options.maxLines = maxLines;
    options.textAlign = align;
    options.fontWeight = weight;
    return CommonText::of(value, fontSize, QColor::fromRgba(color), options);
}

QWidget* button(const QString& label, double width, double height, bool filled, std::function<void()> onTap,
                const QString& objectName)
{
    auto* caption = text(label, 22, filled ? 0xFFFFFFFF : kAccent, 500, Qt::AlignCenter);
    CustomClickOptions options;
    // The given width is a minimum, so a long translation widens the button. The caption is
    // measured in pixels while the option is in design units, hence the division: at a factor of
    // 0.5, a caption of 120 pixels with 12 pixels of room needs 132 / 0.5 = 264.
    options.width = std::max(width, (caption->sizeHint().width() + units(24)) / SizeAdapter::widthFactor());
    options.height = height;
    options.radius = 4;
    options.backgroundColor = filled ? QColor::fromRgba(kAccent) : QColor(Qt::white);
    options.borderColor = QColor::fromRgba(kAccent);
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* widget = new CustomClickWidget(caption, options);
    widget->setObjectName(objectName);
    return widget;
}

QWidget* titleBar(const QString& title, QWidget* left, QWidget* right)
{
    auto* bar = new QWidget();
    bar->setFixedHeight(units(80));
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(units(24), 0, units(24), 0);
    auto* heading = text(title, 28, kText, 600, Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("orderPaneTitle"));
    // The heading and both side widgets share a single grid cell, so the title stays in the middle
    // of the bar however wide the sides are. Either side may be null.
    grid->addWidget(heading, 0, 0, Qt::AlignCenter);
    if (left) grid->addWidget(left, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    if (right) grid->addWidget(right, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    return bar;
}

QWidget* backButton(std::function<void()> onTap, const QString& objectName)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(units(4));
    layout->addWidget(new OrderBackArrow(units(32)));
    layout->addWidget(text(trKey(QStringLiteral("str_back")), 24));
    CustomClickOptions options;
    options.height = 56;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* widget = new CustomClickWidget(row, options);
    widget->setObjectName(objectName);
    return widget;
}

// Drops the columns with stretch 0, so the object holds only those that are shown: eight for {15,
// 13, 8, 10, 10, 10, 10, 12, 0}.
std::shared_ptr<TableColumns> tableColumns(const std::vector<int>& stretch)
{
    std::vector<int> shown;
    for (const int one : stretch)
        if (one > 0) shown.push_back(one);
    return std::make_shared<TableColumns>(shown, units(8));
}

// The cells with a stretch above 0 must be as many as the columns, in the same order. The stretch
// is only used here to tell a hidden cell from a shown one; the widths come from columns.
QWidget* cellRow(const std::shared_ptr<TableColumns>& columns, const std::vector<std::pair<QWidget*, int>>& cells,
                 double height, QRgb background)
{
    auto* row = new QWidget();
    row->setMinimumHeight(units(height));
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(background));
    row->setPalette(palette);
    auto* layout = new TableRowLayout(columns, row);
    layout->setContentsMargins(units(24), units(4), units(24), units(4));
    for (const auto& [cell, stretch] : cells) {
        if (stretch == 0) {
            // A column left out: the row still owns its cell, which stays hidden.
            cell->setParent(row);
            // Hidden explicitly, because Qt would otherwise show the cell together with its row.
            cell->hide();
            continue;
        }
        layout->addWidget(cell);
    }
    return row;
}

// The text is limited to one line, unlike text(), whose callers choose how many lines a value may
// take.
CommonTextLabel* figure(const QString& value, int fontSize, QRgb color, int weight, Qt::Alignment align)
{
    TextStyle style =
        CommonTextStyle::customStyle(fontSize, {.textColor = QColor::fromRgba(color), .fontWeight = weight});
    return new FittingTextLabel(value, style, 1, align);
}

QWidget* goodsExtraBlock(const OrderInfoGoodsBean& line, double leftPadding)
{
    const QString addOns = OrderCommonHandler::formatChargingRelationGoodsString(line.charging).value_or(QString());
    const QString remark = OrderDetailsHandler::remarkText(line);
    const QString reason = QString::fromStdString(line.reason.value_or(std::string()));
    // Null tells the caller to add nothing, so a plain line gets neither the dashed line nor an
    // empty gap.
    if (addOns.isEmpty() && remark.isEmpty() && reason.isEmpty()) return nullptr;
    auto* block = new QWidget();
    block->setObjectName(QStringLiteral("orderGoodsExtra"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(units(leftPadding), 0, units(24), units(12));
    layout->setSpacing(units(8));
    layout->addWidget(new DashLine(1, QColor::fromRgba(kLine), 4));
    // Skips an empty value, so a line with only a remark gets one label and not three.
    const auto addLine = [&](const char* key, const QString& value, const char* name) {
        if (value.isEmpty()) return;
        auto* label = text(trKey(QLatin1String(key)) + value, 20, kGrey, 400, Qt::AlignLeft, 3);
        label->setObjectName(QLatin1String(name));
        layout->addWidget(label);
    };
    addLine("str_jialiao", addOns, "orderGoodsAddOns");
    addLine("str_beizhum", remark, "orderGoodsRemark");
    addLine("str_yuanyin", reason, "orderGoodsReason");
    return block;
}

QWidget* emptyView()
{
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("orderEmptyView"));
    auto* layout = new QVBoxLayout(view);
    // Together with the equal stretch at the end, this keeps the picture and its text in the
    // middle of the pane's height.
    layout->addStretch(1);
    const QString name = QStringLiteral("images/icon_no_data.png");
    auto* picture = new AssetImageView(AssetImage::pixmap(name), QSizeF(units(240), units(180)));
    picture->assetName = name;
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addSpacing(units(16));
    layout->addWidget(text(trKey(QStringLiteral("str_myddxx")), 24, kGrey, 400, Qt::AlignCenter), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}

QWidget* labelValue(const QString& label, const QString& value, int fontSize, QRgb valueColor, const QString& valueName,
                    int maxLines)
{
    // The label is never cut; a value too long for the line gives way, and
    // sits on the label's baseline whatever its script.
    auto* name = text(label, fontSize, kGrey);
    // The minimum width stops the layout from squeezing the label, so the value is the one to give
    // way when room is short.
    name->setMinimumWidth(name->sizeHint().width());
    auto* shown = text(value, fontSize, valueColor, 400, Qt::AlignLeft, maxLines);
    if (!valueName.isEmpty()) shown->setObjectName(valueName);
    return new LabelBesideValue(name, shown, units(4));
}

}  // namespace OrderUi
