/*
 * Draws the printing page from the controller's fields and turns taps into controller calls or
 * dialogs, whose answers go back to the controller. The widgets keep no data of their own: the
 * controller reports a change through its changed signal, the state refreshes, and the build
 * methods read the fields afresh. They use the controller without a check, so initState has to run
 * before the first build. Dialogs and the designer answer later, through QCoro::connect with the
 * page state as context, so an answer is not delivered to a state that is already destroyed.
 * Printing is the longest path: it waits for the goods, then asks for confirmation, and only then
 * prints.
 */
#include "routes/setting/label/pages/price_label_printer_page.h"

#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/dialog/single_choice_goods_category_dialog.h"
#include "routes/setting/label/controller/price_label_printer_controller.h"
#include "routes/setting/label/pages/create_edit_label_page.h"
#include "routes/setting/label/widget/label_design_card_widget.h"
#include "routes/setting/label/widget/label_stepper_button.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/widget/common_widget_handler.h"
#include "widgets/asset_image.h"
#include "widgets/common_confirm_dialog.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// These are QRgb values, and QColor's constructor from QRgb ignores the alpha byte: lowering the
// leading FF would not make a colour translucent.
const QColor kPrintPageText(0xFF333333);
const QColor kPrintPageGrey(0xFF999999);
const QColor kPrintPageBlue(0xFF6C7DFF);

// Makes a new view on each call, because a widget can sit in one place only; it has no parent
// until the caller adds it to a layout.
QWidget* printPageArrow()
{
    return new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                              QSizeF(SizeAdapter::width(24), SizeAdapter::width(24)));
}

}  // namespace

BaseWidgetState* PriceLabelPrinterPage::getState()
{
    return new _PriceLabelPrinterPageState();
}

void _PriceLabelPrinterPageState::initState()
{
    BaseTitlePageState::initState();
    controller = new PriceLabelPrinterController(nullptr, this);
    // Connected before start(), so that a change reported while the controller is starting already
    // redraws the page.
    QObject::connect(controller, &PriceLabelPrinterController::changed, this, [this] { onRefreshState(); });
    controller->start();
}

void _PriceLabelPrinterPageState::dispose()
{
    // The controller is a QPointer, which is null if initState never ran or the object is already
    // destroyed. The choices are kept before the base class tears the state down.
    if (controller) controller->keepChoices();
    BaseTitlePageState::dispose();
}

QString _PriceLabelPrinterPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_jqdyj"));
}

QWidget* _PriceLabelPrinterPageState::buildTitleBarRightWidget()
{
    QWidget* button = CommonWidgetHandler::buildOutlinedButton(
        trKey(QStringLiteral("str_xinjianbiaoqian")), whileAlive(this, &_PriceLabelPrinterPageState::newDesign),
        QStringLiteral("newDesignButton"));
    // The wrapper exists for its right margin, which holds the button off the edge of the title
    // bar.
    auto* wrap = new QWidget();
    auto* layout = new QVBoxLayout(wrap);
    layout->setContentsMargins(0, 0, scaledPx(24), 0);
    layout->addWidget(button);
    return wrap;
}

// Makes every widget anew on each call, so nothing that must survive a redraw may live in them.
// That is why the scroll position is a member of the state, handed over by address below.
QWidget* _PriceLabelPrinterPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(20));
    column->addWidget(buildPrinterRow());
    column->addWidget(buildDesignGrid());
    column->addWidget(buildScopeCard());
    column->addWidget(buildBottomRow());
    // Takes up the spare height, so the cards stay together at the top when they are shorter than
    // the window.
    column->addStretch(1);
    // A redraw of the page keeps the place the cashier scrolled to.
    QScrollArea* scroll = SettingHeadingPage::clearScrollArea(body, this, &m_scrollY);
    scroll->setObjectName(QStringLiteral("priceLabelScroll"));
    return scroll;
}

