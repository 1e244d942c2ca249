// Price-label printing at the sweep's window in Chinese and English: the
// goods picker's column headings break no word, and the label designer's
// field chips show their captions whole.

#include "label_screens_fixture.h"

#include "common/price_label_default_template.h"
#include "routes/setting/label/widget/label_design_card_widget.h"
#include "support/chinese_system_font.h"
#include "support/screenshot.h"
#include "widgets/text_fit.h"

#include "framework/translations.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "framework/size_adapter.h"
#include "routes/setting/label/widget/label_canvas_widget.h"
#include "support/text_fit.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

LocaleCode labelLocaleOf(const std::string& language)
{
    return language == "en" ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                            : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
}

class LabelLongValues : public LabelScreensTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // Chinese as a Chinese system shows it, in its font.
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
        LabelScreensTest::SetUp();
    }
    void TearDown() override
    {
        LabelScreensTest::TearDown();
        m_font.reset();
    }
    std::string language() const { return GetParam(); }

private:
    std::optional<ChineseSystemFont> m_font;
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

// The label area sizes a field by the height its text draws: a Chinese
// caption in the Latin font is drawn in a taller fallback font, which a box
// of the font's own line height cuts. Each size a field takes (24, 34 and 44
// design units).
TEST_P(LabelLongValues, TheDesignersFieldBoxesHoldAChineseCaptionAsDrawn)
{
    openPrintingPage(QSize(1440, 810), labelLocaleOf(language()));
    clickNamed(QStringLiteral("newDesignButton"));
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    const QString caption = QStringLiteral("商品名称");
    std::vector<std::pair<int64_t, int>> fields;  // the item and its design font size
    for (int size = 1; size <= 3; ++size) {
        SubLabelItem item = designer()->_createLabelItem(caption);
        item.mFontSize = size;
        item.startY = 10 + 110 * (size - 1);
        fields.emplace_back(item.id, size * 10 + 14);
        designer()->design.labelData.push_back(std::move(item));
    }
    designer()->onRefreshState();
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("labelArea"),
                              QStringLiteral("label_field_boxes_") + QString::fromStdString(language()))
                     .isNull());
    for (const auto& [id, designSize] : fields) {
        LabelFieldWidget* field = nullptr;
        for (LabelCanvasWidget* area : frame->findChildren<LabelCanvasWidget*>())
            if (area->isVisible() && area->fieldWidget(id)) field = area->fieldWidget(id);
        ASSERT_NE(field, nullptr) << designSize;
        // "{caption}" as the field draws it, in its font at that size.
        QFont font = field->font();
        font.setPixelSize(std::max(1, int(SizeAdapter::textSize(designSize))));
        const QString text = QStringLiteral("{") + caption + QStringLiteral("}");
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setNumColumns(int(text.size()) + 1);
        const double drawn = line.ascent() + line.descent();
        const double width = line.naturalTextWidth();
        layout.endLayout();
        EXPECT_GE(field->height() + 1.0, drawn) << "a field of " << designSize << " design units";
        EXPECT_GE(field->width() + 1.0, width) << "a field of " << designSize << " design units";
    }
}

