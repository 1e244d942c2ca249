/*
 * Builds the table board's widgets from the state's own fields and turns taps into service
 * requests or a push of the cart screen. `tableList` holds the areas and tables, its query reads
 * `mTableStatus`, and its changes come back through `onRefreshState`. A tile tap is sorted by the
 * table's status and then by its relation, and each path that ends in ordering goes through
 * `showOderFood`, which fills the shared cart before pushing the page. `m_tableRequestOut` ties
 * the tap handlers together: a path that talks to the back end about a table takes it first and
 * gives it back when the answer or a refusal arrives. `initState` has to run before the rest,
 * since it creates both the cart and `tableList`.
 */
#include "routes/cashier/restaurant/pages/restaurant_table_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "enums/desk_order_codes.h"
#include "enums/desk_status_codes.h"
#include "framework/dependency_container.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/refund_order_dialog.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/pages/desk_shop_car_page.h"
#include "routes/cashier/restaurant/service/desk_table_list.h"
#include "routes/cashier/restaurant/service/restaurant_table_service.h"
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"
#include "widgets/alert_message.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/smart_refresh_list_widget.h"

namespace {

constexpr QRgb kBoardAccent = 0xFF6C7DFF;
constexpr QRgb kAreaBar = 0xFF2B2D3C;

// The state tabs: text key, filter value, dot colour (0: none).
struct BoardStateTab
{
    const char* key;
    int status;
    QRgb dot;
};
// The rows are in tab order. The first row's 0 equals the initial `mTableStatus`, so that tab is
// the chosen one when the board first shows.
const BoardStateTab kBoardStateTabs[] = {
    {"str_all", 0, 0},
    {"str_kongxian", 1, 0xFFFFFFFF},
    {"str_weixiadan", 2, 0xFFFFB51C},
    {"str_yixiadan", 3, 0xFF0EDFF9},
    {"str_yijiezhang", 4, 0xFF3377FF},
};

// An absent name becomes an empty text, so an area without a name still gets its tab.
QString boardText(const std::optional<std::string>& text)
{
    return QString::fromStdString(text.value_or(std::string()));
}

// A round dot in a state's colour before a state tab's text.
class StateDot : public QWidget
{
public:
    explicit StateDot(QColor color) : m_color(color)
    {
        const int side = qRound(SizeAdapter::width(10));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A white dot gets a thin grey ring, as it would hardly show on the pale grey of an
        // unchosen tab. The other colours are drawn without an outline.
        painter.setPen(m_color == Qt::white ? QPen(QColor(0xFFCCCCCC), 1) : Qt::NoPen);
        painter.setBrush(m_color);
        // The half-pixel inset keeps the ring inside the widget: with a side of 10 the ellipse
        // runs from 0.5 to 9.5, and a pen 1 wide centred on it covers 0 to 10. Without it the
        // outer half of the ring would be clipped.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_color;
};

}  // namespace

BaseWidgetState* RestaurantTablePage::getState()
{
    return new _RestaurantTablePageState;
}

void _RestaurantTablePageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    // Every restaurant screen finds this one cart by type; it goes with the
    // route that holds the board (the session's main page).
    PutOptions cartOptions;
    if (Route* route = Route::of(widget())) {
        // Climbs from the board's own route to the route around its navigator, and so on, until
        // there is no navigator or no route further out. `route` then holds the outermost one, so
        // the cart's life is not tied to an inner route of the restaurant stack.
        for (Route* outer = route; outer; outer = outer->navigator() ? Route::of(outer->navigator()) : nullptr)
            route = outer;
        cartOptions.route = route->id();
    } else {
        // With no route there is no id to tie the cart to, so it is registered as permanent.
        cartOptions.permanent = true;
    }
    shopCartController = Di::put(new DeskCartForRetailController(), cartOptions);
    // The query reads `mTableStatus` when it is called, not when it is built here. A new filter
    // therefore needs nothing but a reload.
    tableList = new DeskTableList(
        [this](int64_t areaId, int page) { return RestaurantTableService::boardQuery(areaId, mTableStatus, page); },
        loadingProxy(), whileAlive(this, [](_RestaurantTablePageState* self) { self->onRefreshState(); }), this);
}

