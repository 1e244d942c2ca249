/*
 * Shows goods by category for adding to a cart: a strip of first-level categories with a search
 * button, a refreshable grid, and a second-level panel laid over the grid. The controller holds
 * the lists and the selection; its category signal rebuilds strip, panel and goods, its goods
 * signal just the grid and notice. Category taps and refresh gestures go back to the controller,
 * while a tap on a goods tile ends in the cart adder. The last shown category and list generation
 * are remembered to decide whether the grid starts again from the top.
 */
#include "routes/cashier/common/goods/pages/goods_list_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "enums/goods_codes.h"
#include "widgets/smart_refresh_list_widget.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/goods/pages/ai_main_page_android.h"
#include "routes/cashier/common/goods/pages/goods_search_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/goods/widget/goods_pane_parts.h"
#include "common/native_state_controller.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"

namespace {

constexpr QRgb kBarText = 0xFF333333;
constexpr QRgb kChipAccent = 0xFF6C7DFF;

// The AI bar opens the AI page when a vertical drag ends on it.
class AiSwipeBar : public QWidget
{
public:
    AiSwipeBar(std::function<void()> onSwipe, QWidget* parent = nullptr)
        : QWidget(parent), m_onSwipe(std::move(onSwipe))
    {
        setObjectName(QStringLiteral("aiBar"));
        setFixedHeight(designPx(90));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* line = new QWidget;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background:#DDDDDD"));
        column->addWidget(line);
        column->addWidget(CommonText::of(trKey(QStringLiteral("str_azwshdkqaisb")), 24, QColor(0xFF666666),
                                         {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                          1);
    }

protected:
    // The base handler is not called, so the press stays accepted and the release is delivered to
    // this bar even when the pointer has left it by then.
    void mousePressEvent(QMouseEvent* event) override { m_pressY = event->position().y(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only the vertical distance counts, in either direction and in widget pixels that are not
        // scaled by designPx(). A press at y 40 released at y 28 moved 12 and opens the page; one
        // released at y 33 moved 7 and does nothing.
        if (std::abs(event->position().y() - m_pressY) >= 10 && m_onSwipe) m_onSwipe();
    }

private:
    std::function<void()> m_onSwipe;
    double m_pressY = 0;
};

}  // namespace

BaseWidgetState* GoodsListPage::getState()
{
    return new _GoodsListPageState;
}

void _GoodsListPageState::initState()
{
    BaseNoTitlePageState::initState();
    // Has to exist before buildContentWidget() runs, which reads its refreshController and
    // showsAiBar().
    controller = new GoodsListController(widgetAs<GoodsListPage>()->navigatorId, loadingProxy(), this);
    // Both slots return early while their widgets are missing, so a signal that arrives before the
    // build does no harm; buildContentWidget() draws the current state itself.
    connect(controller, &GoodsListController::categoriesChanged, this, [this] { showCategories(); });
    connect(controller, &GoodsListController::goodsChanged, this, [this] { showGoods(); });
}

void _GoodsListPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    // Requested after the build, so the signals that follow find widgets to fill.
    controller->doQueryGoodsCategory();
}

QWidget* _GoodsListPageState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_categoryHost = new QWidget;
    m_categoryHost->setObjectName(QStringLiteral("categoryBar"));
    m_categoryHost->setFixedHeight(designPx(80));
    m_categoryHost->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white on the bar itself; a bare background rule would cascade to
    // its children.
    m_categoryHost->setStyleSheet(QStringLiteral("#categoryBar{background:white}"));
    auto* barRow = new QHBoxLayout(m_categoryHost);
    barRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_categoryHost);

    // The goods area: the grid, and over it the second-level panel.
    auto* area = new QWidget;
    // Grid column, notice and panel share cell 0,0 and so overlap. The order of the addWidget()
    // calls sets the stacking: the notice lies over the goods, the panel over both.
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* goodsColumnHost = new QWidget;
    auto* goodsColumn = new QVBoxLayout(goodsColumnHost);
    goodsColumn->setContentsMargins(0, 0, 0, 0);
    goodsColumn->setSpacing(0);

