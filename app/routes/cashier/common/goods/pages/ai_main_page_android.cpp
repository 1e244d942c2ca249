/*
 * Builds a page with a search bar on top, a goods grid in the middle and a strip with the scale
 * and the keyboard at the bottom. The controller holds the key, the weight and the goods;
 * initState subscribes to them, and a change redraws just its own part through showKey, showWeight
 * or showGoods. buildContentWidget creates the widgets and then calls these three once to fill
 * them. The back icon, a pull on the list and the controller's closeRequested all meet in close.
 */
#include "routes/cashier/common/goods/pages/ai_main_page_android.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/native_method_channel.h"
#include "widgets/smart_refresh_list_widget.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/goods/widget/goods_pane_parts.h"
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"

namespace {

GoodsGridWidget::Layout aiGridLayout(bool recognition)
{
    // A recognised goods has a tall tile of its own; the others are ordinary tiles.
    if (!recognition) return GoodsItemBuilder::gridLayout();
    GoodsGridWidget::Layout layout;
    layout.columns = 4;
    layout.aspect = 0.73;
    return layout;
}

QWidget* scaleButton(const QString& key, std::function<void()> onTap)
{
    CustomClickOptions button;
    button.width = 110;
    button.height = 56;
    button.radius = 8;
    button.backgroundColor = QColor(0xFF6C7DFF);
    button.alignment = Qt::AlignCenter;
    button.onTapCallback = std::move(onTap);
    auto* widget = new CustomClickWidget(CommonText::of(trKey(key), 22, Qt::white, {.maxLines = 1}), button);
    // The untranslated key doubles as object name, so the button can be found whatever language
    // its caption is in.
    widget->setObjectName(key);
    return widget;
}

}  // namespace

BaseWidgetState* AiMainPageAndroid::getState()
{
    return new _AiMainPageAndroidState;
}

void _AiMainPageAndroidState::initState()
{
    BaseNoTitlePageState::initState();
    const auto* page = widgetAs<AiMainPageAndroid>();
    controller = new AiGoodsController(loadingProxy(), this, page->side, page->cartAdder);
    connect(controller, &GoodsSearchController::goodsChanged, this, [this] { showGoods(); });
    connect(controller, &AiGoodsController::closeRequested, this, [this] { close(); });
    m_watches.push_back(controller->searchKey.listen([this] { showKey(); }));
    m_watches.push_back(controller->weight.listen([this] { showWeight(); }));
}

void _AiMainPageAndroidState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    controller->onBuildFinish();
}

void _AiMainPageAndroidState::close()
{
    // Several triggers can ask to close before the page is gone. Without this guard a second
    // Nav::back could also take away the page beneath it.
    if (m_closing) return;
    m_closing = true;
    Nav::back({}, widgetAs<AiMainPageAndroid>()->navigatorId);
}