void _RestaurantTablePageState::onBuildFinish()
{
    BaseKeepAliveWithNoTitlePageState::onBuildFinish();
    tableList->loadAreas();
}

// Callers pass true after a table was opened, cancelled or turned, and false for quieter reloads
// such as a filter change or the return from the cart screen.
void _RestaurantTablePageState::onRefreshDeskList(bool showLoading)
{
    tableList->reload(showLoading);
}

void _RestaurantTablePageState::onAreaTapped(int index)
{
    tableList->chooseArea(index);
}

void _RestaurantTablePageState::onTableStatusTabChanged(int status)
{
    // A tap on the tab already chosen causes no reload. Otherwise the field has to change first,
    // because both calls below depend on it: `buildStatusTabs` marks the chosen tab from it and
    // the query sends it. Going from 0 to 3 marks the tab at once and then asks for tables with
    // filter 3.
    if (status == mTableStatus) return;
    mTableStatus = status;
    onRefreshState();
    onRefreshDeskList(false);
}

// ---- the tiles ------------------------------------------------------------------

bool _RestaurantTablePageState::beginTableRequest()
{
    // Checks and takes the flag in one step. A caller that gets true owes an `endTableRequest` on
    // every way out, failures and refusals included; one missed path would leave the tiles dead to
    // taps.
    if (m_tableRequestOut) return false;
    m_tableRequestOut = true;
    return true;
}

void _RestaurantTablePageState::onTileTapped(const DeskModel& table)
{
    // Looks at the flag without taking it. The paths below take it themselves when they need a
    // request, and a table that is ordered for on its own needs none.
    if (m_tableRequestOut) return;
    if (table.status == RestaurantTableService::kStatusFree) {
        openTable(table);
        return;
    }
    setupDeskGetOrder(table);
}

void _RestaurantTablePageState::confirmTableStep(const QString& titleKey, const QString& messageKey,
                                                 const DeskModel& table,
                                                 std::function<QCoro::Task<>(DeskModel table)> step,
                                                 std::function<void(_RestaurantTablePageState*, const DeskModel&)> done)
{
    // Taken before the dialog is shown, so a second tap cannot stack another question on top of
    // this one.
    if (!beginTableRequest()) return;
    const QString name = QString::fromStdString(table.deskName.value_or(std::string()));
    auto* dialog = new RestaurantDialog(trKey(titleKey), trArgs(messageKey, {AlertMessage::joined(name)}), true);
    // The lambdas copy `table`. The reference comes from `tableList->tables`, whose entries may be
    // replaced by a reload while the question or the request is still open.
    QCoro::connect(routeResult(GetDialog::show(dialog)), this, [this, table, step, done](const QVariant& chosen) {
        // Only the result 1 goes ahead. A dialog closed without a result gives an invalid value
        // and counts as a no; the flag is given back and nothing is sent.
        if (!chosen.isValid() || chosen.toInt() != 1) {
            endTableRequest();
            return;
        }
        QCoro::connect(outcomeOf(step(table)), this, [this, table, done](TaskOutcome<void> outcome) {
            // Given back before the outcome is looked at, so success and failure both free the
            // tiles, and `done` runs with no request marked as out.
            endTableRequest();
            if (outcome.failure) {
                ToastMan::showErrorMessage(outcome.failure);
                return;
            }
            done(this, table);
        });
    });
}

void _RestaurantTablePageState::openTable(const DeskModel& table)
{
    confirmTableStep(QStringLiteral("str_kaitaitishi"), QStringLiteral("str_querenkaitai"), table,
                     &RestaurantTableService::openTable, [](_RestaurantTablePageState* self, const DeskModel& opened) {
                         // The copy still carries the free status from before the request, so it
                         // is set to opened before it goes into the cart. `showOderFood` does not
                         // wait for the cart screen to close, so the reload starts right after the
                         // push and the board is brought up to date behind that screen.
                         DeskModel open = opened;
                         open.status = RestaurantTableService::kStatusOpened;
                         self->showOderFood({open});
                         self->onRefreshDeskList(true);
                     });
}

