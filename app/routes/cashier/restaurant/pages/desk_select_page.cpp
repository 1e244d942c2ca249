/*
 * Shows free tables area by area, collects the tapped ones and, on confirm, hands them to the
 * DeskMoveFlow request that operateType stands for. The state creates a DeskTableList at start,
 * asks it for the areas once the first build is done, and calls onRefreshState when the list
 * reports a change or a pick changes. Picks are copies of the table records kept apart from the
 * list and compared by id, which is why they outlast a change of area. The flag m_requestOut spans
 * the time from sending a request to its outcome.
 */
#include "routes/cashier/restaurant/pages/desk_select_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

#include "enums/desk_status_codes.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/service/desk_move_flow.h"
#include "routes/cashier/restaurant/service/desk_table_list.h"
#include "routes/cashier/restaurant/service/restaurant_table_service.h"
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/smart_refresh_list_widget.h"

namespace {

constexpr QRgb kSelectorBlue = 0xFF3377FF;

QString selectorText(const std::optional<std::string>& text)
{
    return QString::fromStdString(text.value_or(std::string()));
}

QWidget* selectorButton(const QString& text, QColor background, QColor textColor, std::function<void()> onTap,
                        const QString& name)
{
    CommonTextOptions options;
    options.maxLines = 1;
    options.fontWeight = 500;
    options.textAlign = Qt::AlignCenter;
    CustomClickOptions click;
    click.width = 160;
    click.height = 64;
    click.radius = 8;
    click.backgroundColor = background;
    click.borderColor = QColor(0xFFDDDDDD);
    // Only a white button gets an outline: on the panel's white background it would otherwise have
    // no visible edge.
    click.borderWidth = background == Qt::white ? 1 : 0;
    click.alignment = Qt::AlignCenter;
    click.onTapCallback = std::move(onTap);
    auto* button = new CustomClickWidget(CommonText::of(text, 24, textColor, options), click);
    button->setObjectName(name);
    return button;
}

}  // namespace

// The page itself holds just the title and the operation; the picks, the table list and the
// request flag live in the state made here.
BaseWidgetState* DeskSelectPage::getState()
{
    return new _DeskSelectPageState;
}

RouteFuture DeskSelectPage::open(QString title, int operateType)
{
    RouteOptions options;
    options.opaque = false;
    options.transition = RouteTransition::none;
    options.settings = RouteSettings(QStringLiteral("DeskSelectPage"));
    // No navigator id is given, unlike the pages that the cart screen opens inside one of its
    // panes, so the selector is not confined to a pane's stack.
    return Nav::to(new DeskSelectPage(std::move(title), operateType), std::nullopt, options);
}

void _DeskSelectPageState::initState()
{
    BaseNoTitlePageState::initState();
    shopCartController = Di::find<DeskCartForRetailController>();
    // The change callback goes through whileAlive, so an answer that arrives after the selector
    // has closed does not call into a deleted state.
    tableList = new DeskTableList(&RestaurantTableService::freeTablesQuery, loadingProxy(),
                                  whileAlive(this, [](_DeskSelectPageState* self) { self->onRefreshState(); }), this);
}

void _DeskSelectPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    tableList->loadAreas();
}

void _DeskSelectPageState::onAreaTapped(int index)
{
    // Picked tables stay picked in another area.
    tableList->chooseArea(index);
}

// ---- picking and confirming -----------------------------------------------------

bool _DeskSelectPageState::isPicked(const DeskModel& table) const
{
    // Compares ids and not whole records: the same table may come back from a later load with
    // other details and still has to count as picked.
    return std::any_of(mSelectedDeskList.begin(), mSelectedDeskList.end(),
                       [&](const DeskModel& picked) { return picked.id == table.id; });
}

void _DeskSelectPageState::onTileTapped(const DeskModel& table)
{
    // A second tap takes the pick back: tapping A, B and A again for a merge leaves only B. For a
    // transfer a new pick first clears the old one, so the list holds at most one table.
    if (isPicked(table)) {
        std::erase_if(mSelectedDeskList, [&](const DeskModel& picked) { return picked.id == table.id; });
    } else {
        if (widgetAs<DeskSelectPage>()->operateType == DeskSelectPage::transfer) mSelectedDeskList.clear();
        mSelectedDeskList.push_back(table);
    }
    onRefreshState();
}

