/*
 * Shows one goods on a card over a dimmed page, where price, quantity, specification, add-ons,
 * tastes and remark can be changed, and returns the outcome to the caller awaiting open.
 * GoodsInfoController holds the values, and the build methods make the widgets from them. Changes
 * made inside the controller come back through its changed signal; values written straight into it
 * need a setState or onRefreshState afterwards. showEditPrice and showEditNumber decide whether an
 * editor lies over the card. confirm stores the outcome in the page's shared result before it
 * navigates back.
 */
#include "routes/cashier/common/goods/pages/goods_info_page.h"

#include <QGridLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "enums/goods_codes.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/goods/widget/goods_info_editors.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/common_text_input_component.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/number_setting_widget.h"
#include "widgets/rounded_panel.h"

namespace {

// QColor ignores the alpha byte of a QRgb, so these always come out opaque. A see-through colour
// needs the four-number form, as used for the dim layers.
constexpr QRgb kInfoText = 0xFF222222;
constexpr QRgb kInfoGrey = 0xFF999999;
constexpr QRgb kInfoRed = 0xFFF04B4B;
constexpr QRgb kInfoAccent = 0xFF6C7DFF;

QString quantityText(const Amount& number)
{
    // Rounds for display only, for example 1.23456 to 1.235; the amount in the controller keeps
    // its full precision.
    return number.rounded(3).toShortestText();
}

QWidget* sectionTitle(const QString& text)
{
    return CommonText::of(text, 24, QColor(kInfoText), {.fontWeight = 600, .maxLines = 1});
}

// A chip of the specification, taste and button rows.
QWidget* infoChip(const QString& text, bool selected, std::function<void()> onTap, double width = 0)
{
    CustomClickOptions chip;
    // A width of 0 leaves the option unset. The discount button uses that and sets its own minimum
    // width, while specification and taste chips pass 170 to line up in columns.
    if (width > 0) chip.width = width;
    chip.height = 56;
    chip.radius = 8;
    chip.backgroundColor = selected ? QColor(kInfoAccent) : QColor(0xFFF2F3F7);
    chip.alignment = Qt::AlignCenter;
    chip.onTapCallback = std::move(onTap);
    return new CustomClickWidget(CommonText::of(text, 22, selected ? QColor(Qt::white) : QColor(0xFF555555),
                                                {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                 chip);
}

// Keeps an editor over the card beside the row it edits (`anchor`, found by
// name in the card), moving it whenever the card is laid out again.
class GoodsInfoEditorPlacer : public QObject
{
public:
    // The editor is the parent, so the placer goes away with it, and Qt drops a destroyed event
    // filter from the card by itself.
    GoodsInfoEditorPlacer(QWidget* card, QWidget* editor, QString anchor)
        : QObject(editor), m_card(card), m_editor(editor), m_anchor(std::move(anchor))
    {
        card->installEventFilter(this);
        // Queued because the card has not been laid out yet while it is being built. With this as
        // context, the call is dropped if the placer is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // These events reach the filter before the card has handled them, so the geometry is still
        // the old one. The queued call runs afterwards and measures the new one.
        if (watched == m_card && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                                  event->type() == QEvent::Show))
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
        // False passes the event on; returning true would keep the card from handling its own
        // resize and layout.
        return false;
    }

private:
    void place()
    {
        if (!m_card || !m_editor) return;
        // Looked up by name on each placement, so no pointer to a row widget is kept that could
        // outlive it. If the name is not found, the editor stays hidden.
        QWidget* anchor = m_card->findChild<QWidget*>(m_anchor);
        if (!anchor) return;
        // The editor is a child of the card, so the row's position is turned into card
        // coordinates, which also takes the scrolling of the body into account.
        const QRect row(anchor->mapTo(m_card, QPoint()), anchor->size());
        const int gap = designPx(16);
        const QSize size = m_editor->size();
        // Right of the row when it fits in the card, else against the card's right edge.
        int x = row.right() + gap;
        // With a card 1000 wide, a gap of 16 and an editor 400 wide, a row ending at 300 puts the
        // editor at 316. A row ending at 700 would make it reach 1116, past the limit of 984, so
        // it moves to 584.
        if (x + size.width() > m_card->width() - gap) x = qMax(gap, m_card->width() - size.width() - gap);
        // Centres the editor on the row but keeps it inside the card. The inner qMax stops the
        // upper limit from falling below the lower one: a card 300 high with an editor 290 high
        // would give -6, and 16 is used instead.
        const int y =
            qBound(gap, row.center().y() - size.height() / 2, qMax(gap, m_card->height() - size.height() - gap));
        // Moved first and shown last, so the editor never appears at the wrong spot; raise keeps
        // it above the dim layer.
        m_editor->move(x, y);
        m_editor->raise();
        m_editor->show();
    }

    QPointer<QWidget> m_card;
    QPointer<QWidget> m_editor;
    QString m_anchor;
};

}  // namespace

BaseWidgetState* GoodsInfoPage::getState()
{
    return new _GoodsInfoPageState;
}

QCoro::Task<std::optional<GoodsBean>> GoodsInfoPage::open(IndustryMode industryMode, std::optional<GoodsBean> goodsBean,
                                                          std::optional<ScanCodeQueryResultBean> scanCodeResult,
                                                          GoodsPaneCart::Lines cartLines)
{
    auto* page =
        new GoodsInfoPage(industryMode, std::move(goodsBean), std::move(scanCodeResult), nullptr, std::move(cartLines));
    // The shared pointer is copied before navigating, because the page may already be destroyed
    // when the await below returns.
    std::shared_ptr<std::optional<GoodsBean>> result = page->result;
    RouteOptions options;
    options.transition = RouteTransition::none;
    // Keeps the page beneath visible through the shade on the left.
    options.opaque = false;
    co_await Nav::to(page, std::nullopt, options);
    // The value comes from the shared result, not from the route's own answer, which is ignored.
    // Without a confirmation it is still what the page started with.
    co_return *result;
}

QCoro::Task<std::optional<GoodsBean>> GoodsInfoPage::openForScan(ScanCodeQueryResultBean answer)
{
    // Opens the page without a goods of its own: the scan answer goes in its place, and the mode
    // is fixed to retail.
    auto page = open(IndustryMode::retail, std::nullopt, std::move(answer));
    co_return co_await std::move(page);
}

void _GoodsInfoPageState::initState()
{
    BaseNoTitlePageState::initState();
    const auto* page = widgetAs<GoodsInfoPage>();
    controller = new GoodsInfoController(page->industryMode, page->goodsBean, page->scanCodeResult, loadingProxy(),
                                         this, page->cartLines);
    connect(controller, &GoodsInfoController::changed, this, [this] { onRefreshState(); });
}

void _GoodsInfoPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    // Runs after the first build, so the build methods must cope with a controller that has loaded
    // nothing yet. That is why missing texts and prices have fallbacks and empty sections are left
    // out.
    controller->load();
}