// Designs told apart by their names on the printing page: two long names
// that differ only at their ends each show it (on two lines), and one too
// long for two lines shows its end after "…"; a short name keeps one line.
TEST_P(LabelLongValues, TheDesignCardsTellLongNamesApart)
{
    const std::vector<QString> names = {
        QStringLiteral("Weekend Fruit Promotion Shelf Label for the Fresh Produce Aisle A"),
        QStringLiteral("Weekend Fruit Promotion Shelf Label for the Fresh Produce Aisle B"),
        QStringLiteral("周末水果促销货架标签（生鲜区第一排冷柜上层左侧，会员专享价与原价对照）第二版"),
        QStringLiteral("Weekend Fruit Promotion Shelf Label for the Fresh Produce Aisle, Chilled Cabinets of the "
                       "First Row, Upper Shelves on the Left, Member Prices beside Regular Prices, Version 2"),
        QStringLiteral("小号价签"),
    };
    std::vector<PriceLabelModel> designs;
    for (std::size_t i = 0; i < names.size(); ++i) {
        PriceLabelModel design = PriceLabelModel::fromJson(PricelLabelDefaultEemplate::deaultModle());
        design.id = int64_t(500 + i);
        design.name = names[i];
        design.isSelected = i == 0;
        designs.push_back(design);
    }
    storeDesigns(designs);

    openPrintingPage(QSize(1440, 810), labelLocaleOf(language()));
    const std::string where = "label_design_names_" + language();
    std::map<QString, QString> shown;  // the design's name -> as its card shows it
    const auto readCards = [&] {
        for (auto* card : frame->findChildren<LabelDesignCardWidget*>(QStringLiteral("labelDesignCard"))) {
            // The cards in sight: the page scrolls to the others.
            if (!card->isVisible() || !frame->rect().contains(QRect(card->mapTo(frame.get(), QPoint()), card->size())))
                continue;
            auto* name = card->findChild<CommonTextLabel*>(QStringLiteral("designName"));
            if (!name) continue;
            shown[card->accessibleName()] = name->text();
            EXPECT_EQ(textCutIn(name, LabelDesignCardWidget::kNameLines), "") << where;
            EXPECT_TRUE(card->rect().contains(QRect(name->mapTo(card, QPoint()), name->size()))) << where;
        }
    };
    auto* scroll = qobject_cast<QScrollArea*>(top()->findChild<QScrollArea*>());
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("labelDesignCard"), QString::fromStdString(where)).isNull());
    readCards();
    if (scroll) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        flushEvents();
        EXPECT_FALSE(
            shootShowing(frame.get(), QStringLiteral("labelDesignCard"), QString::fromStdString(where) + "_end")
                .isNull());
        readCards();
    }
    ASSERT_EQ(shown.size(), names.size()) << where;
    std::set<QString> distinct;
    for (const QString& name : names) {
        const QString card = shown[name];
        distinct.insert(card);
        // The whole name, or "…" and its end.
        EXPECT_TRUE(card == name || (card.startsWith(QChar(0x2026)) && name.endsWith(card.mid(1))))
            << card.toStdString() << " for " << name.toStdString();
        EXPECT_GE(card.size(), std::min<qsizetype>(name.size(), 20)) << card.toStdString();
    }
    EXPECT_EQ(distinct.size(), names.size()) << where;
    EXPECT_EQ(shown[names[4]], names[4]);
    EXPECT_EQ(shown[names[0]], names[0]) << "it fits two lines";
    EXPECT_NE(shown[names[3]], names[3]) << "it needs more than two lines";
}