void _RestaurantTablePageState::deleteDeskOrder(const DeskModel& table)
{
    // Runs no cart step: the tile's new state comes from the reload alone, and that happens only
    // if the request succeeded.
    confirmTableStep(QStringLiteral("str_chedantishi"), QStringLiteral("str_quedingchedan"), table,
                     &RestaurantTableService::cancelTable,
                     [](_RestaurantTablePageState* self, const DeskModel&) { self->onRefreshDeskList(true); });
}

void _RestaurantTablePageState::requestCleanDesk(const DeskModel& table)
{
    confirmTableStep(QStringLiteral("str_fantaitishi"), QStringLiteral("str_quedingfantai"), table,
                     &RestaurantTableService::turnTable,
                     [](_RestaurantTablePageState* self, const DeskModel&) { self->onRefreshDeskList(true); });
}

void _RestaurantTablePageState::setupDeskGetOrder(const DeskModel& table)
{
    // The relation decides which tables go into the cart. A table on its own uses the model
    // already on the board, without a request; the merged and linked cases have to fetch their
    // tables first.
    switch (DeskRelations::orders(table.isRelation)) {
    case DeskOrderTables::itself: showOderFood({table}); return;
    case DeskOrderTables::linkedGroup: relationDeskGetOrder(table); return;
    case DeskOrderTables::merged: mergeDeskGetOrder(table); return;
    case DeskOrderTables::none:
        // A table of no known relation: the back end names no tables to open
        // with it, so the cashier is told rather than left with a dead tap.
        tablesNotFound(table);
        return;
    }
}

// Neither takes nor gives back the request flag. It is called either before the flag is taken or
// after it has been given back.
void _RestaurantTablePageState::tablesNotFound(const DeskModel& table)
{
    ToastMan::show(trArgs(QStringLiteral("str_zbdbthlt"), {QString::fromStdString(table.deskName.value_or(""))}));
    onRefreshDeskList(false);
}

void _RestaurantTablePageState::loadTablesThenOrder(const DeskModel& tapped,
                                                    QCoro::Task<std::vector<DeskModel>> loading)
{
    // Expects the caller to have taken the request flag already; it is given back here. The
    // overlay and the flag are both cleared before any check of the outcome, so each early return
    // leaves the board usable.
    showLoading();
    QCoro::connect(outcomeOf(std::move(loading)), this, [this, tapped](TaskOutcome<std::vector<DeskModel>> tables) {
        hideLoading();
        endTableRequest();
        if (tables.failure) {
            ToastMan::showErrorMessage(tables.failure);
            return;
        }
        // A merge the back end no longer lists has no table to order for:
        // dishes added there would belong to none.
        if (tables.value.empty()) {
            ToastMan::show(trKey(QStringLiteral("str_btywzt")));
            onRefreshDeskList(false);
            return;
        }
        // Nor has a linked group of which only its own entry is left.
        const bool anyTable = std::any_of(tables.value.begin(), tables.value.end(), [](const DeskModel& table) {
            // A missing flag counts as a real table. With one flagged entry and one unflagged
            // table the check passes and both go into the cart; with the flagged entry alone it
            // fails and the cart is left as it was.
            return !table.isRelationDeskFlag.value_or(false);
        });
        if (!anyTable) {
            tablesNotFound(tapped);
            return;
        }
        showOderFood(std::move(tables.value));
    });
}

void _RestaurantTablePageState::mergeDeskGetOrder(const DeskModel& table)
{
    // A merged table or a merge's host names its merge; one that names none
    // has no merge to be found (a query without it would list every table).
    if (!table.spellIds || table.spellIds->empty()) {
        tablesNotFound(table);
        return;
    }
    // Taken after the check on `spellIds`, so the return above has no flag to give back, and
    // before the task is created, so a refused tap starts no request.
    if (!beginTableRequest()) return;
    loadTablesThenOrder(table, RestaurantTableService::mergedTables(table));
}

void _RestaurantTablePageState::relationDeskGetOrder(const DeskModel& table)
{
    if (!beginTableRequest()) return;
    loadTablesThenOrder(table, RestaurantTableService::linkedGroupTables(table));
}

