// Design-unit scaling and the text, space, inset and divider factories.
#include "uikit_fixture.h"

#include "framework/size_adapter.h"
#include "widgets/common_divider.h"
#include "widgets/common_padding.h"
#include "widgets/common_space.h"
#include "widgets/common_text.h"

namespace {

// Checks that sizes given in design units come out as the right pixels, and that labels break, cut
// and measure their text correctly. Each test calls makeFrame first, because the window's size
// sets the factors that the factories then scale by. The results are compared with plain
// arithmetic on a 1920 by 1080 design, or with a second label laid out afresh. Widgets built
// without a parent are held in a unique_ptr, while the one label that has to be painted is handed
// to the frame.
class Factories : public UiKitTest
{};

// A window size and the factors it must give: width over 1920 and height over 1080, so 1440 by 810
// gives 0.75 for both.
struct SizeCase
{
    QSize window;
    double widthFactor;
    double heightFactor;
};

TEST_F(Factories, FactorsFollowTheWindowWidthAndHeight)
{
    // The last window scales its two axes differently, so a factory that used the wrong factor
    // would pass the first two cases and fail there.
    const SizeCase cases[] = {
        {{1920, 1080}, 1.0, 1.0},
        {{1440, 810}, 0.75, 0.75},
        {{1440, 1080}, 0.75, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
        makeFrame(c.window);
        EXPECT_DOUBLE_EQ(SizeAdapter::widthFactor(), c.widthFactor);
        EXPECT_DOUBLE_EQ(SizeAdapter::heightFactor(), c.heightFactor);
        EXPECT_DOUBLE_EQ(SizeAdapter::width(24), 24 * c.widthFactor);
        EXPECT_DOUBLE_EQ(SizeAdapter::width(std::nullopt), 0);
        // Text follows the width factor alone: at 1440 by 1080 a size of 24 becomes 18, although
        // the height is unscaled.
        EXPECT_DOUBLE_EQ(SizeAdapter::textSize(24), 24 * c.widthFactor);

        std::unique_ptr<QWidget> wide(CommonSpace::ofWidth(24));
        std::unique_ptr<QWidget> high(CommonSpace::ofHeight(24));
        EXPECT_EQ(wide->sizeHint().width(), qRound(24 * c.widthFactor));
        EXPECT_EQ(high->sizeHint().height(), qRound(24 * c.heightFactor));

        const QMarginsF of = CommonPadding::of(40);
        EXPECT_DOUBLE_EQ(of.left(), 40 * c.widthFactor);
        EXPECT_DOUBLE_EQ(of.right(), 40 * c.widthFactor);
        EXPECT_DOUBLE_EQ(of.top(), 40 * c.heightFactor);
        EXPECT_DOUBLE_EQ(of.bottom(), 40 * c.heightFactor);
        EXPECT_EQ(CommonPadding::leftTopRightBottom(10, 20, 30, 40),
                  QMarginsF(10 * c.widthFactor, 20 * c.heightFactor, 30 * c.widthFactor, 40 * c.heightFactor));
        // The first argument goes to the top and bottom, the second to the left and right: at 1440
        // by 1080 this gives 12 at the sides and 8 above and below.
        EXPECT_EQ(CommonPadding::ofHorizontalVertical(8, 16),
                  QMarginsF(16 * c.widthFactor, 8 * c.heightFactor, 16 * c.widthFactor, 8 * c.heightFactor));
        EXPECT_EQ(CommonPadding::top(44), QMarginsF(0, 44 * c.heightFactor, 0, 0));

        // A divider's height scales with the width factor, not the height factor: 20 becomes 15 at
        // 1440 by 1080.
        std::unique_ptr<CommonDividerWidget> divider(CommonDivider::ofSize(20));
        EXPECT_DOUBLE_EQ(divider->occupiedHeight(), 20 * c.widthFactor);
        EXPECT_EQ(divider->color(), QColor::fromRgba(0xFFE0E0E0));

        std::unique_ptr<CommonTextLabel> text(CommonText::of(QStringLiteral("x"), 24, Qt::red));
        EXPECT_EQ(text->font().pixelSize(), qRound(24 * c.widthFactor));
        // The frame goes before the next pass builds one of another size; the widgets above have
        // no parent, so their unique_ptrs still own them.
        frame.reset();
    }
}

TEST_F(Factories, MissingValuesAreZeroAndNothingIsRounded)
{
    // This size gives fractions, which would expose rounding: 3 across becomes 1.5625 and 7 down
    // becomes about 4.54.
    makeFrame(QSize(1000, 700));
    EXPECT_EQ(CommonPadding::ofHorizontalVertical(), QMarginsF(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(SizeAdapter::width(3), 3 * 1000.0 / 1920);
    EXPECT_DOUBLE_EQ(CommonPadding::bottom(7).bottom(), 7 * 700.0 / 1080);
    std::unique_ptr<CommonDividerWidget> divider(CommonDivider::of(QColor(Qt::blue)));
    // Without a size the divider takes one design unit, here about 0.52, and it is not raised to a
    // whole pixel.
    EXPECT_DOUBLE_EQ(divider->occupiedHeight(), 1000.0 / 1920);
    EXPECT_EQ(divider->color(), QColor(Qt::blue));
}

TEST_F(Factories, TextsCutAfterTheirLinesWithAnEllipsis)
{
    makeFrame();
    std::unique_ptr<CommonTextLabel> empty(CommonText::of(std::nullopt, 24, Qt::black));
    EXPECT_EQ(empty->text(), QString());
    // A missing text yields no lines at all, not one blank line.
    EXPECT_TRUE(empty->shownLines(300).isEmpty());

    const QString longText = QStringLiteral("word ").repeated(80).trimmed();
    std::unique_ptr<CommonTextLabel> twoLines(CommonText::of(longText, 24, Qt::black));
    const QStringList lines = twoLines->shownLines(300);
    // With no maxLines given, the label stops at two lines.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    // The ellipsis counts towards the width, so the cut line must still fit in 300 with it.
    EXPECT_LE(QFontMetricsF(twoLines->font()).horizontalAdvance(lines.last()), 300);

    // The text has fewer than 1000 characters, so this limit can't be reached and nothing may be
    // cut.
    std::unique_ptr<CommonTextLabel> many(CommonText::of(longText, 24, Qt::black, {.maxLines = 1000}));
    EXPECT_GT(many->shownLines(300).size(), 2);
    EXPECT_FALSE(many->shownLines(300).join(QString()).contains(QChar(0x2026)));

    std::unique_ptr<CommonTextLabel> shortText(CommonText::of(QStringLiteral("ok"), 24, Qt::black));
    EXPECT_EQ(shortText->shownLines(300), QStringList{QStringLiteral("ok")});
}

// A label breaks its lines once per text, font and width: painting it again,
// as every scan repaints a row, costs no new layout.
TEST_F(Factories, ATextIsLaidOutOncePerTextFontAndWidth)
{
    makeFrame();
    auto* label = CommonText::of(QStringLiteral("东方树叶茉莉花茶 500ml ").repeated(6), 24, Qt::black);
    label->setParent(frame.get());
    label->setGeometry(10, 10, 300, 120);
    label->show();
    // The first paint happens before any counting, so the steps below measure only what their own
    // change costs.
    label->repaint();
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool newLayout;
    };
    // The steps run in order on the same label, each starting from the text, width and font the
    // one before left.
    const std::vector<Step> steps = {
        {"painted again", [] {}, false},
        {"the same text set again", [&] { label->setText(label->text()); }, false},
        {"a new text", [&] { label->setText(QStringLiteral("统一冰红茶 ").repeated(9)); }, true},
        {"a new width", [&] { label->resize(220, 120); }, true},
        {"a new font",
         [&] {
             QFont font = label->font();
             font.setPixelSize(font.pixelSize() + 4);
             label->setFont(font);
         },
         true},
    };
    for (const Step& step : steps) {
        // Read anew for each step, so a layout built by the shownLines check that ends the
        // previous step isn't charged to this one.
        const int before = label->layoutsBuilt();
        step.change();
        label->repaint();
        const int after = label->layoutsBuilt();
        if (step.newLayout)
            EXPECT_GT(after, before) << step.what;
        else
            EXPECT_EQ(after, before) << step.what;
        for (int i = 0; i < 20; ++i) label->repaint();
        EXPECT_EQ(label->layoutsBuilt(), after) << step.what << ": painted 20 times more";
        // What it draws is what a fresh layout of the text at its width gives.
        std::unique_ptr<CommonTextLabel> fresh(CommonText::of(label->text(), 24, Qt::black));
        // The factory gives the fresh label its usual font; without this copy the lines would be
        // compared in different fonts after the font step.
        fresh->setFont(label->font());
        EXPECT_EQ(label->shownLines(label->width()), fresh->shownLines(label->width())) << step.what;
    }
}

TEST_F(Factories, BoundingSizeOfTexts)
{
    makeFrame();
    const TextStyle style = CommonTextStyle::setStyle(24, Qt::black);
    // An empty text has no height either, not that of one line.
    EXPECT_EQ(boundingTextSize(QString(), style), QSizeF(0, 0));
    const QSizeF one = boundingTextSize(QStringLiteral("abc"), style);
    // Two equal lines: the width is that of the widest line and the heights add up.
    const QSizeF two = boundingTextSize(QStringLiteral("abc\nabc"), style);
    EXPECT_GT(one.width(), 0);
    EXPECT_DOUBLE_EQ(two.width(), one.width());
    EXPECT_DOUBLE_EQ(two.height(), 2 * one.height());
    // A Chinese line in the Latin font is as tall as its fallback font draws it.
    EXPECT_DOUBLE_EQ(boundingTextSize(QStringLiteral("商品名称"), style).height(),
                     drawnLineHeight(QStringLiteral("商品名称"), style.font()));
    EXPECT_EQ(CommonTextStyle::setTitleStyle().fontWeight, 600);
    EXPECT_EQ(CommonTextStyle::setTitleStyle().color, QColor::fromRgba(0xFF333333));
    EXPECT_EQ(CommonTextStyle::setMediumStyle(20, Qt::red).fontWeight, 500);
    EXPECT_FALSE(CommonTextStyle::customStyle(20).color.has_value());
}

}  // namespace