QWidget* _AiMainPageAndroidState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty host that stays in place while showKey swaps its contents, so a typed key does not
    // disturb the grid or its scroll position.
    m_barHost = new QWidget;
    new QVBoxLayout(m_barHost);
    m_barHost->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_barHost);

    // Remembers which layout the grid is built with, so showGoods can tell when the mode has
    // changed.
    m_shownRecognition = controller->showsRecognition();
    m_grid = new GoodsGridWidget(aiGridLayout(m_shownRecognition), [this](int index) -> QWidget* {
        // The grid may ask for an index the current list no longer has; it gets no tile then.
        if (std::size_t(index) >= controller->goodsBeans.size()) return nullptr;
        const GoodsBean& item = controller->goodsBeans[std::size_t(index)];
        // The callbacks copy the item. A reference into goodsBeans would dangle once a new answer
        // replaces the list while the tile still exists.
        return new GoodsItemBuilder(
            item, whileAlive(this, [item](auto* self) { self->controller->addGoods(item); }),
            [item] { GoodsPaneParts::showInventory(item); }, widgetAs<AiMainPageAndroid>()->isStockIn);
    });
    SmartRefreshListOptions options;
    options.header = CommonText::of(trKey(QStringLiteral("str_xxhdgbaisb")), 22, QColor(0xFF999999),
                                    {.maxLines = 1, .textAlign = Qt::AlignCenter});
    options.bodyText = QString();
    // The second callback is close, not a refresh: pulling this list down leaves the page.
    m_list = new SmartRefreshListWidget(controller->refreshController,
                                        whileAlive(this, [](auto* self) { self->controller->onLoadMore(); }),
                                        whileAlive(this, &_AiMainPageAndroidState::close), m_grid, options);
    m_list->setObjectName(QStringLiteral("goodsRefreshList"));
    column->addWidget(m_list, 1);

    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#DDDDDD"));
    column->addWidget(line);
    auto* keyboardArea = new QWidget;
    keyboardArea->setFixedHeight(designPx(315));
    auto* row = new QHBoxLayout(keyboardArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* scale = new RoundedPanel(Qt::white, 0, false);
    scale->setFixedWidth(designPx(268));
    auto* scaleColumn = new QVBoxLayout(scale);
    scaleColumn->setContentsMargins(designPx(12), designPx(12), designPx(12), designPx(12));
    scaleColumn->setSpacing(designPx(10));
    m_weight = CommonText::of(QString(), 30, QColor(0xFF222222),
                              {.fontWeight = 600, .maxLines = 1, .textAlign = Qt::AlignCenter});
    m_weight->setObjectName(QStringLiteral("weightText"));
    scaleColumn->addWidget(m_weight);
    auto* buttons = new QHBoxLayout;
    // The two buttons speak to the native scale directly and leave the label alone; the text
    // changes when controller->weight does.
    buttons->addWidget(
        scaleButton(QStringLiteral("str_qinglin"), [] { NativeMethodChannel::getInstance().scaleClearZero(); }));
    buttons->addWidget(scaleButton(QStringLiteral("str_qupi"), [] { NativeMethodChannel::getInstance().scaleTare(); }));
    scaleColumn->addLayout(buttons);
    // Where a native host shows the recogniser's camera.
    auto* camera = new RoundedPanel(QColor(0xFF2B2D3C), designPx(6), false);
    camera->setObjectName(QStringLiteral("cameraView"));
    camera->setMinimumHeight(designPx(120));
    scaleColumn->addWidget(camera, 1);
    row->addWidget(scale);

    GoodsSearchKeyBoardWidget::Options keys;
    keys.backgroundColor = QColor(0xFFD9DEEA);
    keys.horizontalGap = 10;
    keys.verticalGap = 11;
    row->addWidget(GoodsPaneParts::searchKeyBoard(controller, keys), 1);
    column->addWidget(keyboardArea);

    // A rebuilt page has a fresh grid, so the remembered generation starts over. If the
    // controller's list was ever replaced, showGoods sees a difference and resets the new grid.
    m_shownGeneration = 0;
    showKey();
    showWeight();
    showGoods();
    return page;
}

void _AiMainPageAndroidState::showKey()
{
    GoodsPaneParts::refillSearchBar(m_barHost, controller, whileAlive(this, &_AiMainPageAndroidState::close));
}

void _AiMainPageAndroidState::showWeight()
{
    // The cast of a null pointer gives null, so a weight that arrives before the page is built or
    // after the label is gone is skipped. The call at the end of buildContentWidget then shows the
    // latest value.
    if (auto* label = qobject_cast<CommonTextLabel*>(m_weight.data()))
        label->setText(Amount::fromReal(controller->weight.peek()).toShortestText() + QStringLiteral(" kg"));
}

void _AiMainPageAndroidState::showGoods()
{
    // The controller can report goods before the grid exists; the first build catches up by
    // calling this method itself.
    if (!m_grid) return;
    const bool recognition = controller->showsRecognition();
    // An appended page keeps the generation, so going from 20 to 40 goods leaves the scroll
    // position alone. A replaced list has a new generation and goes back to the top.
    bool reset = controller->listGeneration() != m_shownGeneration;
    m_shownGeneration = controller->listGeneration();
    m_grid->setCount(int(controller->goodsBeans.size()), reset);
    if (recognition != m_shownRecognition) {
        m_shownRecognition = recognition;
        m_grid->setGridLayout(aiGridLayout(recognition));
        // Tiles of another size make the old scroll offset meaningless, so a mode change also
        // returns to the top, even with the same goods.
        reset = true;
    }
    if (reset && m_list) m_list->scrollArea()->verticalScrollBar()->setValue(0);
}