QWidget* _GoodsInfoPageState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    TapBoxLook dim;
    dim.background = QColor(0, 0, 0, 120);
    // The shade and the card share the width 2 to 5, for example 400 and 1000 out of 1400. A tap
    // on the shade counts as cancelling.
    auto* shade = new TapBox(new QWidget, dim, whileAlive(this, &_GoodsInfoPageState::cancel), {});
    shade->setObjectName(QStringLiteral("infoShade"));
    row->addWidget(shade, 2);

    auto* card = new RoundedPanel(Qt::white, 0);
    card->setObjectName(QStringLiteral("infoCard"));
    // The column and the dim layer are put into the same grid cell, which makes them overlap; the
    // one added later lies on top.
    auto* stack = new QGridLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* cardColumnHost = new QWidget;
    auto* cardColumn = new QVBoxLayout(cardColumnHost);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    const int pad = designPx(32);
    bodyColumn->setContentsMargins(pad, pad, pad, pad);
    bodyColumn->setSpacing(designPx(28));
    bodyColumn->addWidget(buildHeader());
    if (!controller->allSpecGroups.empty()) bodyColumn->addWidget(buildSpecs());
    if (!controller->relationGoodsBeans.empty()) bodyColumn->addWidget(buildRelations());
    bodyColumn->addWidget(buildRemarkAndTastes());
    // Takes up the spare height, so a few short sections stay at the top instead of being spread
    // out.
    bodyColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("infoBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the width of the scroll area; with the horizontal bar off, content that
    // is wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    cardColumn->addWidget(scroll, 1);
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:#E5E5E5"));
    cardColumn->addWidget(rule);
    // Outside the scroll area, so both buttons stay visible however long the body is.
    cardColumn->addWidget(buildBottomBar());
    stack->addWidget(cardColumnHost, 0, 0);

    if (showEditPrice || showEditNumber) {
        TapBoxLook editorDim;
        editorDim.background = QColor(0, 0, 0, 90);
        // Covers the whole card, so nothing under it can be tapped while an editor is open. A tap
        // on it closes the editor and drops the entry, since a value reaches the controller only
        // through the editor's own callback.
        auto* layer = new TapBox(new QWidget, editorDim,
                                 whileAlive(this,
                                            [](auto* self) {
                                                self->setState([self] {
                                                    self->showEditPrice = false;
                                                    self->showEditNumber = false;
                                                });
                                            }),
                                 {});
        layer->setObjectName(QStringLiteral("editorShade"));
        stack->addWidget(layer, 0, 0);
        // If no editor is made, the dim layer is still there and a tap on it returns to the card.
        if (QWidget* editor = buildEditor()) {
            // Over the dim layer, beside the price or the quantity it edits.
            editor->setParent(card);
            // An explicit hide keeps Qt from showing the editor together with the card. The placer
            // shows it once its position is known; it is in no layout, which would override that
            // position.
            editor->hide();
            new GoodsInfoEditorPlacer(card, editor,
                                      showEditPrice ? QStringLiteral("infoPrice") : QStringLiteral("infoNumber"));
        }
    }
    row->addWidget(card, 5);
    return page;
}

