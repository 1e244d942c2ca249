/*
 * Builds the shared pieces of the goods pages from tap boxes, tinted asset icons, styled texts and
 * coloured panels. The builders return new widgets with no parent given, so the caller has to put
 * them into a layout or delete them. They keep no state: what a piece shows is fixed when it is
 * built, and a tap goes straight to the callback handed in. A changed search key therefore becomes
 * visible only when refillSearchBar empties its host with clearLayout and builds a new bar from
 * the controller's key.
 */
#include "routes/cashier/common/goods/widget/goods_pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/goods_inventory_query_dialog.h"
#include "routes/cashier/common/goods/goods_search_controller.h"
#include "framework/translations.h"
#include "widgets/base_center_dialog.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/drawn_icons.h"
#include "widgets/rounded_panel.h"

namespace {

QWidget* assetIcon(const QString& asset, double side, const QColor& tint)
{
    auto* view = new AssetImageView(AssetImage::pixmap(asset, tint), QSizeF(designPx(side), designPx(side)));
    view->assetName = asset;
    view->setFixedSize(designPx(side), designPx(side));
    return view;
}

}  // namespace

namespace GoodsPaneParts {

// Works from the front until takeAt returns null. Taking an item hands its ownership to this loop,
// so the item is deleted here; a null layout is accepted and does nothing.
void clearLayout(QLayout* layout)
{
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater destroys the widget only once control is back in the event loop, so it
            // is hidden now to keep it from showing beside its replacement. The delay also lets a
            // button whose own tap led here finish its handler.
            widget->hide();
            widget->deleteLater();
        }
        // Deleting a layout does not delete the widgets it arranges, so a nested layout is emptied
        // before its item goes.
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

QWidget* categoryItem(const QString& name, bool current, bool hasChildren, std::function<void()> onTap)
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(designPx(8), 0, designPx(8), 0);
    column->setSpacing(designPx(4));
    // This stretch and the one at the end centre the name and its mark vertically.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(designPx(4));
    row->addStretch(1);
    row->addWidget(CommonText::of(name, 26, current ? QColor(0xFF6C7DFF) : QColor(0xFF333333),
                                  {.fontWeight = current ? 600 : 400, .maxLines = 1, .textAlign = Qt::AlignCenter}));
    if (hasChildren)
        row->addWidget(assetIcon(QStringLiteral("images/icon_down_arrow_more.png"), 20, QColor(0xFF6C7DFF)));
    row->addStretch(1);
    column->addLayout(row);
    // The mark is built for other categories too, only transparent. It takes up the same height
    // there, so a name does not move when its category becomes the current one.
    auto* mark = new RoundedPanel(current ? QColor(0xFF6C7DFF) : QColor(Qt::transparent), designPx(2), false);
    mark->setObjectName(QStringLiteral("currentMark"));
    mark->setFixedSize(designPx(48), designPx(4));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addStretch(1);

    TapBoxLook look;
    look.width = SizeAdapter::width(160);
    look.height = SizeAdapter::width(80);
    look.highlight = QColor(0xFFF0F1F5);
    auto* item = new TapBox(face, look, std::move(onTap), {});
    item->setFixedSize(designPx(160), designPx(80));
    // The thin separator at its right.
    auto* separator = new QWidget(item);
    separator->setStyleSheet(QStringLiteral("background:#E5E5E5"));
    // The separator is in no layout and its position is not computed again, which works because
    // the item's size is fixed. It takes the last pixel column, and 24 above, 32 of line and 24
    // below make up the height of 80.
    separator->setGeometry(designPx(160) - 1, designPx(24), 1, designPx(32));
    return item;
}

QWidget* iconButton(const QString& asset, double side, const QColor& tint, std::function<void()> onTap)
{
    TapBoxLook look;
    look.width = SizeAdapter::width(side);
    look.height = SizeAdapter::width(side);
    look.alignment = Qt::AlignCenter;
    look.highlight = QColor(0, 0, 0, 24);
    // The icon gets 45 % of the side while the whole square takes the tap: a side of 80 shows an
    // icon of 36.
    auto* button = new TapBox(assetIcon(asset, side * 0.45, tint), look, std::move(onTap), {});
    button->setFixedSize(designPx(side), designPx(side));
    return button;
}

