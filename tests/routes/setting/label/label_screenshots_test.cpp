// Pictures of the label designer and the printing page at 1440 x 810 in
// Chinese and English, under build/screenshots, for a look by eye.

#include "label_screens_fixture.h"

#include "routes/setting/label/widget/label_design_card_widget.h"

namespace {

class LabelScreenshots : public LabelScreensTest, public ::testing::WithParamInterface<const char*>
{};

// Runs once per language code, which is also the end of each picture's name, so the runs do not
// overwrite each other's pictures.
TEST_P(LabelScreenshots, DesignerAndPrintingPage)
{
    const QString language = QString::fromLatin1(GetParam());
    // A code other than "en" falls back to Chinese.
    const LocaleCode locale = language == QStringLiteral("en") ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                                               : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
    plug(7);
    storePrinter(7);
    openPrintingPage(QSize(1440, 810), locale);
    // The status text arrives while events run, so the picture waits for it; a failed wait ends
    // the test here.
    ASSERT_TRUE(runUntil([&] { return page()->printerStatus.contains(QStringLiteral("4611:7")); }));
    clickNamed(QStringLiteral("scopeRow1"));
    flushEvents();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("printButton"), QStringLiteral("label_printing_page_") + language)
            .isNull());

    // The designer of the built-in design, its price selected.
    QWidget* edit = nullptr;
    // There is no break, so the last visible card wins; hidden cards are passed over, and with no
    // visible card edit stays null.
    for (auto* card : frame->findChildren<LabelDesignCardWidget*>(QStringLiteral("labelDesignCard")))
        if (card->isVisible()) edit = card->findChild<QWidget*>(QStringLiteral("editDesignButton"));
    click(edit);
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    // Several items may carry the price mark, so only one that prints is selected, by its id.
    for (const SubLabelItem& item : designer()->design.labelData)
        if (item.isNeedPrint.value_or(false) && item.mLabelAttrValue == LabelMark::sellPrice)
            designer()->selectField(item.id);
    flushEvents();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("labelArea"), QStringLiteral("label_designer_") + language).isNull());
    // Scrolled to its buttons.
    auto* scroll = find<QScrollArea>(QStringLiteral("designerScroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The new scroll position has to be laid out and painted before the picture is taken, or the
    // buttons could be missing from it.
    flushEvents();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("saveButton"), QStringLiteral("label_designer_bottom_") + language)
            .isNull());
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelScreenshots, ::testing::Values("zh", "en"));

}  // namespace