QWidget* _GoodsInfoPageState::buildHeader()
{
    const GoodsBean& goods = controller->goodsBean;
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(designPx(28));
    NetworkImageWidget::Options picture;
    picture.width = 260;
    picture.height = 260;
    picture.radius = 8;
    if (goods.resUrl) picture.url = QString::fromStdString(*goods.resUrl);
    row->addWidget(new NetworkImageWidget(picture), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(designPx(16));
    auto* name = CommonText::of(QString::fromStdString(goods.name.value_or("")), 32, QColor(kInfoText),
                                {.fontWeight = 600, .maxLines = 1});
    name->setObjectName(QStringLiteral("infoName"));
    texts->addWidget(name);
    texts->addWidget(
        CommonText::of(QString::fromStdString(goods.barcode.value_or("")), 22, QColor(kInfoGrey), {.maxLines = 1}));

    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(designPx(16));
    priceRow->addWidget(CommonText::of(trKey(QStringLiteral("str_shoujiam")), 24, QColor(kInfoText), {.maxLines = 1}));
    CustomClickOptions priceTap;
    priceTap.onTapCallback =
        whileAlive(this, [](auto* self) { self->setState([self] { self->showEditPrice = true; }); });
    auto* price = new CustomClickWidget(CommonText::of(QStringLiteral("¥") + controller->goodsPrice.toMoneyText(), 32,
                                                       QColor(kInfoRed), {.fontWeight = 600, .maxLines = 1}),
                                        priceTap);
    // GoodsInfoEditorPlacer finds the row by this name, as it does with infoNumber below. Renaming
    // one without the names passed in buildContentWidget leaves that editor hidden.
    price->setObjectName(QStringLiteral("infoPrice"));
    priceRow->addWidget(price);
    const bool discounted = controller->isDiscounted();
    // Caption and action follow the same flag. A discounted goods offers to cancel the discount at
    // once; otherwise the button opens the price editor, just as a tap on the price does.
    QWidget* discount =
        infoChip(trKey(discounted ? QStringLiteral("str_quxiaozhekou") : QStringLiteral("str_danpingzhekou")), false,
                 whileAlive(this,
                            [discounted](auto* self) {
                                if (discounted)
                                    self->controller->cancelDiscount();
                                else
                                    self->setState([self] { self->showEditPrice = true; });
                            }),
                 0);
    // At least 150 wide, and as wide as its caption with some room around it.
    discount->setMinimumWidth(std::max(designPx(150), discount->sizeHint().width() + designPx(32)));
    discount->setObjectName(QStringLiteral("discountButton"));
    priceRow->addWidget(discount);
    auto* original =
        CommonText::of(QStringLiteral("¥") + controller->goodsBean.originalSellPrice.value_or(0).toMoneyText(), 22,
                       QColor(kInfoGrey), {.maxLines = 1});
    // font returns a reference that cannot be changed, so a copy is altered and set back.
    QFont struck = original->font();
    struck.setStrikeOut(true);
    original->setFont(struck);
    original->setObjectName(QStringLiteral("infoOriginalPrice"));
    priceRow->addWidget(original);
    priceRow->addStretch(1);
    texts->addLayout(priceRow);

    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(designPx(16));
    numberRow->addWidget(
        CommonText::of(trKey(QStringLiteral("str_shuliangm")), 24, QColor(kInfoText), {.maxLines = 1}));
    auto* stepper = new NumberSettingWidget(
        whileAlive(this, [](auto* self) { self->controller->stepNumber(1); }), controller->goodsNumber > 1,
        quantityText(controller->goodsNumber), whileAlive(this, [](auto* self) { self->controller->stepNumber(-1); }),
        true, 200, whileAlive(this, [](auto* self) { self->setState([self] { self->showEditNumber = true; }); }));
    stepper->setObjectName(QStringLiteral("infoNumber"));
    numberRow->addWidget(stepper);
    numberRow->addStretch(1);
    texts->addLayout(numberRow);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return header;
}

QWidget* _GoodsInfoPageState::buildSpecs()
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("infoSpecs"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(designPx(16));
    for (std::size_t g = 0; g < controller->allSpecGroups.size(); ++g) {
        const SpecGroup& group = controller->allSpecGroups[g];
        column->addWidget(sectionTitle(QString::fromStdString(group.name.value_or("")) + QStringLiteral("：")));
        auto* grid = new QGridLayout;
        grid->setSpacing(designPx(16));
        // A group without a list is treated as empty and shows its title with no chips.
        const std::vector<Spec> specs = group.list.value_or(std::vector<Spec>{});
        for (std::size_t i = 0; i < specs.size(); ++i) {
            QWidget* chip = infoChip(
                QString::fromStdString(specs[i].value.value_or("")), specs[i].isSelect.value_or(false),
                whileAlive(this, [g, i](auto* self) { self->controller->onSpecClicked(int(g), int(i)); }), 170);
            chip->setObjectName(QStringLiteral("spec_%1_%2").arg(g).arg(i));
            // Five chips to a row: index 7 lands in row 1, column 2, counting from 0.
            grid->addWidget(chip, int(i / 5), int(i % 5), Qt::AlignLeft);
        }
        // Column 5 holds no chip and takes the spare width, which keeps the chips together on the
        // left.
        grid->setColumnStretch(5, 1);
        column->addLayout(grid);
    }
    return section;
}

QWidget* _GoodsInfoPageState::buildRelations()
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("infoRelations"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(designPx(16));
    column->addWidget(sectionTitle(trKey(QStringLiteral("str_jialiao"))));
    auto* grid = new QGridLayout;
    grid->setSpacing(designPx(16));
    for (std::size_t i = 0; i < controller->relationGoodsBeans.size(); ++i) {
        const GoodsBean& relation = controller->relationGoodsBeans[i];
        const Amount number = relation.number.value_or(0);
        const bool chosen = number.sign() > 0;
        const Amount unit = relation.sellPrice.value_or(0);
        // Once chosen, the cell shows the total, otherwise the price of one. At 2.50 each, three
        // give 7.50, while none gives 2.50 in grey rather than 0.
        const Amount amount = chosen ? unit * number : unit;
        auto* cell = new RoundedPanel(QColor(0xFFF7F8FA), designPx(8), false);
        cell->setObjectName(QStringLiteral("relation_%1").arg(i));
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(designPx(12), designPx(12), designPx(12), designPx(12));
        cellColumn->setSpacing(designPx(8));
        const QColor color = chosen ? QColor(kInfoAccent) : QColor(kInfoGrey);
        cellColumn->addWidget(
            CommonText::of(QString::fromStdString(relation.name.value_or("")), 22, color, {.maxLines = 1}));
        auto* price = CommonText::of(QStringLiteral("¥") + amount.toMoneyText(), 22, color, {.maxLines = 1});
        price->setObjectName(QStringLiteral("relationAmount"));
        cellColumn->addWidget(price);
        auto* stepper = new NumberSettingWidget(
            whileAlive(this, [i](auto* self) { self->controller->stepRelation(int(i), 1); }), chosen,
            relation.number ? quantityText(number) : QStringLiteral("0"),
            whileAlive(this, [i](auto* self) { self->controller->stepRelation(int(i), -1); }), chosen, 180);
        stepper->setObjectName(QStringLiteral("relationStepper"));
        cellColumn->addWidget(stepper, 0, Qt::AlignLeft);
        // Four cells to a row: index 5 lands in row 1, column 1, counting from 0.
        grid->addWidget(cell, int(i / 4), int(i % 4));
    }
    // All four columns get equal stretch even when fewer are filled, so a single add-on takes a
    // quarter of the width and not the whole row.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    return section;
}

QWidget* _GoodsInfoPageState::buildRemarkAndTastes()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(designPx(16));
    column->addWidget(sectionTitle(trKey(QStringLiteral("str_beizhum"))));
    CustomClickOptions box;
    box.height = 64;
    box.radius = 8;
    box.borderColor = QColor(0xFFD5D8E0);
    box.borderWidth = 1;
    box.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The box only displays the remark; a tap opens a separate input page, and the text comes back
    // in editRemark.
    box.onTapCallback = whileAlive(this, [](auto* self) { self->editRemark(); });
    auto* remarkFace = new QWidget;
    auto* remarkRow = new QHBoxLayout(remarkFace);
    remarkRow->setContentsMargins(designPx(16), 0, designPx(16), 0);
    // Limited to one line, so a long remark cannot break the fixed height of the box.
    remarkRow->addWidget(CommonText::of(QString::fromStdString(controller->remark.value_or("")), 22, QColor(kInfoText),
                                        {.maxLines = 1}));
    auto* remark = new CustomClickWidget(remarkFace, box);
    remark->setObjectName(QStringLiteral("remarkBox"));
    column->addWidget(remark);
    auto* grid = new QGridLayout;
    grid->setSpacing(designPx(16));
    for (std::size_t i = 0; i < controller->tasteBeans.size(); ++i) {
        const TasteBean& taste = controller->tasteBeans[i];
        QWidget* chip =
            infoChip(QString::fromStdString(taste.propertyName.value_or("")), taste.isSelect.value_or(false),
                     whileAlive(this, [i](auto* self) { self->controller->toggleTaste(int(i)); }), 170);
        chip->setObjectName(QStringLiteral("taste_%1").arg(i));
        // Same five-column arrangement as the specifications, so index 5 starts the second row.
        grid->addWidget(chip, int(i / 5), int(i % 5), Qt::AlignLeft);
    }
    grid->setColumnStretch(5, 1);
    column->addLayout(grid);
    return section;
}

