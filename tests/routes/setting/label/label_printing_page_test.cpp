// The price-label printing page in the settings hub against the sample shop and
// the fake libusb: the first visit, the device choice and its status, the
// design grid, the three print scopes (a category answering late, one failing),
// copies and the print confirmation with what reached the printer, a selected
// design deleted, and the choices kept for the next visit.

#include "label_screens_fixture.h"

#include "common/price_label_default_template.h"
#include "models/json_mapping.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "routes/common/dialog/single_choice_goods_category_dialog.h"
#include "routes/setting/label/widget/label_design_card_widget.h"
#include "support/window_tap.h"
#include "widgets/common_confirm_dialog.h"
#include "widgets/common_text.h"

#include <QScrollArea>
#include <QScrollBar>

#include <vector>

namespace {

class LabelPrintingPage : public LabelScreensTest
{
protected:
    QString countText(int scope) const
    {
        auto* text = find<CommonTextLabel>(QStringLiteral("scopeCount%1").arg(scope));
        return text ? text->text() : QString();
    }
    QList<LabelDesignCardWidget*> cards() const
    {
        QList<LabelDesignCardWidget*> shown;
        for (auto* card : frame->findChildren<LabelDesignCardWidget*>(QStringLiteral("labelDesignCard")))
            if (card->isVisible()) shown << card;
        return shown;
    }
    // Taps the scope row of the categories and answers the dialog with these category ids.
    void chooseCategories(std::initializer_list<int64_t> ids)
    {
        clickNamed(QStringLiteral("scopeRow2"));
        auto* chooser = dialog<SingleChoiceGoodsCategoryDialog>();
        ASSERT_NE(chooser, nullptr);
        SingleChoiceGoodsCategoryDialog::Result result;
        for (int64_t id : ids) {
            GoodsCategoryBean category;
            category.id = id;
            result.append(category);
        }
        static_cast<BaseCenterDialogState*>(chooser->state())->closeDialog(QVariant::fromValue(result));
        ASSERT_TRUE(waitUntil([&] { return !dialogShown<SingleChoiceGoodsCategoryDialog>(); }));
        flushEvents();
    }
    void chooseGoods(const std::vector<GoodsBean>& goods)
    {
        clickNamed(QStringLiteral("scopeRow3"));
        auto* chooser = dialog<MultiChoiceGoodsDialog>();
        ASSERT_NE(chooser, nullptr);
        static_cast<BaseCenterDialogState*>(chooser->state())
            ->closeDialog(QVariant::fromValue(MultiChoiceGoodsDialog::Result(goods.begin(), goods.end())));
        ASSERT_TRUE(waitUntil([&] { return !dialogShown<MultiChoiceGoodsDialog>(); }));
        flushEvents();
    }
    // Taps print and confirms; the labels the printer took.
    std::vector<QByteArray> printAndConfirm(int device, std::size_t expected)
    {
        clickNamed(QStringLiteral("printButton"));
        auto* confirm = dialog<CommonConfirmDialog>();
        EXPECT_NE(confirm, nullptr);
        if (!confirm) return {};
        EXPECT_EQ(confirm->title, trKey(QStringLiteral("str_dayintishi")));
        click(confirm->findChild<QWidget*>(QStringLiteral("button1")));
        EXPECT_TRUE(runUntil([&] { return fakeusbTransfersTo(device).size() >= expected; }))
            << fakeusbTransfersTo(device).size()
            << " labels; toasts: " << overlay.toasts.join(QStringLiteral(" | ")).toStdString();
        // The job ends (closing the printer) before anything else is asked of it.
        for (int i = 0; i < 30; ++i) {
            clock.advance(50);
            flushEvents(1);
        }
        return fakeusbTransfersTo(device);
    }
    // Stored designs the page will list: the built-in one renamed under two ids, the second selected.
    static void seedDesigns()
    {
        std::vector<PriceLabelModel> designs;
        for (auto [id, name, selected] :
             {std::tuple{int64_t(111), "小号价签", false}, std::tuple{int64_t(222), "大号价签", true}}) {
            PriceLabelModel design = PriceLabelModel::fromJson(PricelLabelDefaultEemplate::deaultModle());
            design.id = id;
            design.name = QString::fromUtf8(name);
            design.isSelected = selected;
            designs.push_back(design);
        }
        storeDesigns(designs);
    }
    static jsonmap::Json storedDesign(int64_t id)
    {
        QFile document(LabelStore::documentPath());
        if (!document.open(QIODevice::ReadOnly)) return nullptr;
        const auto json = jsonmap::Json::parse(document.readAll().toStdString(), nullptr, false);
        const std::string key = std::to_string(id);
        if (!json.is_object() || !json.contains("data") || !json.at("data").contains(key)) return nullptr;
        return json.at("data").at(key);
    }
};

TEST_F(LabelPrintingPage, FirstVisitShowsTheDefaultDesignTheGoodsCountAndNoPrinter)
{
    openPrintingPage();
    EXPECT_EQ(page()->printerStatus, QStringLiteral("未设置"));
    ASSERT_EQ(page()->designs.size(), 1u);
    EXPECT_TRUE(PriceLabelPrinterController::isDefaultDesign(page()->designs[0]));
    EXPECT_EQ(page()->selectedIndex, 0);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_TRUE(cards()[0]->isSelected());
    EXPECT_EQ(cards()[0]->pictureSource(), QStringLiteral("images/icon_default_price_label.png"));
    EXPECT_EQ(page()->allGoodsCount, 33);
    EXPECT_EQ(countText(1), QStringLiteral("共33个商品"));
    EXPECT_EQ(page()->scope, -1);
    // The supplier list came, newest first, for this shop only (the sample shop answers
    // only the query with "sort=id desc" as the page writes it into the path).
    ASSERT_TRUE(runUntil([] { return SupplierService::supplierCache.size() == 2; }));
    EXPECT_EQ(SupplierService::supplierCache.at(301).supplierName, "绿源食品供应");
    // Nothing selected the default design into the store.
    EXPECT_TRUE(storedDesign(PricelLabelDefaultEemplate::kId).is_null());
}

TEST_F(LabelPrintingPage, TheDeviceChoiceStoresThePrinterAndTheStatusTellsWhetherItAnswers)
{
    openPrintingPage();
    clickNamed(QStringLiteral("printerRow"));
    ASSERT_TRUE(runUntil([&] { return overlay.toasts.contains(trKey(QStringLiteral("str_mykxdysb"))); }));
    EXPECT_FALSE(dialogShown<CommonSingleSelectDialog>());

    plug(7, "Label-58");
    plug(8, "Label-80");
    clickNamed(QStringLiteral("printerRow"));
    auto* chooser = dialog<CommonSingleSelectDialog>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->items, (QStringList{QStringLiteral("Label-58(4611:7)"), QStringLiteral("Label-80(4611:8)")}));
    EXPECT_FALSE(chooser->selectedItem.has_value());
    click(chooser->findChild<QWidget*>(QStringLiteral("row1")));
    ASSERT_TRUE(runUntil([&] { return page()->printerStatus.endsWith(QStringLiteral("（已连接）")); }));
    EXPECT_EQ(page()->printerStatus, QStringLiteral("Label-80(4611:8)（已连接）"));
    const PriceLabelPrinter stored = PriceLabelPrinter::fromLocalCache();
    EXPECT_EQ(stored.usbDeviceName, QStringLiteral("Label-80(4611:8)"));
    EXPECT_EQ(stored.usbVendorId, 4611);
    EXPECT_EQ(stored.usbProductId, 8);
    EXPECT_FALSE(stored.name.has_value());

