/*
 * Stacks a title or a plain strip, a scrolling list of items, a gap and a cancel row, all on a
 * sheet rounded at its top. The constructor builds everything from the given texts, and the list's
 * height is settled there from the rows' size hint. Taps on items go to pressItem and a tap on
 * cancel goes to pressCancel; both close the route, and only pressItem calls back. paintEvent and
 * resizeEvent use the same outline, one to fill it and one to cut the children to it.
 */
#include "widgets/show_sheet_dialog.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/navigator.h"
#include "widgets/common_space.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor sheetColor = QColor::fromRgba(0xFFEDEFF2);
const QColor lineColor = QColor::fromRgba(0xFFE7E8ED);

// A white row with a 1-pixel line under it.
QWidget* lined(QWidget* row)
{
    return flatRow(row, Qt::white, hairline(lineColor));
}

}  // namespace

ShowSheetDialog::ShowSheetDialog(QStringList items_, std::function<void(int)> onItemClick_, QString title_,
                                 QWidget* parent)
    : QWidget(parent), items(std::move(items_)), onItemClick(std::move(onItemClick_)), title(std::move(title_))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Without a title the strip is as high as the corner radius, 20 design units in both places,
    // so the rounded corners cut into the strip and not into the first item.
    if (title.isEmpty()) {
        auto* strip = new QWidget;
        strip->setFixedHeight(roundPx(SizeAdapter::width(20)));
        column->addWidget(strip);
    } else {
        auto* label = new CommonTextLabel(title, TextStyle{.fontSize = 14, .color = QColor::fromRgba(0xFF666666)}, 1,
                                          true, Qt::AlignCenter);
        label->setObjectName(QStringLiteral("title"));
        label->setFixedHeight(60);
        column->addWidget(lined(label));
    }

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The index is captured by value, so each row keeps its own number; rows with equal texts
    // still get different object names.
    for (int i = 0; i < items.size(); ++i) {
        auto* text = new CommonTextLabel(items[i], CommonTextStyle::setStyle(24, QColor::fromRgba(0xFF333333)), 1, true,
                                         Qt::AlignCenter);
        // The text takes the whole row and centres itself: sized to its own
        // measure, a text the line layout finds a hair wider was cut short.
        auto* row = new CustomClickWidget(
            text, {.height = 80, .backgroundColor = QColor(Qt::white), .onTapCallback = [this, i] { pressItem(i); }});
        row->setObjectName(QStringLiteral("item%1").arg(i));
        listLayout->addWidget(lined(row));
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("items"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // The hint is right only once all the rows are in the layout. With a window height of 1000, a
    // list of 700 is held to 500 and scrolls, while one of 300 keeps its 300 and leaves no empty
    // space.
    const int listHeight = list->sizeHint().height();
    const int maxHeight = roundPx(SizeAdapter::windowSize().height() / 2);
    scroll->setFixedHeight(std::min(listHeight, maxHeight));
    m_list = scroll;
    column->addWidget(scroll);

    column->addWidget(CommonSpace::ofHeight(10));
    auto* cancelText = new CommonTextLabel(trKey(QStringLiteral("str_cancel")),
                                           TextStyle{.fontSize = SizeAdapter::textSize(24), .color = QColor(Qt::black)},
                                           1, true, Qt::AlignCenter);
    auto* cancel = new CustomClickWidget(cancelText, {.backgroundColor = QColor(Qt::white),
                                                      .alignment = Qt::AlignCenter,
                                                      .onTapCallback = [this] { pressCancel(); }});
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFixedHeight(80);
    column->addWidget(cancel);
    // No bottom safe-area inset on a desktop window: the strip is 0 high.
}

void ShowSheetDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = SizeAdapter::width(20);
    QPainterPath path;
    // The rectangle reaches one radius below the widget, which pushes the lower curves out of
    // sight and leaves the bottom corners square: with a height of 300 and a radius of 20 the path
    // ends at 320 and its lower curves begin at 300.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
    painter.fillPath(path, sheetColor);
}

// The white rows would cover the painted corners, so the mask cuts them to the outline used in
// paintEvent; a change to the radius or the overhang has to be made in both.
void ShowSheetDialog::resizeEvent(QResizeEvent*)
{
    const double r = SizeAdapter::width(20);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Removes the sheet's own route and passes no value; outside a route it does nothing.
void ShowSheetDialog::close()
{
    Route* route = Route::of(this);
    if (route && route->navigator()) route->navigator()->removeRoute(route);
}

void ShowSheetDialog::pressItem(int index)
{
    if (index < 0 || index >= items.size()) return;
    // The first equal text gives the index: with "A", "B", "A", a tap on 2 reports 0.
    const int first = int(items.indexOf(items[index]));
    // The callback is copied and called last, since closing may destroy the sheet and it may
    // itself open something new.
    const auto callback = onItemClick;
    close();
    if (callback) callback(first);
}

void ShowSheetDialog::pressCancel()
{
    close();
}