void _DeskSelectPageState::onConfirm()
{
    // A second tap during a request would send the same move again. The flag is cleared in each
    // outcome callback, on failure as well as on success, so confirm works again after an error.
    if (m_requestOut) return;
    // Whatever is not a transfer goes to deskMearge, which tells merge and link apart itself.
    if (widgetAs<DeskSelectPage>()->operateType == DeskSelectPage::transfer)
        deskUpdate();
    else
        deskMearge();
}

void _DeskSelectPageState::deskUpdate()
{
    // The transfer below reads the target with front(), which needs at least one pick.
    if (mSelectedDeskList.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxzzt")));
        return;
    }
    // Tested before the flag is set; leaving after that point without a request would keep confirm
    // blocked, as no outcome would come to clear it.
    if (!shopCartController) return;
    m_requestOut = true;
    // outcomeOf delivers a failure as a value, so a single callback handles both endings. Giving
    // this as the context keeps the callback from running once the state is gone.
    QCoro::connect(outcomeOf(DeskMoveFlow::transfer(shopCartController, mSelectedDeskList.front())), this,
                   [this](TaskOutcome<void> moved) {
                       m_requestOut = false;
                       if (moved.failure) {
                           ToastMan::showErrorMessage(moved.failure);
                           return;
                       }
                       close(QVariant(1));
                   });
}

void _DeskSelectPageState::deskMearge()
{
    if (mSelectedDeskList.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxzzt")));
        return;
    }
    if (!shopCartController) return;
    m_requestOut = true;
    if (widgetAs<DeskSelectPage>()->operateType == DeskSelectPage::merge) {
        // A merge closes without a value, and the cart screen opens the selector for it with
        // reload off, so both sides agree that no reload follows.
        QCoro::connect(outcomeOf(DeskMoveFlow::merge(shopCartController, mSelectedDeskList)), this,
                       [this](TaskOutcome<void> merged) {
                           m_requestOut = false;
                           if (merged.failure) {
                               ToastMan::showErrorMessage(merged.failure);
                               return;
                           }
                           close();
                       });
        return;
    }
    // A link answers with a bool besides the failure, because the request can succeed and still
    // bring no table. Only true closes the selector.
    QCoro::connect(outcomeOf(DeskMoveFlow::link(shopCartController, mSelectedDeskList, loadingProxy())), this,
                   [this](TaskOutcome<bool> linked) {
                       m_requestOut = false;
                       if (linked.failure) {
                           ToastMan::showErrorMessage(linked.failure);
                           return;
                       }
                       // No table came back: the selector stays as it is.
                       if (linked.value) close(QVariant(1));
                   });
}

void _DeskSelectPageState::close(const QVariant& result)
{
    // Removes the selector's own route instead of popping the topmost one, which could be another
    // page lying above it. Without a route or a navigator nothing happens.
    if (Route* route = Route::of(widget()); route && route->navigator()) route->navigator()->removeRoute(route, result);
}

// ---- layout ---------------------------------------------------------------------

QWidget* _DeskSelectPageState::buildContentWidget(QWidget*)
{
    auto* screen =
        new HalfSizeDividerScreen(buildPanel(), whileAlive(this, [](_DeskSelectPageState* self) { self->close(); }));
    screen->setObjectName(QStringLiteral("deskSelectScreen"));
    return screen;
}

QWidget* _DeskSelectPageState::buildPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("deskSelectPanel"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QWidget;
    titleBar->setFixedHeight(qRound(SizeAdapter::height(80)));
    auto* titleRow = new QHBoxLayout(titleBar);
    CommonTextOptions centred;
    centred.maxLines = 1;
    centred.fontWeight = 600;
    centred.textAlign = Qt::AlignCenter;
    auto* title = CommonText::of(widgetAs<DeskSelectPage>()->title, 28, QColor(0xFF333333), centred);
    title->setObjectName(QStringLiteral("deskSelectTitle"));
    titleRow->addWidget(title);
    column->addWidget(titleBar);
    column->addWidget(CommonDivider::ofSize(1));
    column->addWidget(buildAreaTabs());
    // Stretch 1 gives the grid the height left over by the title bar, the tabs and the buttons.
    column->addWidget(buildGrid(), 1);
    column->addWidget(CommonDivider::ofSize(1));
    column->addWidget(buildButtons());
    return panel;
}