    // The next visit with the printer unplugged.
    fakeusb_reset();
    revisitPrintingPage();
    ASSERT_TRUE(runUntil([&] { return !page()->printerStatus.isEmpty(); }));
    EXPECT_EQ(page()->printerStatus, QStringLiteral("Label-80(4611:8)（连接不上）"));
}

TEST_F(LabelPrintingPage, ScopesCopiesAndThePrintConfirmation)
{
    const int device = plug(7);
    storePrinter(7);
    openPrintingPage();

    // No scope chosen: no goods.
    clickNamed(QStringLiteral("printButton"));
    EXPECT_EQ(overlay.toasts.last(), trKey(QStringLiteral("str_wxzsp")));
    EXPECT_FALSE(dialogShown<CommonConfirmDialog>());

    // All goods, one label each.
    clickNamed(QStringLiteral("scopeRow1"));
    EXPECT_EQ(page()->scope, 1);
    EXPECT_TRUE(find(QStringLiteral("scopeRow1"))->property("ticked").toBool());
    auto labels = printAndConfirm(device, 33);
    EXPECT_EQ(labels.size(), 33u);
    fakeusb_reset();
    plug(7);

    // Goods picked one by one, two copies: A, B, A, B.
    ASSERT_EQ(page()->allGoods.size(), 33u) << page()->allGoodsCount;
    std::vector<GoodsBean> two(page()->allGoods.begin(), page()->allGoods.begin() + 2);
    chooseGoods(two);
    EXPECT_EQ(countText(3), QStringLiteral("已选中2个商品"));
    EXPECT_FALSE(find(QStringLiteral("scopeRow1"))->property("ticked").toBool());
    chooseGoods({});  // an empty answer keeps the goods
    EXPECT_EQ(page()->chosenGoods.size(), 2u);
    clickNamed(QStringLiteral("copiesMinus"));
    EXPECT_EQ(page()->copies, 1);
    clickNamed(QStringLiteral("copiesPlus"));
    EXPECT_EQ(find<CommonTextLabel>(QStringLiteral("copiesValue"))->text(), QStringLiteral("2"));
    labels = printAndConfirm(0, 4);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], labels[2]);
    EXPECT_EQ(labels[1], labels[3]);
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_TRUE(labels[0].contains(QByteArray::fromStdString(two[0].barcode.value_or(""))));
}