    // Builds the tile for one index from the list that is current at the time of the call, not the
    // one at build time. A missing list or an index past the end gives no tile; a negative index
    // turns into a huge unsigned number and is refused by the same test. The goods are copied into
    // the tap callbacks, so a tile does not depend on the vector staying unchanged.
    m_grid = new GoodsGridWidget(GoodsItemBuilder::gridLayout(), [this](int index) -> QWidget* {
        const std::vector<GoodsBean>* goods = controller->currentGoods();
        if (!goods || std::size_t(index) >= goods->size()) return nullptr;
        const GoodsBean& item = (*goods)[std::size_t(index)];
        return new GoodsItemBuilder(item, whileAlive(this, [item](auto* self) { self->onGoodsTap(item); }),
                                    whileAlive(this, [item](auto* self) { self->onGoodsLongPress(item); }),
                                    widgetAs<GoodsListPage>()->isStockIn);
    });
    m_list = new SmartRefreshListWidget(controller->refreshController,
                                        whileAlive(this, [](auto* self) { self->controller->onLoadMore(); }),
                                        whileAlive(this, [](auto* self) { self->controller->onRefresh(); }), m_grid);
    m_list->setObjectName(QStringLiteral("goodsRefreshList"));
    goodsColumn->addWidget(m_list, 1);
    if (controller->showsAiBar())
        goodsColumn->addWidget(new AiSwipeBar(whileAlive(this, &_GoodsListPageState::openAiPage)));
    stack->addWidget(goodsColumnHost, 0, 0);

    m_notice = new QWidget;
    m_notice->setObjectName(QStringLiteral("goodsNotice"));
    // Centred rather than stretched, so the notice takes just its own size and the grid around it
    // can still be used.
    stack->addWidget(m_notice, 0, 0, Qt::AlignCenter);

    m_panelHost = new QWidget;
    m_panelHost->setObjectName(QStringLiteral("secondLevelPanel"));
    stack->addWidget(m_panelHost, 0, 0);
    column->addWidget(area, 1);

    // Forgets what an earlier grid showed. With -2 matching no category id, the first showGoods()
    // sees a change and resets the new, empty grid.
    m_shownCategory = -2;
    // Comes last because showCategories() checks just m_categoryHost but also fills m_panelHost,
    // and goes on to the grid and notice through showGoods().
    showCategories();
    return page;
}

