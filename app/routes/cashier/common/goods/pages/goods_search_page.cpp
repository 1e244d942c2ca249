/*
 * Builds the search screen's widget tree once and then refreshes its parts from the controller's
 * signals. A change of the search key refills the bar through showKey(), and a change of the goods
 * goes through showGoods(), which compares list generations to tell a new result from a longer
 * one. Tiles are made on demand by the grid, from the controller's current goods. The controller
 * has to exist before the content is built, so initState() comes first.
 */
#include "routes/cashier/common/goods/pages/goods_search_page.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "widgets/smart_refresh_list_widget.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/goods/widget/goods_pane_parts.h"
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"

BaseWidgetState* GoodsSearchPage::getState()
{
    return new _GoodsSearchPageState;
}

void _GoodsSearchPageState::initState()
{
    BaseNoTitlePageState::initState();
    controller = new GoodsSearchController(loadingProxy(), this);
    connect(controller, &GoodsSearchController::goodsChanged, this, [this] { showGoods(); });
    m_keyWatch = controller->searchKey.listen([this] { showKey(); });
}

void _GoodsSearchPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    controller->onBuildFinish();
}

QWidget* _GoodsSearchPageState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_barHost = new QWidget;
    new QVBoxLayout(m_barHost);
    m_barHost->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_barHost);

    auto* area = new QWidget;
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    // The grid may ask for an index that the list no longer holds; the cast also turns a negative
    // index into a huge one, so a single comparison catches both. The grid skips an item whose
    // tile is null.
    m_grid = new GoodsGridWidget(GoodsItemBuilder::gridLayout(), [this](int index) -> QWidget* {
        if (std::size_t(index) >= controller->goodsBeans.size()) return nullptr;
        const GoodsBean& item = controller->goodsBeans[std::size_t(index)];
        // Both closures hold their own copy of the goods, so a tile keeps acting on what it shows
        // after goodsBeans is replaced. The long press uses nothing of the state and therefore
        // goes without whileAlive().
        return new GoodsItemBuilder(
            item, whileAlive(this, [item](auto* self) { self->onGoodsTap(item); }),
            [item] { GoodsPaneParts::showInventory(item); }, widgetAs<GoodsSearchPage>()->isStockIn);
    });
    m_list = new SmartRefreshListWidget(controller->refreshController,
                                        whileAlive(this, [](auto* self) { self->controller->onLoadMore(); }),
                                        whileAlive(this, [](auto* self) { self->controller->onRefresh(); }), m_grid);
    m_list->setObjectName(QStringLiteral("goodsRefreshList"));
    stack->addWidget(m_list, 0, 0);
    m_notice = new QWidget;
    new QVBoxLayout(m_notice);
    // The notice shares the list's cell and lies over it, which is why showGoods() hides it unless
    // a load failed.
    stack->addWidget(m_notice, 0, 0, Qt::AlignCenter);
    // The stretches share the height left under the bar 48 to 50: of 980 pixels the goods get
    // about 480 and the keyboard 500, as far as their size limits allow.
    column->addWidget(area, 48);

    GoodsSearchKeyBoardWidget::Options keys;
    keys.backgroundColor = QColor(0xFFE9EBF0);
    column->addWidget(GoodsPaneParts::searchKeyBoard(controller, keys), 50);
    m_shownGeneration = 0;
    showKey();
    showGoods();
    return page;
}

void _GoodsSearchPageState::showKey()
{
    GoodsPaneParts::refillSearchBar(m_barHost, controller, whileAlive(this, &_GoodsSearchPageState::back));
}

void _GoodsSearchPageState::showGoods()
{
    if (!m_grid) return;
    // An unchanged generation means the same list, perhaps longer: going from 20 to 40 goods keeps
    // the tiles and the scroll position. A different one makes every tile again and returns the
    // list to its top, since the old position means nothing in a new result.
    const bool reset = controller->listGeneration() != m_shownGeneration;
    m_shownGeneration = controller->listGeneration();
    m_grid->setCount(int(controller->goodsBeans.size()), reset);
    if (reset && m_list) m_list->scrollArea()->verticalScrollBar()->setValue(0);
    if (m_notice) {
        GoodsPaneParts::clearLayout(m_notice->layout());
        const bool failed = controller->loadFailed();
        if (failed)
            m_notice->layout()->addWidget(GoodsPaneParts::retryNotice(
                whileAlive(this, [](auto* self) { self->controller->refreshGoodsBeans(); })));
        m_notice->setVisible(failed);
    }
}

GoodsPaneCart::Adder _GoodsSearchPageState::cartAdder() const
{
    return GoodsPaneCart::orRetail(widgetAs<GoodsSearchPage>()->adder);
}

QCoro::Task<> _GoodsSearchPageState::onGoodsTap(GoodsBean goods)
{
    // The adder stays in this coroutine's frame until the await ends, because a coroutine lambda
    // reads its captures from the function object. Nothing of the page is touched after the call,
    // so the page may be closed meanwhile.
    const GoodsPaneCart::Adder add = cartAdder();
    auto adding = add(std::move(goods));
    co_await std::move(adding);
}

void _GoodsSearchPageState::back()
{
    Nav::back({}, widgetAs<GoodsSearchPage>()->navigatorId);
}