// Goods ticked lower in the picker, through the window: each tick marks its
// row and joins the chosen table, and the list stays where it was, so that the
// next tap ticks the goods the cashier sees under the finger.
TEST_F(LabelPrintingPage, TheGoodsPickerKeepsItsPlaceWhenAGoodsIsTicked)
{
    openPrintingPage();
    tapThroughWindow(find(QStringLiteral("scopeRow3")));
    auto* picker = dialog<MultiChoiceGoodsDialog>();
    ASSERT_NE(picker, nullptr);
    auto* state = static_cast<_MultiChoiceGoodsDialogState*>(picker->state());
    ASSERT_EQ(state->shownGoods.size(), 33u);
    flushEvents();
    const auto list = [&] { return picker->findChild<QScrollArea*>(QStringLiteral("shownGoods")); };
    ASSERT_GT(list()->verticalScrollBar()->maximum(), 0);
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum() / 2);
    flushEvents();
    const int place = list()->verticalScrollBar()->value();
    ASSERT_GT(place, 0);

    // The goods row under a point of the list's view (its height share from the top).
    const auto fingerAt = [&](double share) {
        QWidget* view = list()->viewport();
        return view->mapTo(frame.get(), QPoint(view->width() / 2, int(view->height() * share)));
    };
    const auto rowAt = [&](QPoint finger) -> QWidget* {
        for (QWidget* widget = frame->childAt(finger); widget; widget = widget->parentWidget())
            if (widget->objectName().startsWith(QStringLiteral("shown"))) return widget;
        return nullptr;
    };
    const auto tickedAt = [&](QPoint finger) {
        QWidget* row = rowAt(finger);
        return row && row->findChild<QWidget*>(QStringLiteral("ticked")) != nullptr;
    };

    struct Tick
    {
        const char* name;
        double share;
    };
    const auto ids = [](const std::vector<GoodsBean>& goods) {
        std::vector<int64_t> list;
        for (const GoodsBean& each : goods) list.push_back(each.id.value_or(0));
        return list;
    };
    std::vector<GoodsBean> ticked;
    std::vector<QPoint> fingers;
    for (const Tick& tick : {Tick{"low in the view", 0.85}, Tick{"high in the view", 0.15}, Tick{"midway", 0.5}}) {
        SCOPED_TRACE(tick.name);
        const QPoint finger = fingerAt(tick.share);
        QWidget* row = rowAt(finger);
        ASSERT_NE(row, nullptr);
        const QString rowName = row->objectName();  // the row is rebuilt by the tick
        const int index = rowName.mid(5).toInt();
        const GoodsBean goods = state->shownGoods[std::size_t(index)];
        ASSERT_FALSE(tickedAt(finger));
        tapWindowAt(frame.get(), finger);
        ASSERT_TRUE(waitUntil([&] { return state->chosenGoods.size() == ticked.size() + 1; }));
        flushEvents();
        ticked.push_back(goods);
        fingers.push_back(finger);
        EXPECT_EQ(ids(state->chosenGoods), ids(ticked));
        EXPECT_EQ(list()->verticalScrollBar()->value(), place);
        ASSERT_NE(rowAt(finger), nullptr);
        EXPECT_EQ(rowAt(finger)->objectName(), rowName);
        EXPECT_TRUE(tickedAt(finger));
    }

    // The first one taken off the chosen table: its mark goes, the list stays.
    tapThroughWindow(picker->findChild<QWidget*>(QStringLiteral("chosen0")));
    ASSERT_TRUE(waitUntil([&] { return state->chosenGoods.size() == 2; }));
    flushEvents();
    EXPECT_EQ(list()->verticalScrollBar()->value(), place);
    EXPECT_FALSE(tickedAt(fingers[0]));
    EXPECT_TRUE(tickedAt(fingers[1]));
    EXPECT_TRUE(tickedAt(fingers[2]));

    // Back on the page: the two goods left are the ones to print.
    tapThroughWindow(picker->findChild<QWidget*>(QStringLiteral("backButton")));
    ASSERT_TRUE(waitUntil([&] { return !dialogShown<MultiChoiceGoodsDialog>(); }));
    flushEvents();
    EXPECT_EQ(ids(page()->chosenGoods), ids({ticked[1], ticked[2]}));
    EXPECT_EQ(countText(3), QStringLiteral("已选中2个商品"));
}

