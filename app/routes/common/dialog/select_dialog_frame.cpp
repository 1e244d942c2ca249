/*
 * Builds the widgets that frame a selection dialog and converts their design sizes to whole
 * pixels. Two helpers private to the file make the images and the foot buttons; the public
 * builders set these into bars of fixed height or put a caller's column into a scroll area.
 * Nothing is kept between calls: each builder returns a new widget without a parent, so the caller
 * has to place it in a layout. Taps leave only through the callbacks passed in.
 */
#include "routes/common/dialog/select_dialog_frame.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/asset_image.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace SelectDialogFrame {

// Rounds to the nearest pixel: a scaled 10.4 gives 10 and 10.5 gives 11. A length that scales to
// less than 0.5 gives 0, so thin lines need a lower limit at the caller.
int units(double designLength)
{
    return int(std::lround(SizeAdapter::width(designLength)));
}

namespace {

// Width and height are scaled here, so callers pass design units and not pixels.
QWidget* imageOf(const QString& name, double width, double height)
{
    auto* view = new AssetImageView(AssetImage::pixmap(name), QSizeF(units(width), units(height)));
    view->assetName = name;
    return view;
}

QWidget* footButton(const QString& key, bool filled, std::function<void()> onTap)
{
    auto* text = CommonText::of(trKey(key), 24, filled ? QColor(Qt::white) : QColor::fromRgba(0xFF1E283C),
                                {.maxLines = 1, .textAlign = Qt::AlignCenter});
    CustomClickOptions options;
    // The click options take plain design units, unlike the layout calls below, which need
    // units().
    options.height = 64;
    options.radius = 4;
    options.backgroundColor = filled ? QColor::fromRgba(accentColor) : QColor(Qt::white);
    // The filled button has a border too, in its own fill colour, so both buttons keep the same
    // border width.
    options.borderColor = filled ? QColor::fromRgba(accentColor) : QColor::fromRgba(outlineColor);
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    return new CustomClickWidget(text, options);
}

}  // namespace

QWidget* titleBar(const QString& title, std::function<void()> onClose)
{
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    // A plain QWidget does not paint its palette's Window colour unless this is on.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(barColor));
    bar->setPalette(palette);
    bar->setFixedHeight(units(80));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(units(24), 0, units(28), 0);
    row->setSpacing(0);
    auto* caption = CommonText::of(title, 24, QColor::fromRgba(0xFF1E283C), {.maxLines = 1});
    caption->setObjectName(QStringLiteral("title"));
    row->addWidget(caption, 1, Qt::AlignVCenter);
    CustomClickOptions close;
    close.width = 48;
    close.height = 56;
    close.radius = 24;
    close.alignment = Qt::AlignCenter;
    close.onTapCallback = std::move(onClose);
    auto* closeButton =
        new CustomClickWidget(imageOf(QStringLiteral("images/icon_dialog_orange_close.png"), 48, 56), close);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(closeButton, 0, Qt::AlignVCenter);
    columnLayout->addWidget(bar);
    // The divider sits outside the fixed-height bar, so the whole is slightly higher than the
    // bar's 80 units.
    columnLayout->addWidget(CommonDivider::ofSize(1));
    return column;
}

QWidget* bottomBar(std::function<void()> onCancel, std::function<void()> onConfirm)
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(barColor));
    bar->setPalette(palette);
    bar->setFixedHeight(units(100));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(units(24), 0, units(24), 0);
    row->setSpacing(units(16));
    auto* cancel = footButton(QStringLiteral("str_cancel"), false, std::move(onCancel));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = footButton(QStringLiteral("str_queding"), true, std::move(onConfirm));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Equal stretch halves what the margins and the gap leave: in a bar 608 units wide, 608 - 48 -
    // 16 = 544, so 272 for each button.
    row->addWidget(cancel, 1, Qt::AlignVCenter);
    row->addWidget(confirm, 1, Qt::AlignVCenter);
    return bar;
}

QWidget* scrollColumn(QWidget* column, const QString& name)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport. Without this it would keep its own width, and
    // with the horizontal bar off there would be no bar to reach the cut part.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setAutoFillBackground(true);
    column->setPalette(QPalette(Qt::white));
    // The scroll area becomes the owner of the column and deletes it with itself.
    scroll->setWidget(column);
    return scroll;
}

QString tickImageName(Tick tick)
{
    switch (tick) {
    case Tick::ticked: return QStringLiteral("images/icon_common_selected.png");
    case Tick::dot: return QStringLiteral("images/icon_select_status_dot.png");
    // Leaves the switch for the last return, which also answers for a value outside the enum.
    case Tick::unticked: break;
    }
    return QStringLiteral("images/icon_common_unselect.png");
}

QWidget* tickImage(Tick tick)
{
    auto* view = imageOf(tickImageName(tick), 30, 30);
    view->setObjectName(QStringLiteral("tick"));
    return view;
}

}  // namespace SelectDialogFrame