// Redraws the strip and the second-level panel from the handler's present state instead of
// patching single items, then updates the goods.
void _GoodsListPageState::showCategories()
{
    if (!m_categoryHost) return;
    // The cast relies on buildContentWidget() having given the bar a QHBoxLayout.
    auto* barRow = static_cast<QHBoxLayout*>(m_categoryHost->layout());
    GoodsPaneParts::clearLayout(barRow);

    const GoodsCategoryHandler& handler = controller->goodsCategoryHandler;
    auto* strip = new QWidget;
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(0);
    for (int i = 0; i < handler.getOneLevelCount(); ++i) {
        const GoodsCategoryBean& category = handler.oneLevelBeans[std::size_t(i)];
        const bool current = handler.curOneLevelBean && handler.curOneLevelBean->id == category.id;
        // The second-level list is read as belonging to the current category, so no other item is
        // marked as having children.
        const bool hasChildren = current && handler.getSecondLevelCount() > 0;
        // The callback carries the position, not the category, so the strip has to be rebuilt
        // whenever oneLevelBeans changes its order or length.
        QWidget* item = GoodsPaneParts::categoryItem(
            QString::fromStdString(category.categoryName.value_or("")), current, hasChildren,
            whileAlive(this, [i](auto* self) { self->controller->onOneLevelTap(i); }));
        item->setObjectName(QStringLiteral("oneLevel_%1").arg(i));
        stripRow->addWidget(item);
    }
    // Takes up the spare width, so a few categories stay together on the left.
    stripRow->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setAutoFillBackground(true);
    QPalette white = strip->palette();
    white.setColor(QPalette::Window, Qt::white);
    strip->setPalette(white);
    scroll->setWidget(strip);
    barRow->addWidget(scroll, 1);
    QWidget* search = GoodsPaneParts::iconButton(QStringLiteral("images/icon_cashier_search.png"), 80, QColor(kBarText),
                                                 whileAlive(this, &_GoodsListPageState::openSearch));
    search->setObjectName(QStringLiteral("searchButton"));
    barRow->addWidget(search);

    // The panel of second-level categories over the grid, the rest dimmed.
    auto* panelLayout =
        m_panelHost->layout() ? static_cast<QVBoxLayout*>(m_panelHost->layout()) : new QVBoxLayout(m_panelHost);
    GoodsPaneParts::clearLayout(panelLayout);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // An unset showSecondLevel counts as closed, and a category without children does not open an
    // empty panel.
    const bool open = controller->showSecondLevel.value_or(false) && handler.getSecondLevelCount() > 0;
    // The host fills the same cell as the grid, so while it stayed visible it would take the
    // clicks meant for the goods.
    m_panelHost->setVisible(open);
    if (open) {
        panelLayout->addWidget(buildSecondLevelPanel());
        TapBoxLook dim;
        dim.background = QColor(0, 0, 0, 100);
        auto* shade = new TapBox(new QWidget, dim,
                                 whileAlive(this, [](auto* self) { self->controller->closeSecondLevel(); }), {});
        shade->setObjectName(QStringLiteral("secondLevelShade"));
        // The stretch gives the shade the whole area below the fixed-height panel; a tap there
        // closes the panel.
        panelLayout->addWidget(shade, 1);
    }
    // A different category means a different current list, so the goods are redrawn here without
    // waiting for goodsChanged.
    showGoods();
}