QWidget* _PriceLabelPrinterPageState::buildPrinterRow()
{
    QWidget* card = SettingHeadingPage::whiteCard(QStringLiteral("printerCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    QWidget* tap = CommonWidgetHandler::buildSettingRow(
        trKey(QStringLiteral("str_jqdyj")), controller->printerStatus, QString(),
        whileAlive(this, &_PriceLabelPrinterPageState::chooseDevice), QStringLiteral("printerRow"));
    rows->addWidget(tap);
    return card;
}

// The cards know their design by its position in the controller's list at the time of drawing.
// After the list changes, the grid has to be drawn again before those positions can be relied on.
QWidget* _PriceLabelPrinterPageState::buildDesignGrid()
{
    auto* grid = new QWidget();
    grid->setObjectName(QStringLiteral("designGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(scaledPx(20));
    layout->setVerticalSpacing(scaledPx(20));
    const auto& designs = controller->designs;
    for (int i = 0; i < int(designs.size()); ++i) {
        const PriceLabelModel& design = designs[std::size_t(i)];
        // A card shows a picture of its own only when its design is not a default one and also has
        // labelImageUrl set; either condition failing selects the default picture.
        const bool defaultPicture = PriceLabelPrinterController::isDefaultDesign(design) || !design.labelImageUrl;
        auto* card = new LabelDesignCardWidget(
            design, i == controller->selectedIndex, defaultPicture,
            whileAlive(this, [i](_PriceLabelPrinterPageState* self) { self->tapDesign(i); }),
            whileAlive(this, [i](_PriceLabelPrinterPageState* self) { self->editDesign(i); }));
        // Two cards to a row, filled from left to right: the design at index 5 lands in row 2,
        // column 1.
        layout->addWidget(card, i / 2, i % 2);
    }
    // Equal stretch on both columns keeps a lone last or single card at about half the width
    // instead of letting it spread.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return grid;
}

QWidget* _PriceLabelPrinterPageState::buildScopeCard()
{
    QWidget* card = SettingHeadingPage::whiteCard(QStringLiteral("scopeCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, scaledPx(8), 0, scaledPx(8));
    rows->setSpacing(0);
    auto* heading =
        CommonText::of(trKey(QStringLiteral("str_xzdysp")), 28, kPrintPageText, {.fontWeight = 600, .maxLines = 1});
    auto* headWrap = new QWidget();
    auto* headLine = new QHBoxLayout(headWrap);
    headLine->setContentsMargins(scaledPx(24), scaledPx(12), scaledPx(24), scaledPx(12));
    headLine->addWidget(heading);
    rows->addWidget(headWrap);

    // The code serves as the index into scopeTicks, as the suffix of the object names and as the
    // argument of tapScope, so a new scope needs a code that scopeTicks has room for. countKey
    // names a text that takes the count as its one argument.
    struct ScopeRow
    {
        int code;
        const char* caption;
        const char* countKey;
        int count;
    };
    const ScopeRow scopes[3] = {
        {PriceLabelPrinterController::allScope, "str_all", "str_gngsp", controller->allGoodsCount},
        {PriceLabelPrinterController::categoryScope, "str_fenlei2", "str_yxzngfl", controller->categoryCount},
        {PriceLabelPrinterController::goodsScope, "str_shangping", "str_yxzngsp", controller->chosenGoodsCount},
    };
    for (const ScopeRow& scope : scopes) {
        // Added ahead of each row, so a line also separates the heading from the first row and
        // none follows the last.
        rows->addWidget(CommonWidgetHandler::buildDivider());
        auto* row = new QWidget();
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
        line->setSpacing(scaledPx(16));
        const bool ticked = controller->scopeTicks[scope.code];
        QWidget* tick =
            SelectDialogFrame::tickImage(ticked ? SelectDialogFrame::Tick::ticked : SelectDialogFrame::Tick::unticked);
        line->addWidget(tick, 0, Qt::AlignVCenter);
        line->addWidget(CommonText::of(trKey(QString::fromLatin1(scope.caption)), 26, kPrintPageText, {.maxLines = 1}),
                        0, Qt::AlignVCenter);
        line->addStretch(1);
        // The all scope has a grey count and no arrow because tapping it opens no dialog; the two
        // scopes that lead to a dialog get blue and an arrow.
        auto* count =
            CommonText::of(trArgs(QString::fromLatin1(scope.countKey), {QString::number(scope.count)}), 24,
                           scope.code == PriceLabelPrinterController::allScope ? kPrintPageGrey : kPrintPageBlue,
                           {.maxLines = 1, .textAlign = Qt::AlignRight});
        count->setObjectName(QStringLiteral("scopeCount%1").arg(scope.code));
        line->addWidget(count, 0, Qt::AlignVCenter);
        if (scope.code != PriceLabelPrinterController::allScope) line->addWidget(printPageArrow(), 0, Qt::AlignVCenter);
        CustomClickOptions options;
        options.height = 88;
        // Copied into a plain int because the callback runs long after this method has returned,
        // when the scopes array that the loop variable refers to is gone.
        const int code = scope.code;
        options.onTapCallback = whileAlive(this, [code](_PriceLabelPrinterPageState* self) { self->tapScope(code); });
        auto* tap = new CustomClickWidget(row, options);
        tap->setObjectName(QStringLiteral("scopeRow%1").arg(scope.code));
        // Keeps the tick state readable on the row widget itself, next to the picture that shows
        // it.
        tap->setProperty("ticked", ticked);
        rows->addWidget(tap);
    }
    return card;
}

QWidget* _PriceLabelPrinterPageState::buildBottomRow()
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(scaledPx(20));

    QWidget* copiesCard = SettingHeadingPage::whiteCard(QStringLiteral("copiesCard"));
    copiesCard->setFixedHeight(scaledPx(96));
    auto* copies = new QHBoxLayout(copiesCard);
    copies->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    copies->setSpacing(scaledPx(16));
    copies->addWidget(CommonText::of(trKey(QStringLiteral("str_dayinshuliang")), 26, kPrintPageText, {.maxLines = 1}),
                      1, Qt::AlignVCenter);
    // Both steppers only pass on a step of -1 or 1; the number between them is whatever the
    // controller holds at the next build.
    copies->addWidget(
        labelStepperButton(
            QStringLiteral("−"),
            whileAlive(this, [](_PriceLabelPrinterPageState* self) { self->controller->changeCopies(-1); }),
            QStringLiteral("copiesMinus")),
        0, Qt::AlignVCenter);
    auto* number = CommonText::of(QString::number(controller->copies), 26, kPrintPageText,
                                  {.maxLines = 1, .textAlign = Qt::AlignCenter});
    number->setObjectName(QStringLiteral("copiesValue"));
    // A minimum width keeps the minus button from shifting when the number gains a digit, as from
    // 9 to 10.
    number->setMinimumWidth(scaledPx(60));
    copies->addWidget(number, 0, Qt::AlignVCenter);
    copies->addWidget(
        labelStepperButton(
            QStringLiteral("+"),
            whileAlive(this, [](_PriceLabelPrinterPageState* self) { self->controller->changeCopies(1); }),
            QStringLiteral("copiesPlus")),
        0, Qt::AlignVCenter);
    line->addWidget(copiesCard, 1);

    CustomClickOptions options;
    options.height = 96;
    options.radius = 8;
    options.backgroundColor = kPrintPageBlue;
    options.alignment = Qt::AlignCenter;
    // The returned task is dropped: a QCoro task starts running when it is called and carries on
    // without its Task object.
    options.onTapCallback = whileAlive(this, [](_PriceLabelPrinterPageState* self) { (void)self->_printConfirm(); });
    auto* print = new CustomClickWidget(CommonText::of(trKey(QStringLiteral("str_dayin")), 30, Qt::white,
                                                       {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                        options);
    print->setObjectName(QStringLiteral("printButton"));
    line->addWidget(print, 1);
    return row;
}

// Works in two waits: first for the device list, then for the choice in the dialog. The dialog
// answers with the text of a device, so the controller also gets the devices to find the one
// meant.
void _PriceLabelPrinterPageState::chooseDevice()
{
    QCoro::connect(controller->listDevices(), this,
                   [this](const std::optional<std::vector<UsbDeviceDescription>>& listed) {
                       // A listing that gave no result and one that found no device end the same
                       // way, with a message and no dialog.
                       if (!listed || listed->empty()) {
                           ToastMan::show(trKey(QStringLiteral("str_mykxdysb")));
                           return;
                       }
                       QStringList texts;
                       for (const UsbDeviceDescription& device : *listed)
                           texts << UsbAdapter::getDeviceDescriptionString(device);
                       std::optional<QString> current;
                       if (controller->printer.isChosen()) current = controller->printer.usbDeviceName;
                       const RouteFuture closed = GetDialog::show(
                           new CommonSingleSelectDialog(trKey(QStringLiteral("str_xuanzeshebei")), texts, current));
                       // The listed reference holds only during this callback, while the dialog
                       // answers later. The shared copy keeps the same devices the texts were made
                       // from.
                       const auto devices = std::make_shared<std::vector<UsbDeviceDescription>>(*listed);
                       QCoro::connect(routeResult(closed), this, [this, devices](const QVariant& chosen) {
                           // An invalid answer carries no choice, so the present printer stays.
                           if (!chosen.isValid()) return;
                           controller->chooseDevice(chosen.toString(), *devices);
                       });
                   });
}

void _PriceLabelPrinterPageState::tapDesign(int index)
{
    (void)controller->chooseDesign(index);
}

void _PriceLabelPrinterPageState::newDesign()
{
    // -1 stands for a design not in the list yet, both in openDesigner and in designerReturned.
    openDesigner(-1);
}

void _PriceLabelPrinterPageState::editDesign(int index)
{
    // The index was fixed when the card was drawn, and the list may have become shorter since.
    if (index < 0 || index >= int(controller->designs.size())) return;
    openDesigner(index);
}

// A negative index starts from an empty model, any other from a copy of the listed design. The
// upper bound is not tested here, so callers must check it first, as editDesign does.
void _PriceLabelPrinterPageState::openDesigner(int index)
{
    PriceLabelModel design = index < 0 ? PriceLabelModel{} : controller->designs[std::size_t(index)];
    const RouteFuture closed = Nav::to(new CreateEditLabelPage(std::move(design)), SettingPage::kNavigatorId);
    // The index goes along with the result because the designer hands back a design, an id or
    // nothing, none of which tells the position it was opened from.
    QCoro::connect(routeResult(closed), this,
                   [this, index](const QVariant& result) { controller->designerReturned(index, result); });
}

void _PriceLabelPrinterPageState::tapScope(int code)
{
    // When the controller answers false, the tap ends here and no dialog opens.
    if (!controller->setScope(code)) return;
    if (code == PriceLabelPrinterController::categoryScope) {
        // The stored ids are optionals while the dialog takes plain numbers, so empty entries are
        // left out: 5, none, 9 becomes 5, 9.
        std::vector<int64_t> ticked;
        for (const auto& id : controller->chosenCategoryIds)
            if (id) ticked.push_back(*id);
        QCoro::connect(routeResult(GetDialog::show(new SingleChoiceGoodsCategoryDialog(false, ticked))), this,
                       [this](const QVariant& answer) {
                           // Without a usable answer the earlier categories stay. A valid answer
                           // with nothing ticked still goes through and is applied as an empty
                           // choice.
                           if (!answer.canConvert<SingleChoiceGoodsCategoryDialog::Result>() || !answer.isValid())
                               return;
                           const auto chosen = answer.value<SingleChoiceGoodsCategoryDialog::Result>();
                           controller->applyCategories(std::vector<GoodsCategoryBean>(chosen.begin(), chosen.end()));
                       });
    } else if (code == PriceLabelPrinterController::goodsScope) {
        QCoro::connect(
            routeResult(GetDialog::show(new MultiChoiceGoodsDialog(controller->allGoods, controller->chosenGoods))),
            this, [this](const QVariant& answer) {
                // As with the categories, no answer leaves the picked goods as they were, whereas
                // a valid empty one is applied.
                if (!answer.isValid()) return;
                const auto chosen = answer.value<MultiChoiceGoodsDialog::Result>();
                controller->applyChosenGoods(std::vector<GoodsBean>(chosen.begin(), chosen.end()));
            });
    }
}

QCoro::Task<> _PriceLabelPrinterPageState::_printConfirm()
{
    if (!controller->selectedDesign()) {
        ToastMan::show(trKey(QStringLiteral("str_wxzmb")));
        co_return;
    }
    // The page can be destroyed while the coroutine is suspended, so this pointer must be tested
    // after the co_await before any member is touched.
    const QPointer<_PriceLabelPrinterPageState> alive(this);
    // Read once, before the wait, and remembered: by the time the goods arrive the categories may
    // have finished loading, and asking again would leave the loading display up.
    const bool waiting = controller->categoriesLoading();
    if (waiting) showLoading();
    auto collect = controller->goodsToPrint();
    std::optional<std::vector<GoodsBean>> goods = co_await std::move(collect);
    if (!alive) co_return;
    // Comes ahead of the returns below, so the loading display is also taken down when there is
    // nothing to print.
    if (waiting) hideLoading();
    // No result ends quietly, unlike an empty list, which tells the cashier that no goods are
    // chosen.
    if (!goods) co_return;
    if (goods->empty()) {
        ToastMan::show(trKey(QStringLiteral("str_wxzsp")));
        co_return;
    }
    // The confirm callback outlives this coroutine, so it shares ownership of the goods. They are
    // settled at this point: changing the scope afterwards does not alter what this dialog prints.
    const auto chosen = std::make_shared<std::vector<GoodsBean>>(std::move(*goods));
    GetDialog::show(new CommonConfirmDialog(trKey(QStringLiteral("str_dayintishi")),
                                            trKey(QStringLiteral("str_qrdyxzdspm")),
                                            {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))},
                                            whileAlive(this, [chosen](_PriceLabelPrinterPageState* self, int index) {
                                                // The index follows the order of the captions above:
                                                // 0 is cancel and 1 is confirm, so swapping the
                                                // captions would make cancel print.
                                                if (index == 1 && self->controller) self->controller->print(*chosen);
                                            })));
}