QWidget* _DeskSelectPageState::buildAreaTabs()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("selectorAreaTabs"));
    auto* row = new QHBoxLayout(bar);
    const int gap = qRound(SizeAdapter::width(24));
    row->setContentsMargins(gap, qRound(SizeAdapter::height(20)), gap, 0);
    row->setSpacing(qRound(SizeAdapter::width(16)));
    for (int i = 0; i < int(tableList->areas.size()); ++i) {
        const DeskCategoryModel& area = tableList->areas[size_t(i)];
        CommonTextOptions text;
        text.maxLines = 1;
        text.textAlign = Qt::AlignCenter;
        CustomClickOptions click;
        click.width = 144;
        click.height = 40;
        click.radius = 6;
        click.backgroundColor = area.isChosen ? QColor::fromRgba(kSelectorBlue) : QColor(0xFFEFEFEF);
        click.alignment = Qt::AlignCenter;
        // The tab keeps only its index, and the area is looked up in the table list when the tab
        // is tapped.
        click.onTapCallback = whileAlive(this, [i](_DeskSelectPageState* self) { self->onAreaTapped(i); });
        auto* tab = new CustomClickWidget(CommonText::of(selectorText(area.areaName), 20,
                                                         area.isChosen ? QColor(Qt::white) : QColor(0xFF333333), text),
                                          click);
        tab->setObjectName(QStringLiteral("selectorArea%1").arg(i));
        row->addWidget(tab);
    }
    row->addStretch(1);
    return bar;
}

QWidget* _DeskSelectPageState::buildGrid()
{
    GoodsGridWidget::Layout layout;
    layout.columns = 6;
    layout.aspect = 1.2;
    layout.spacing = 24;
    // A tile is at least as tall as its lines need in the fonts that draw them
    // (a Chinese system font's lines are taller than the aspect allows).
    layout.leastTileHeight = [](int) {
        // The height is measured on a sample tile that is never shown. It is built with the same
        // boardTile setting as the real tiles, so both have the same lines.
        DeskModel probe;
        probe.deskName = std::string("A01");
        probe.status = DeskStatus::free;
        probe.capacity = 10;
        DeskTileWidget::Options options;
        options.boardTile = false;
        return DeskTileWidget(probe, options).minimumSizeHint().height();
    };
    // The grid keeps this builder and may call it later than the build, hence the QPointer: once
    // the state is gone it answers with no tile instead of reading freed memory.
    auto* grid = new GoodsGridWidget(layout, [self = QPointer<_DeskSelectPageState>(this)](int index) -> QWidget* {
        // A tile only for a table the list still holds.
        if (!self || index < 0 || index >= int(self->tableList->tables.size())) return nullptr;
        return self->buildTile(self->tableList->tables[size_t(index)], index);
    });
    grid->setObjectName(QStringLiteral("selectorGrid"));
    grid->setCount(int(tableList->tables.size()), true);
    auto* list = new SmartRefreshListWidget(
        tableList->refreshController,
        whileAlive(this, [](_DeskSelectPageState* self) { self->tableList->pager->onLoadMore(); }),
        whileAlive(this, [](_DeskSelectPageState* self) { self->tableList->pager->onRefresh(); }), grid);
    // Each build makes a new list widget, so the table list has to be given the gate of the widget
    // now on screen.
    tableList->applyChangesWith(list->changeGate());
    list->setObjectName(QStringLiteral("selectorList"));
    return list;
}

QWidget* _DeskSelectPageState::buildTile(const DeskModel& table, int index)
{
    DeskTileWidget::Options options;
    options.boardTile = false;
    options.checked = isPicked(table);
    options.onTap = whileAlive(this, [index](_DeskSelectPageState* self) {
        // The list may have become shorter since the tile was drawn, so the index is tested again
        // and the record is read at the time of the tap.
        if (index < int(self->tableList->tables.size())) self->onTileTapped(self->tableList->tables[size_t(index)]);
    });
    auto* tile = new DeskTileWidget(table, options);
    tile->setObjectName(QStringLiteral("selectorTile%1").arg(index));
    return tile;
}

QWidget* _DeskSelectPageState::buildButtons()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    const int gap = qRound(SizeAdapter::width(24));
    row->setContentsMargins(gap, gap, gap, gap);
    row->setSpacing(qRound(SizeAdapter::width(24)));
    row->addStretch(1);
    row->addWidget(selectorButton(trKey(QStringLiteral("str_cancel")), Qt::white, QColor(0xFF333333),
                                  whileAlive(this, [](_DeskSelectPageState* self) { self->close(); }),
                                  QStringLiteral("selectorCancel")));
    row->addWidget(selectorButton(trKey(QStringLiteral("str_queding")), QColor::fromRgba(kSelectorBlue), Qt::white,
                                  whileAlive(this, &_DeskSelectPageState::onConfirm),
                                  QStringLiteral("selectorConfirm")));
    return bar;
}
