// Price-label printing at the sweep's window in Chinese and English: the
// goods picker's column headings break no word and its long goods names show
// whole, and the label designer's field chips show their captions whole.

#include "label_screens_fixture.h"

#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "routes/setting/label/widget/label_design_card_widget.h"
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
    void expectWhole(QWidget* within, const std::string& where)
    {
        int checked = 0;
        for (CommonTextLabel* label : within->findChildren<CommonTextLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
            ++checked;
            EXPECT_EQ(textCutIn(label, label->maxLines()), "") << where;
            EXPECT_EQ(wordSplitIn(label), "") << where;
        }
        EXPECT_GT(checked, 0) << where;
    }
};

TEST_P(LabelLongValues, TheGoodsPickersHeadingsAndNamesShowWhole)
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
    expectWhole(dialog, where);
}

TEST_P(LabelLongValues, TheDesignersFieldChipsShowTheirCaptionsWhole)
{
    openPrintingPage(QSize(1440, 810), labelLocaleOf(language()));
    QWidget* edit = nullptr;
    for (auto* card : frame->findChildren<LabelDesignCardWidget*>(QStringLiteral("labelDesignCard")))
        if (card->isVisible()) edit = card->findChild<QWidget*>(QStringLiteral("editDesignButton"));
    click(edit);
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    flushEvents();
    const std::string where = "label_designer_" + language();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("contentCard"),
                              QStringLiteral("label_long_values_") + QString::fromStdString(where))
                     .isNull());
    QWidget* card = find(QStringLiteral("contentCard"));
    ASSERT_NE(card, nullptr);
    int chips = 0;
    for (QWidget* chip : card->findChildren<QWidget*>(QStringLiteral("chip"))) {
        ++chips;
        // The chip inside its card, its caption whole inside the chip.
        EXPECT_TRUE(card->rect().contains(QRect(chip->mapTo(card, QPoint()), chip->size())))
            << chip->accessibleName().toStdString();
        for (CommonTextLabel* caption : chip->findChildren<CommonTextLabel*>()) {
            EXPECT_EQ(textCutIn(caption, caption->maxLines()), "") << where;
            EXPECT_EQ(wordSplitIn(caption), "") << where;
            EXPECT_TRUE(chip->rect().contains(QRect(caption->mapTo(chip, QPoint()), caption->size()))) << where;
        }
    }
    EXPECT_GE(chips, 5) << where;
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelLongValues, ::testing::Values("zh", "en"));

}  // namespace