void _RestaurantTablePageState::onCornerTapped(const DeskModel& table)
{
    if (m_tableRequestOut) return;
    // The status decides what the corner does. Both actions ask for confirmation first, and a
    // status without an action ignores the tap.
    switch (DeskStatuses::corner(table.status)) {
    case DeskCornerAction::cancelOrder: deleteDeskOrder(table); break;
    case DeskCornerAction::clearTable: requestCleanDesk(table); break;
    case DeskCornerAction::none: break;
    }
}

void _RestaurantTablePageState::showOderFood(std::vector<DeskModel> tables)
{
    // The cart has to be filled before the push: the page is created without arguments, so the
    // tables reach it through the shared cart.
    shopCartController->setDeskModels(std::move(tables));
    RouteOptions options;
    options.transition = RouteTransition::none;
    QCoro::connect(routeResult(Nav::to(new DeskShopCarPage(), RestaurantTablePage::kNavigatorId, options)), this,
                   [this](const QVariant& result) {
                       // The page answers 1 when the board should reload. Any other result, or
                       // none, leaves the list as it is.
                       if (result.isValid() && result.toInt() == 1) onRefreshDeskList(false);
                   });
}

// ---- layout -------------------------------------------------------------------

QWidget* _RestaurantTablePageState::buildContentWidget()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAreaTabs());
    column->addWidget(buildStatusTabs());
    // The stretch of 1 gives the grid all the height that the two tab bars leave.
    column->addWidget(buildGrid(), 1);
    return page;
}

QWidget* _RestaurantTablePageState::buildAreaTabs()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("areaTabs"));
    bar->setFixedHeight(qRound(SizeAdapter::height(80)));
    // A plain `QWidget` paints its palette's window colour only with this set; without it the
    // bar's dark colour would not appear.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kAreaBar));
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < int(tableList->areas.size()); ++i) {
        const DeskCategoryModel& area = tableList->areas[size_t(i)];
        auto* tab = new QWidget;
        auto* tabColumn = new QVBoxLayout(tab);
        tabColumn->setContentsMargins(0, 0, 0, 0);
        tabColumn->setSpacing(0);
        tabColumn->addStretch(1);
        CommonTextOptions text;
        text.maxLines = 1;
        text.textAlign = Qt::AlignCenter;
        text.fontWeight = area.isChosen ? 600 : 400;
        tabColumn->addWidget(CommonText::of(boardText(area.areaName), 24, Qt::white, text));
        tabColumn->addStretch(1);
        auto* accent = new QWidget;
        accent->setFixedSize(qRound(SizeAdapter::width(48)), qRound(SizeAdapter::height(6)));
        // The strip keeps its size on every tab and is just filled on the chosen one, so the names
        // do not jump up or down when the choice moves.
        accent->setAutoFillBackground(area.isChosen);
        QPalette accentPalette = accent->palette();
        accentPalette.setColor(QPalette::Window, QColor::fromRgba(kBoardAccent));
        accent->setPalette(accentPalette);
        tabColumn->addWidget(accent, 0, Qt::AlignHCenter);
        CustomClickOptions options;
        options.width = 160;
        options.height = 80;
        // Keeps the index and not the area itself, since `area` refers into a list that can change
        // before the tap.
        options.onTapCallback = whileAlive(this, [i](_RestaurantTablePageState* self) { self->onAreaTapped(i); });
        auto* button = new CustomClickWidget(tab, options);
        button->setObjectName(QStringLiteral("areaTab%1").arg(i));
        row->addWidget(button);
    }
    row->addStretch(1);
    return bar;
}