QWidget* _GoodsListPageState::buildSecondLevelPanel()
{
    const GoodsCategoryHandler& handler = controller->goodsCategoryHandler;
    auto* panel = new RoundedPanel(Qt::white, 0);
    panel->setFixedHeight(designPx(272));
    auto* grid = new QGridLayout(panel);
    const int gap = designPx(16);
    grid->setContentsMargins(gap, gap, gap, gap);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    // Keeps the chips packed at the top left; otherwise a short row would be spread over the full
    // width.
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int j = 0; j < handler.getSecondLevelCount(); ++j) {
        const GoodsCategoryBean& category = handler.secondLevelBeans[std::size_t(j)];
        const bool current = handler.curSecondLevelBean && handler.curSecondLevelBean->id == category.id;
        CustomClickOptions chip;
        chip.width = 150;
        chip.height = 64;
        chip.radius = 8;
        chip.backgroundColor = current ? QColor(kChipAccent) : QColor(0xFFF5F6FA);
        if (!current) {
            chip.borderColor = QColor(0xFFDDDDDD);
            chip.borderWidth = 1;
        }
        chip.alignment = Qt::AlignCenter;
        chip.onTapCallback = whileAlive(this, [j](auto* self) { self->controller->onSecondLevelTap(j); });
        auto* item = new CustomClickWidget(CommonText::of(QString::fromStdString(category.categoryName.value_or("")),
                                                          22, current ? QColor(Qt::white) : QColor(kBarText),
                                                          {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                           chip);
        item->setObjectName(QStringLiteral("secondLevel_%1").arg(j));
        // Six chips to a row: j = 7 lands in row 1, column 1, counted from zero.
        grid->addWidget(item, j / 6, j % 6);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(designPx(272));
    scroll->setWidget(panel);
    return scroll;
}

void _GoodsListPageState::showGoods()
{
    if (!m_grid) return;
    const int64_t category = controller->findCurrentCategoryId();
    const quint64 generation = controller->listGeneration(category);
    const std::vector<GoodsBean>* goods = controller->currentGoods();
    // The grid starts over when the category or the generation of its list differs from the last
    // one drawn. Going from category 5, generation 2 to category 5, generation 3 resets it and
    // scrolls to the top; a longer list under the same pair changes the count and leaves the
    // scroll position alone.
    const bool reset = category != m_shownCategory || generation != m_shownGeneration;
    m_shownCategory = category;
    m_shownGeneration = generation;
    // No list at all is drawn as an empty one, so goods of the former category do not linger.
    m_grid->setCount(goods ? int(goods->size()) : 0, reset);
    if (reset && m_list) m_list->scrollArea()->verticalScrollBar()->setValue(0);

    // A failed load is said in the list with a way to try again.
    if (m_notice) {
        QWidget* fresh = nullptr;
        // A category failure comes first, and its retry asks for the categories again; a failure
        // of the current goods list has its own retry. With neither, the notice is emptied and
        // hidden.
        if (controller->categoriesFailed())
            fresh = GoodsPaneParts::retryNotice(
                whileAlive(this, [](auto* self) { self->controller->doQueryGoodsCategory(); }));
        else if (controller->currentLoadFailed())
            fresh = GoodsPaneParts::retryNotice(
                whileAlive(this, [](auto* self) { self->controller->refreshGoodsBeans(true); }));
        auto* holder = m_notice->layout() ? m_notice->layout() : new QVBoxLayout(m_notice);
        GoodsPaneParts::clearLayout(holder);
        holder->setContentsMargins(0, 0, 0, 0);
        if (fresh) holder->addWidget(fresh);
        m_notice->setVisible(fresh != nullptr);
    }
}

GoodsPaneCart::Adder _GoodsListPageState::cartAdder() const
{
    return GoodsPaneCart::orRetail(widgetAs<GoodsListPage>()->adder);
}

// The goods are taken by value because the coroutine outlives the call: the tile's callback drops
// the task, and the dialog may suspend it for long.
QCoro::Task<> _GoodsListPageState::onGoodsTap(GoodsBean goods)
{
    // Fetched before the first co_await, so nothing after the dialog touches this state, which may
    // be gone by then.
    const GoodsPaneCart::Adder add = cartAdder();
    // Combined goods are confirmed first, and a refusal ends here with nothing added. The dialog
    // works from the id, so goods without one go straight to the adder.
    if (GoodsTypes::combined(goods.type) && goods.id) {
        const bool confirmed = co_await CombinedGoodsDialog::confirm(*goods.id);
        if (!confirmed) co_return;
    }
    // The goods are moved away here and must not be read afterwards.
    auto adding = add(std::move(goods));
    co_await std::move(adding);
}

void _GoodsListPageState::onGoodsLongPress(const GoodsBean& goods)
{
    GoodsPaneParts::showInventory(goods);
}

void _GoodsListPageState::openSearch()
{
    const auto* page = widgetAs<GoodsListPage>();
    // Passes on the page's own adder, not yet run through orRetail(), and opens on the same
    // navigator as this page.
    Nav::to(new GoodsSearchPage(page->navigatorId, nullptr, page->adder), page->navigatorId);
}

void _GoodsListPageState::openAiPage()
{
    // The flag is set when the state controller is registered; without it the page still opens.
    if (auto* state = Di::find<NativeStateController>()) state->retailAiPageOpened = true;
    RouteOptions options;
    options.transition = RouteTransition::slideUp;
    options.durationMs = 500;
    // Unlike the search page, this goes to the fixed retail navigator, whatever navigatorId the
    // page was given.
    Nav::to(new AiMainPageAndroid(), GoodsListController::kRetailNavigatorId, options);
}