QWidget* _GoodsInfoPageState::buildBottomBar()
{
    auto* bar = new QWidget;
    bar->setFixedHeight(designPx(110));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(designPx(32), designPx(16), designPx(32), designPx(16));
    row->setSpacing(designPx(24));
    row->addStretch(1);
    CustomClickOptions cancelButton;
    cancelButton.width = 220;
    cancelButton.height = 72;
    cancelButton.radius = 8;
    cancelButton.borderColor = QColor(kInfoAccent);
    cancelButton.borderWidth = 1;
    cancelButton.alignment = Qt::AlignCenter;
    cancelButton.onTapCallback = whileAlive(this, &_GoodsInfoPageState::cancel);
    auto* cancel = new CustomClickWidget(CommonText::of(trKey(QStringLiteral("str_cancel")), 26, QColor(kInfoAccent),
                                                        {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                         cancelButton);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(cancel);
    // Copies size, radius and border from the cancel button, so a change there affects both. The
    // callback is copied too and has to be replaced, or the button would cancel.
    CustomClickOptions okButton = cancelButton;
    okButton.backgroundColor = QColor(kInfoAccent);
    okButton.onTapCallback = whileAlive(this, &_GoodsInfoPageState::confirm);
    auto* ok = new CustomClickWidget(CommonText::of(trKey(QStringLiteral("str_queding")), 26, Qt::white,
                                                    {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                     okButton);
    ok->setObjectName(QStringLiteral("confirmButton"));
    row->addWidget(ok);
    return bar;
}

QWidget* _GoodsInfoPageState::buildEditor()
{
    // Price is tested before quantity, in the same order as the anchor choice in
    // buildContentWidget. The two must agree, or the editor would appear beside the wrong row.
    if (showEditPrice) {
        QWidget* editor =
            GoodsInfoEditors::price(controller->goodsPrice, controller->goodsBean.originalSellPrice.value_or(0),
                                    whileAlive(this, [](_GoodsInfoPageState* self, const Amount& price) {
                                        // A plain assignment announces nothing; the setState after
                                        // it both closes the editor and redraws the card with the
                                        // new price.
                                        self->controller->goodsPrice = price;
                                        self->setState([self] { self->showEditPrice = false; });
                                    }));
        if (editor) editor->setObjectName(QStringLiteral("priceEditor"));
        return editor;
    }
    QWidget* editor = GoodsInfoEditors::number(controller->goodsNumber, GoodsTypes::weighed(controller->goodsBean.type),
                                               whileAlive(this, [](_GoodsInfoPageState* self, const Amount& number) {
                                                   // Stored before the rebuild that setState asks for,
                                                   // so the stepper is built with the new quantity.
                                                   self->controller->goodsNumber = number;
                                                   self->setState([self] { self->showEditNumber = false; });
                                               }));
    if (editor) editor->setObjectName(QStringLiteral("numberEditor"));
    return editor;
}

void _GoodsInfoPageState::editRemark()
{
    // No remark is passed on as no value, which the input page can tell from a remark that is an
    // empty text.
    const RouteFuture edited = CommonTextInputComponent::open(
        controller->remark ? std::optional(QString::fromStdString(*controller->remark)) : std::nullopt,
        QStringLiteral("请输入备注内容"), 100);
    // With this as context, an answer that arrives after the page is gone is dropped instead of
    // touching a destroyed controller.
    QCoro::connect(routeResult(edited), this, [this](const QVariant& answer) {
        // Leaving the input page without a result gives an answer of another kind, and the old
        // remark stays.
        if (!answer.canConvert<TextInputResult>()) return;
        // Clearing the text and accepting it stores an empty remark, not a missing one.
        controller->remark = answer.value<TextInputResult>().text.toStdString();
        onRefreshState();
    });
}

void _GoodsInfoPageState::confirm()
{
    const GoodsInfoController::Confirmed confirmed = controller->confirm();
    // The controller can refuse and names a translation key as the reason. The page stays open
    // with the entries intact, so they can be corrected and confirmed again.
    if (confirmed.refusal) {
        ToastMan::show(trKey(*confirmed.refusal));
        return;
    }
    *widgetAs<GoodsInfoPage>()->result = confirmed.result;
    // Comes after the result is stored, because open reads it as soon as the route ends. The true
    // passed here is not used by open.
    Nav::back(QVariant(true));
}

void _GoodsInfoPageState::cancel()
{
    // Leaves the shared result as it was, which is how open's caller can tell cancelling from
    // confirming.
    Nav::back();
}