// Eleven goods ticked, so that the chosen table scrolls; scrolled to its foot,
// its last goods is taken off through the window: the table stays at its new
// foot instead of going back to its top, so that the goods now under the
// finger is the one the next tap takes off.
TEST_F(LabelPrintingPage, TheChosenTableKeepsItsPlaceWhenItGetsShorter)
{
    openPrintingPage();
    tapThroughWindow(find(QStringLiteral("scopeRow3")));
    auto* picker = dialog<MultiChoiceGoodsDialog>();
    ASSERT_NE(picker, nullptr);
    auto* state = static_cast<_MultiChoiceGoodsDialogState*>(picker->state());
    flushEvents();
    const auto table = [&](const char* name) { return picker->findChild<QScrollArea*>(QLatin1String(name)); };
    for (int i = 0; i < 11; ++i) {
        QWidget* row = picker->findChild<QWidget*>(QStringLiteral("shown%1").arg(i));
        ASSERT_NE(row, nullptr);
        table("shownGoods")->ensureWidgetVisible(row);
        flushEvents();
        tapThroughWindow(row);
        ASSERT_TRUE(waitUntil([&] { return state->chosenGoods.size() == std::size_t(i + 1); }));
        flushEvents();
    }
    QScrollBar* bar = table("chosenGoods")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "eleven chosen goods scroll";
    bar->setValue(bar->maximum());
    flushEvents();

    // The chosen row under a point of the chosen table's view.
    const auto rowAt = [&](QPoint finger) -> QString {
        for (QWidget* widget = frame->childAt(finger); widget; widget = widget->parentWidget())
            if (widget->objectName().startsWith(QStringLiteral("chosen"))) return widget->objectName();
        return QString();
    };
    QWidget* last = picker->findChild<QWidget*>(QStringLiteral("chosen10"));
    ASSERT_NE(last, nullptr);
    const QPoint finger = last->mapTo(frame.get(), last->rect().center());
    ASSERT_EQ(rowAt(finger), QStringLiteral("chosen10"));
    const GoodsBean next = state->chosenGoods[9];

    tapWindowAt(frame.get(), finger);
    ASSERT_TRUE(waitUntil([&] { return state->chosenGoods.size() == 10u; }));
    flushEvents();
    bar = table("chosenGoods")->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // What the finger rests on now is the goods before it, at the table's foot.
    EXPECT_EQ(rowAt(finger), QStringLiteral("chosen9"));
    tapWindowAt(frame.get(), finger);
    ASSERT_TRUE(waitUntil([&] { return state->chosenGoods.size() == 9u; }));
    flushEvents();
    EXPECT_EQ(std::find(state->chosenGoods.begin(), state->chosenGoods.end(), next), state->chosenGoods.end());
    bar = table("chosenGoods")->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LabelPrintingPage, TheCategoriesScopeWaitsForEveryCategoryAndAFailureStopsIt)
{
    const int device = plug(7);
    storePrinter(7);
    openPrintingPage();

    // Tea (11, 3 goods) answers when the print waits for it; fizzy drinks (12, 4 goods) at once.
    setSwitches(R"({"categoryHold": [11]})");
    chooseCategories({11, 12});
    EXPECT_EQ(countText(2), QStringLiteral("已选中2个分类"));
    ASSERT_TRUE(page()->categoriesLoading());
    clickNamed(QStringLiteral("printButton"));
    EXPECT_TRUE(overlay.loading) << "the print waits for the late category";
    EXPECT_FALSE(dialogShown<CommonConfirmDialog>());
    setSwitches("{}");
    auto* confirm = dialog<CommonConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(page()->categoryGoods.size(), 7u);
    // In the order the categories were chosen, though tea answered last.
    EXPECT_EQ(page()->categoryGoods.front().childId, 11);
    click(confirm->findChild<QWidget*>(QStringLiteral("button1")));
    EXPECT_TRUE(runUntil([&] { return fakeusbTransfersTo(device).size() == 7; }));

    // Snacks (20) fail: shown, and nothing prints until the categories are chosen again.
    setSwitches(R"({"categoryFail": [20]})");
    overlay.toasts.clear();
    chooseCategories({12, 20});
    ASSERT_TRUE(runUntil([&] { return !page()->categoriesLoading(); }));
    ASSERT_FALSE(overlay.toasts.isEmpty());
    EXPECT_TRUE(overlay.toasts.last().contains(QStringLiteral("商品查询失败"))) << overlay.toasts.last().toStdString();
    clickNamed(QStringLiteral("printButton"));
    EXPECT_EQ(overlay.toasts.last(), trKey(QStringLiteral("str_flspjzsb")));
    EXPECT_FALSE(dialogShown<CommonConfirmDialog>());

    setSwitches("{}");
    chooseCategories({12, 20});
    ASSERT_TRUE(runUntil([&] { return !page()->categoriesLoading(); }));
    EXPECT_EQ(page()->categoryGoods.size(), 20u);
    EXPECT_FALSE(page()->categoriesFailed());
}

