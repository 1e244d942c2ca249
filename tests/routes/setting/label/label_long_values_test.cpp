// Price-label printing at the sweep's window in Chinese and English: the
// goods picker's column headings break no word, and the label designer's
// field chips show their captions whole.

#include "label_screens_fixture.h"

#include "framework/translations.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "support/text_fit.h"

namespace {

LocaleCode labelLocaleOf(const std::string& language)
{
    return language == "en" ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                            : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
}

class LabelLongValues : public LabelScreensTest, public ::testing::WithParamInterface<const char*>
{
protected:
    std::string language() const { return GetParam(); }
};

TEST_P(LabelLongValues, TheGoodsPickersHeadingsShowWhole)
{
    makeFrame(
        QSize(1440, 810), [] { return new QWidget; }, labelLocaleOf(language()));
    std::vector<GoodsBean> offered;
    const char* names[] = {"东方树叶茉莉花茶（特大份家庭装精选）", "Oreo Original Sandwich Cookies", "可口可乐"};
    for (int i = 0; i < 3; ++i) {
        GoodsBean goods;
        goods.id = i + 1;
        goods.name = names[i];
        goods.barcode = "690123456789" + std::to_string(i);
        goods.categoryName = "饮料（特大份家庭装精选）";
        goods.unit = "瓶";
        goods.spec = "500ml*15";
        goods.sellPrice = Amount::fromReal(12345678.25);
        offered.push_back(goods);
    }
    auto* dialog = new MultiChoiceGoodsDialog(offered, {offered[0]});
    (void)GetDialog::show(dialog);
    flushEvents();
    const std::string where = "goods_picker_" + language();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("shown2"),
                              QStringLiteral("label_long_values_") + QString::fromStdString(where))
                     .isNull());
    // The headings of both tables.
    QStringList headings;
    for (const char* key : {"str_shangpinmingchen", "str_tiaoma", "str_spmctm", "str_suoshufenlei", "str_danweim",
                            "str_guige", "str_shoujia", "str_kucuns"})
        headings << trKey(QLatin1String(key)).trimmed();
    int checked = 0;
    for (CommonTextLabel* label : dialog->findChildren<CommonTextLabel*>()) {
        if (!label->isVisible() || !headings.contains(label->text())) continue;
        ++checked;
        EXPECT_EQ(textCutIn(label, label->maxLines()), "") << where;
        EXPECT_EQ(wordSplitIn(label), "") << where;
    }
    EXPECT_EQ(checked, 8) << where;
}

// A 13-digit price and stock keep one line in their column, never broken
// inside the figure ("98765432 / 109.87").
TEST_P(LabelLongValues, TheGoodsPickerShowsALongPriceOnOneLine)
{
    makeFrame(
        QSize(1440, 810), [] { return new QWidget; }, labelLocaleOf(language()));
    GoodsBean goods;
    goods.id = 1;
    goods.name = "可口可乐";
    goods.barcode = "6901234567890";
    goods.unit = "瓶";
    goods.sellPrice = Amount::fromText(QStringLiteral("98765432109.87"));
    goods.inventoryNum = 98765432109.87;
    auto* dialog = new MultiChoiceGoodsDialog({goods}, {});
    (void)GetDialog::show(dialog);
    flushEvents();
    QWidget* row = dialog->findChild<QWidget*>(QStringLiteral("shown0"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("shown0"),
                              QStringLiteral("label_long_price_") + QString::fromStdString(language()))
                     .isNull());
    int figures = 0;
    for (CommonTextLabel* label : row->findChildren<CommonTextLabel*>()) {
        if (!label->isVisible() || !label->text().startsWith(QStringLiteral("98765432109.87"))) continue;
        ++figures;
        EXPECT_EQ(label->shownLines(label->width()).size(), 1) << label->text().toStdString();
        EXPECT_EQ(textCutIn(label, 1), "");
    }
    EXPECT_EQ(figures, 2);
}

TEST_P(LabelLongValues, TheDesignersFieldChipsShowTheirCaptionsWhole)
{
    // A new label: its fields' captions are in the language of the till.
    openPrintingPage(QSize(1440, 810), labelLocaleOf(language()));
    clickNamed(QStringLiteral("newDesignButton"));
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    // The fields a cashier adds, captioned in the till's language.
    for (const char* key : {"str_shangpinmingchen", "str_lingshoujia", "str_danwei", "str_dianpumingcheng", "str_space",
                            "str_tiaoma2", "str_huiyuanjia", "str_gongyingshang"})
        designer()->design.labelData.push_back(designer()->_createLabelItem(trKey(QLatin1String(key))));
    designer()->onRefreshState();
    flushEvents();
    const std::string where = "label_designer_" + language();
    // The side column rebuilt with the eight fields (the empty one goes at the next turn).
    QWidget* side = nullptr;
    const auto chipsOf = [](QWidget* within) {
        QList<QWidget*> shown;
        for (QWidget* chip : within->findChildren<QWidget*>(QStringLiteral("chip")))
            if (chip->isVisible()) shown << chip;
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] {
        side = nullptr;
        for (QWidget* column : frame->findChildren<QWidget*>(QStringLiteral("designerSide")))
            if (column->isVisible() && chipsOf(column).size() == 8) side = column;
        return side != nullptr;
    }));
    auto* scroll = find<QScrollArea>(QStringLiteral("designerScroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(chipsOf(side).first());
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("contentCard"),
                              QStringLiteral("label_long_values_") + QString::fromStdString(where))
                     .isNull());
    int inView = 0;
    for (QWidget* chip : chipsOf(side)) {
        // A chip in view of the designer's scroll: its caption whole, inside the chip.
        QWidget* viewport = scroll->viewport();
        if (!viewport->rect().contains(QRect(chip->mapTo(viewport, QPoint()), chip->size()))) continue;
        ++inView;
        for (CommonTextLabel* caption : chip->findChildren<CommonTextLabel*>()) {
            EXPECT_EQ(textCutIn(caption, caption->maxLines()), "") << where;
            EXPECT_EQ(wordSplitIn(caption), "") << where;
            EXPECT_TRUE(chip->rect().contains(QRect(caption->mapTo(chip, QPoint()), caption->size()))) << where;
        }
    }
    EXPECT_GE(inView, 3) << where;
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelLongValues, ::testing::Values("zh", "en"));

}  // namespace