// Draws the key as it is at the call and does not follow later changes.
QWidget* searchBar(const QString& key, std::function<void()> onClear, std::function<void()> onBack)
{
    auto* bar = new RoundedPanel(QColor(0xFF2B2D3C), 0, false);
    bar->setObjectName(QStringLiteral("searchBar"));
    bar->setFixedHeight(designPx(80));
    auto* row = new QHBoxLayout(bar);
    // The bar's 80 less 12 above and 12 below leaves 56, the height of the white box.
    row->setContentsMargins(designPx(16), designPx(12), 0, designPx(12));
    row->setSpacing(designPx(8));

    auto* box = new RoundedPanel(Qt::white, designPx(8), false);
    box->setFixedHeight(designPx(56));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(designPx(16), 0, designPx(8), 0);
    boxRow->setSpacing(designPx(12));
    boxRow->addWidget(assetIcon(QStringLiteral("images/icon_cashier_search.png"), 30, QColor(0xFF999999)));
    auto* text = CommonText::of(key.isEmpty() ? trKey(QStringLiteral("str_sptmspzbmspmcszm")) : key, 24,
                                key.isEmpty() ? QColor(0xFFBBBBBB) : QColor(0xFF222222), {.maxLines = 1});
    text->setObjectName(QStringLiteral("searchKeyText"));
    boxRow->addWidget(text, 1, Qt::AlignVCenter);
    // Without a key there is no clear button at all, and onClear is dropped unused.
    if (!key.isEmpty()) {
        TapBoxLook look;
        look.alignment = Qt::AlignCenter;
        auto* icon = new QLabel;
        icon->setPixmap(DrawnIcons::clearCircle(designPx(30), QColor(0xFFBBBBBB)).pixmap(designPx(30), designPx(30)));
        auto* clear = new TapBox(icon, look, std::move(onClear), {});
        clear->setObjectName(QStringLiteral("clearKeyButton"));
        clear->setFixedSize(designPx(48), designPx(48));
        boxRow->addWidget(clear);
    }
    row->addWidget(box, 1);
    QWidget* back = iconButton(QStringLiteral("images/icon_back_goods.png"), 80, Qt::white, std::move(onBack));
    back->setObjectName(QStringLiteral("backButton"));
    row->addWidget(back);
    return bar;
}

// Does nothing when the host is null or has no layout yet, so the page must give the host its
// layout first. The controller must not be null. onBack is passed on as it is, so whatever it
// captures has to live as long as the bar does.
void refillSearchBar(QWidget* host, GoodsSearchController* controller, std::function<void()> onBack)
{
    if (!host || !host->layout()) return;
    clearLayout(host->layout());
    host->layout()->addWidget(searchBar(controller->searchKey.peek(),
                                        whileAlive(controller, &GoodsSearchController::deleteKey), std::move(onBack)));
}

QWidget* searchKeyBoard(GoodsSearchController* controller, GoodsSearchKeyBoardWidget::Options options)
{
    return new GoodsSearchKeyBoardWidget(whileAlive(controller, &GoodsSearchController::inputKey),
                                         whileAlive(controller, &GoodsSearchController::deleteKey), options);
}

// A tap only runs onRetry. The notice does not remove itself, so the page has to take it away when
// the load starts again.
QWidget* retryNotice(std::function<void()> onRetry)
{
    TapBoxLook look;
    look.radius = SizeAdapter::width(8);
    look.background = Qt::white;
    look.highlight = QColor(0xFFE9ECF5);
    look.padding = QMarginsF(designPx(32), designPx(20), designPx(32), designPx(20));
    auto* notice = new TapBox(CommonText::of(trKey(QStringLiteral("str_jzsbdjcs")), 24, QColor(0xFF666666),
                                             {.maxLines = 2, .textAlign = Qt::AlignCenter}),
                              look, std::move(onRetry), {});
    notice->setObjectName(QStringLiteral("retryNotice"));
    return notice;
}

void showInventory(const GoodsBean& goods)
{
    // Information only: the dialog asks the back end itself and answers nothing.
    (void)GetDialog::show(new GoodsInventoryQueryDialog(goods));
}

}  // namespace GoodsPaneParts