TEST_F(LabelPrintingPage, ChoosingADesignSavesBothAndADeletedSelectionLeavesNoneToPrint)
{
    seedDesigns();
    openPrintingPage();
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(page()->selectedIndex, 1);
    EXPECT_FALSE(cards()[0]->isSelected());
    click(cards()[0]);
    ASSERT_TRUE(runUntil([&] { return page()->selectedIndex == 0 && storedDesign(111)["isSelected"] == true; }));
    EXPECT_EQ(storedDesign(222)["isSelected"], false);
    flushEvents();
    EXPECT_TRUE(cards()[0]->isSelected());

    // The selected design deleted in the designer.
    click(cards()[0]->findChild<QWidget*>(QStringLiteral("editDesignButton")));
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    clickNamed(QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([] { return printingState() != nullptr; }));
    ASSERT_EQ(page()->designs.size(), 1u);
    EXPECT_EQ(page()->designs[0].id, 222);
    EXPECT_EQ(page()->selectedIndex, -1);
    clickNamed(QStringLiteral("scopeRow1"));
    clickNamed(QStringLiteral("printButton"));
    EXPECT_EQ(overlay.toasts.last(), trKey(QStringLiteral("str_wxzmb")));
    EXPECT_FALSE(dialogShown<CommonConfirmDialog>());
}

TEST_F(LabelPrintingPage, TheChoicesComeBackOnTheNextVisit)
{
    seedDesigns();
    openPrintingPage();
    chooseCategories({12});
    ASSERT_TRUE(runUntil([&] { return !page()->categoriesLoading(); }));
    std::vector<GoodsBean> three(page()->allGoods.begin(), page()->allGoods.begin() + 3);
    chooseGoods(three);
    clickNamed(QStringLiteral("copiesPlus"));

    revisitPrintingPage();
    EXPECT_EQ(page()->scope, 3);
    EXPECT_TRUE(find(QStringLiteral("scopeRow3"))->property("ticked").toBool());
    EXPECT_EQ(countText(2), QStringLiteral("已选中1个分类"));
    EXPECT_EQ(countText(3), QStringLiteral("已选中3个商品"));
    EXPECT_EQ(page()->categoryGoods.size(), 4u);
    ASSERT_EQ(page()->chosenCategoryIds.size(), 1u);
    EXPECT_EQ(page()->chosenCategoryIds[0], 12);
    EXPECT_EQ(page()->copies, 1) << "the copies start anew";
    ASSERT_EQ(page()->designs.size(), 2u);
    EXPECT_EQ(page()->selectedIndex, 1);
}

}  // namespace

namespace {

TEST_F(LabelPrintingPage, AnUnreadableDesignDocumentIsNamedAndLeftInPlace)
{
    QFile file(LabelStore::documentPath());
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    makeFrame(QSize(1920, 1080), [] { return new SettingPage(); });
    OverlayPresenter::remove(&overlay);
    OverlayPresenter::install(&overlay);
    ASSERT_TRUE(waitUntil([&] { return menuItem(QStringLiteral("str_jqdyj")) != nullptr; }));
    click(menuItem(QStringLiteral("str_jqdyj")));
    ASSERT_TRUE(runUntil([&] { return printingState() && page()->allGoodsCount > 0; }));
    ASSERT_TRUE(runUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_TRUE(overlay.toasts.first().contains(QStringLiteral("price_label.json")))
        << overlay.toasts.first().toStdString();
    EXPECT_TRUE(page()->designs.empty());
    clickNamed(QStringLiteral("scopeRow1"));
    clickNamed(QStringLiteral("printButton"));
    EXPECT_EQ(overlay.toasts.last(), trKey(QStringLiteral("str_wxzmb")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

}  // namespace