// A custom text's chip in the designer: a long text stays readable (never
// below four fifths of its size, in at most two lines, cut after them), and
// a text that fits shows whole; each chip lies inside its card.
TEST_P(LabelLongValues, ACustomTextsChipStaysReadable)
{
    openPrintingPage(QSize(1440, 810), labelLocaleOf(language()));
    clickNamed(QStringLiteral("newDesignButton"));
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    const std::vector<QString> texts = {
        QStringLiteral("特价"),
        QStringLiteral("Buy two, get one free"),
        QStringLiteral("周末水果特惠，满两件享八折，会员再享积分翻倍，活动时间以门店公告为准，售完即止"),
        QStringLiteral("Weekend fruit special: 20% off two or more, members earn double points, while stocks last"),
    };
    for (const QString& text : texts) {
        SubLabelItem item = designer()->_createLabelItem(text);
        item.mLabelAttrValue = LabelMark::customText;
        item.customValue = text;
        designer()->design.labelData.push_back(std::move(item));
    }
    designer()->onRefreshState();
    flushEvents();
    QWidget* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = nullptr;
        for (QWidget* shown : frame->findChildren<QWidget*>(QStringLiteral("customCard")))
            if (shown->isVisible() && shown->findChildren<QWidget*>(QStringLiteral("chip")).size() == 4) card = shown;
        return card != nullptr;
    }));
    auto* scroll = find<QScrollArea>(QStringLiteral("designerScroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(card);
    flushEvents();
    const std::string where = "label_custom_chips_" + language();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("customCard"), QString::fromStdString(where)).isNull());
    int chips = 0;
    for (QWidget* chip : card->findChildren<QWidget*>(QStringLiteral("chip"))) {
        auto* caption = chip->findChild<FittingTextLabel*>(QStringLiteral("chipCaption"));
        ASSERT_NE(caption, nullptr);
        ++chips;
        const std::string text = caption->text().toStdString();
        EXPECT_GE(caption->font().pixelSize(), int(caption->baseFont().pixelSize() * 0.8)) << text << " in " << where;
        EXPECT_LE(caption->shownLines(caption->width()).size(), 2) << text;
        EXPECT_LE(drawnHeightOf(caption), caption->height() + 1.0) << text;
        EXPECT_TRUE(card->rect().contains(QRect(chip->mapTo(card, QPoint()), chip->size()))) << text;
        // The short ones whole; the long ones show at least a line's worth.
        if (caption->text().size() <= 21) {
            EXPECT_EQ(textCutIn(caption, 2), "") << text << " in " << where;
        }
        EXPECT_GE(caption->shownLines(caption->width()).join(QString()).size(),
                  std::min<qsizetype>(caption->text().size(), 12))
            << text;
    }
    EXPECT_EQ(chips, 4);

    // Each chip selected in turn: its caption's glyphs lie inside its border
    // and clear of the delete icon on its corner.
    for (const QString& text : texts) {
        const std::string what = text.toStdString() + " in " + where;
        const auto faceOf = [&]() -> QWidget* {
            for (QWidget* face : frame->findChildren<QWidget*>(QStringLiteral("chip")))
                if (face->isVisible() && face->accessibleName() == text) return face;
            return nullptr;
        };
        ASSERT_NE(faceOf(), nullptr) << what;
        click(faceOf());
        // The delete icon on the chip's corner, beside its face.
        const auto crossOf = [](QWidget* face) {
            return face ? face->parentWidget()->parentWidget()->findChild<QWidget*>(QStringLiteral("chipDelete"))
                        : nullptr;
        };
        ASSERT_TRUE(waitUntil([&] {
            QWidget* cross = crossOf(faceOf());
            return cross && cross->isVisible();
        })) << what;
        flushEvents();
        QWidget* face = faceOf();
        QWidget* cross = crossOf(face);
        ASSERT_NE(cross, nullptr) << what;
        auto* caption = face->findChild<FittingTextLabel*>(QStringLiteral("chipCaption"));
        ASSERT_NE(caption, nullptr) << what;
        // In the chip that holds the face and the icon: where the caption's
        // glyphs put ink, inside the selected chip's border (1.5 pixels
        // wide) and clear of the icon.
        QWidget* chip = cross->parentWidget();
        QImage drawn(caption->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        caption->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QRect ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << what;
        const QRectF glyphs = QRectF(ink).translated(caption->mapTo(chip, QPoint()));
        const QRectF inside = QRectF(face->mapTo(chip, QPoint()), QSizeF(face->size())).adjusted(1.5, 1.5, -1.5, -1.5);
        EXPECT_TRUE(inside.contains(glyphs)) << what;
        EXPECT_FALSE(glyphs.intersects(QRectF(cross->geometry()))) << what;
        if (text == texts.back())
            EXPECT_FALSE(
                shootShowing(frame.get(), QStringLiteral("customCard"), QString::fromStdString(where) + "_selected")
                    .isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelLongValues, ::testing::Values("zh", "en"));

}  // namespace