QWidget* _RestaurantTablePageState::buildStatusTabs()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("statusTabs"));
    auto* row = new QHBoxLayout(bar);
    const int gap = qRound(SizeAdapter::width(24));
    row->setContentsMargins(gap, qRound(SizeAdapter::height(20)), gap, 0);
    row->setSpacing(qRound(SizeAdapter::width(16)));
    for (const BoardStateTab& tab : kBoardStateTabs) {
        const bool chosen = tab.status == mTableStatus;
        auto* body = new QWidget;
        auto* line = new QHBoxLayout(body);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(qRound(SizeAdapter::width(8)));
        line->addStretch(1);
        // The first tab has no dot. On the chosen tab the dot turns white, as its own colour could
        // clash with the accent background.
        if (tab.dot != 0)
            line->addWidget(new StateDot(chosen ? QColor(Qt::white) : QColor::fromRgba(tab.dot)), 0, Qt::AlignVCenter);
        CommonTextOptions text;
        text.maxLines = 1;
        auto* label =
            CommonText::of(trKey(QLatin1String(tab.key)), 20, chosen ? QColor(Qt::white) : QColor(0xFF333333), text);
        line->addWidget(label, 0, Qt::AlignVCenter);
        line->addStretch(1);
        // A tab is as wide as its text needs ("No order placed"), 120 at least.
        const double dotWidth = tab.dot != 0 ? SizeAdapter::width(10) + line->spacing() : 0.0;
        // The label's size hint is in real pixels while the option's width is in design units,
        // hence the division by the scale; 36 is added as side room. At a scale of 0.5, a label of
        // 55 pixels with a dot and gap of 5 + 4 gives 64 / 0.5 + 36 = 164. A result of 114 would
        // be raised to 120.
        const double needed = (label->sizeHint().width() + dotWidth) / SizeAdapter::width(1) + 36;
        CustomClickOptions options;
        options.width = std::max(120.0, std::ceil(needed));
        options.height = 40;
        options.radius = 20;
        options.backgroundColor = chosen ? QColor::fromRgba(kBoardAccent) : QColor(0xFFEFEFEF);
        const int status = tab.status;
        options.onTapCallback =
            whileAlive(this, [status](_RestaurantTablePageState* self) { self->onTableStatusTabChanged(status); });
        auto* button = new CustomClickWidget(body, options);
        button->setObjectName(QStringLiteral("statusTab%1").arg(tab.status));
        row->addWidget(button);
    }
    row->addStretch(1);
    return bar;
}

QWidget* _RestaurantTablePageState::buildGrid()
{
    GoodsGridWidget::Layout layout;
    layout.columns = RestaurantTablePage::kTilesPerRow;
    layout.aspect = RestaurantTablePage::kTileRatio;
    layout.spacing = 24;
    // The `QPointer` turns null once the state is destroyed, so a late call for a tile returns
    // null instead of reading a dead object.
    auto* grid = new GoodsGridWidget(layout, [self = QPointer<_RestaurantTablePageState>(this)](int index) -> QWidget* {
        // A tile only for a table the list still holds.
        if (!self || index < 0 || index >= int(self->tableList->tables.size())) return nullptr;
        return self->buildTile(self->tableList->tables[size_t(index)], index);
    });
    grid->setObjectName(QStringLiteral("deskGrid"));
    // The count is a snapshot of the list's size at build time. The bounds check in the builder
    // covers a list that has become shorter since.
    grid->setCount(int(tableList->tables.size()), true);
    auto* list = new SmartRefreshListWidget(
        tableList->refreshController,
        whileAlive(this, [](_RestaurantTablePageState* self) { self->tableList->pager->onLoadMore(); }),
        whileAlive(this, [](_RestaurantTablePageState* self) { self->tableList->pager->onRefresh(); }), grid);
    // Each build creates a new list widget with its own gate, so the gate has to be handed to
    // `tableList` again every time.
    tableList->applyChangesWith(list->changeGate());
    list->setObjectName(QStringLiteral("deskList"));
    return list;
}

QWidget* _RestaurantTablePageState::buildTile(const DeskModel& table, int index)
{
    DeskTileWidget::Options options;
    // A tile keeps its index and looks the table up at the moment of the tap, so it acts on the
    // list's current entry. If the list has shrunk to 5 tables, a tap on the tile with index 7
    // does nothing.
    options.onTap = whileAlive(this, [index](_RestaurantTablePageState* self) {
        if (index < int(self->tableList->tables.size())) self->onTileTapped(self->tableList->tables[size_t(index)]);
    });
    options.onCornerTap = whileAlive(this, [index](_RestaurantTablePageState* self) {
        if (index < int(self->tableList->tables.size())) self->onCornerTapped(self->tableList->tables[size_t(index)]);
    });
    auto* tile = new DeskTileWidget(table, options);
    tile->setObjectName(QStringLiteral("deskTile%1").arg(index));
    return tile;
}
