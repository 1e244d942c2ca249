// A one-line fitting label (a goods tile's price) shrinks as far as its
// minimum share allows before its text is cut, not only to the modest shrink
// it first tries for a single line.
#include "framework/uikit_fixture.h"
#include "support/hostile_texts.h"
#include "support/text_fit.h"
#include "support/thread_cpu_timer.h"
#include "widgets/text_fit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

class FittingTextLabelTest : public UiKitTest
{};

// The width of `text` in `font` at `size` pixels, rounded up.
int widthAt(QFont font, const QString& text, int size)
{
    font.setPixelSize(size);
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

TEST_F(FittingTextLabelTest, OneLineShrinksDownToItsMinimumShareAndNoFurther)
{
    const QString price = QStringLiteral("¥12345678901.25");
    const double share = 0.75;
    auto label = std::make_unique<FittingTextLabel>(price, CommonTextStyle::customStyle(24, {.fontWeight = 600}), 1,
                                                    Qt::AlignLeft, share);
    const QFont base = label->font();
    const int smallest = int(std::ceil(base.pixelSize() * share));
    ASSERT_LT(smallest, int(std::ceil(base.pixelSize() * 0.8))) << "the sizes must reach below the first shrink";
    label->show();

    struct Case
    {
        const char* what;
        int width;
        int expectedSize;
        bool whole;
    };
    const Case cases[] = {
        {"room for the full size", widthAt(base, price, base.pixelSize()), base.pixelSize(), true},
        {"room only at the minimum share", widthAt(base, price, smallest), smallest, true},
        {"less room than the minimum share needs", widthAt(base, price, smallest) - 6, smallest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->resize(c.width, 60);
        QCoreApplication::processEvents();
        EXPECT_EQ(label->font().pixelSize(), c.expectedSize);
        EXPECT_EQ(textCutIn(label.get(), 1).empty(), c.whole) << textCutIn(label.get(), 1);
    }
}

// Any text the back end may send: the search for the narrowest width ends,
// well within a second, at a width no wider than the text on one line, at
// which a text without forced line breaks takes its lines.
TEST(TextFitNarrowestWidth, EndsWithASaneWidthForAnyText)
{
    QFont font;
    font.setPixelSize(19);
    for (const HostileText& hostile : hostileTexts()) {
        SCOPED_TRACE(hostile.what);
        for (const int maxLines : {1, 2, 3}) {
            ThreadCpuTimer timer;
            const int width = TextFit::narrowestWidth(font, hostile.text, maxLines);
            EXPECT_LT(timer.elapsed(), 3000) << maxLines << " lines";
            if (hostile.text.isEmpty()) {
                EXPECT_EQ(width, 0);
                continue;
            }
            const double oneLine = QFontMetricsF(font).horizontalAdvance(hostile.text);
            EXPECT_GE(width, 1);
            EXPECT_LE(width, int(std::ceil(oneLine)) + 1) << maxLines << " lines";
            if (!hostile.breaksLines) {
                EXPECT_TRUE(TextFit::fitsInLines(font, hostile.text, width, maxLines)) << width;
            }
        }
    }
}

// The width found is the narrowest: the text fits there and not a pixel
// narrower, whether the answer lies near the text shared out over its lines
// (Chinese, which breaks anywhere), well above it (long words) or at the
// widest word.
TEST(TextFitNarrowestWidth, FindsTheNarrowestWidthAtWhichTheTextFits)
{
    QFont font;
    font.setPixelSize(19);
    const QString texts[] = {
        QStringLiteral("欧阳慕容晓林雪梅"),
        QStringLiteral("Alexandra Montgomery-Fairweather of Kensington"),
        QStringLiteral("Ms Li Na 李娜 (VIP Gold) 13812345678"),
        QStringLiteral("a b c Supercalifragilisticexpialidocious d e"),
        QStringLiteral("红富士苹果 Fuji apples, large, from Yantai 500g"),
        QStringLiteral("I"),
        QStringLiteral("欧阳慕容").repeated(500),
        QStringLiteral("Montgomery Fairweather ").repeated(120),
        QString(4000, QLatin1Char('W')),
    };
    for (const QString& text : texts) {
        for (const int maxLines : {1, 2, 3, 5}) {
            SCOPED_TRACE(text.left(40).toStdString() + " in " + std::to_string(maxLines) + " lines");
            const int width = TextFit::narrowestWidth(font, text, maxLines);
            EXPECT_TRUE(TextFit::fitsInLines(font, text, width, maxLines)) << width;
            if (width > 1) {
                EXPECT_FALSE(TextFit::fitsInLines(font, text, width - 1, maxLines)) << width;
            }
        }
    }
}

// A label lays out one paragraph of at most the characters a box may show:
// forced line breaks and tabs are spaces, marks stacked on a letter are
// kept to a few, a text far longer is cut (between two characters as drawn)
// and ends in "…"; a name of a few lines beside figures finds its width and
// height at once.
TEST_F(FittingTextLabelTest, HoldsOneParagraphOfAtMostWhatABoxShowsAndLaysItOutAtOnce)
{
    const QString breaks = QStringLiteral("\t\n\v\f\r\u0085\u2028\u2029");
    for (const HostileText& hostile : hostileTexts()) {
        SCOPED_TRACE(hostile.what);
        ThreadCpuTimer timer;
        auto label = std::make_unique<FittingTextLabel>(hostile.text, CommonTextStyle::setStyle(24, Qt::black), 2,
                                                        Qt::AlignLeft, 0.8);
        EXPECT_EQ(label->text(), hostile.text) << "its text as given";
        const QString held = label->shownText();
        EXPECT_LE(held.size(), kMostShownCharacters + 1);
        EXPECT_FALSE(std::any_of(held.begin(), held.end(), [&](QChar c) { return breaks.contains(c); }));
        const bool cut = hostile.text.size() > kMostShownCharacters;
        EXPECT_EQ(held.endsWith(QChar(0x2026)), cut);
        if (cut) {
            EXPECT_FALSE(held.at(held.size() - 2).isHighSurrogate()) << "a pair split at the cut";
        }
        int marks = 0;
        for (const QChar c : held) {
            marks = c.isMark() ? marks + 1 : 0;
            EXPECT_LE(marks, 16) << "marks stacked on a letter";
            if (marks > 16) break;
        }
        EXPECT_GE(label->narrowestWholeWidth(), 0);
        for (const int width : {1, 40, 180, 600}) EXPECT_GE(label->heightForWidth(width), 0);
        label->resize(180, std::max(20, label->heightForWidth(180)));
        EXPECT_FALSE(label->grab().isNull());
        EXPECT_LT(timer.elapsed(), 3000);
    }
    EXPECT_EQ(labelText(QStringLiteral("\nLi\u2028Na\r\n\tWang\u2029")), QStringLiteral("Li Na Wang"));
    EXPECT_EQ(labelText(QStringLiteral("Li  Na")), QStringLiteral("Li  Na"));
}

}  // namespace

// A label's size is laid out once per text and font, and follows either when
// it changes: a longer text, a larger font, the first text again.
TEST_F(FittingTextLabelTest, ALabelsSizeFollowsItsTextAndFont)
{
    CommonTextLabel label(QStringLiteral("12"), CommonTextStyle::setStyle(20, Qt::black), 1, true, Qt::AlignLeft);
    const QSize first = label.sizeHint();
    EXPECT_EQ(label.sizeHint(), first);
    label.setText(QStringLiteral("1234567890 商品"));
    const QSize longer = label.sizeHint();
    EXPECT_GT(longer.width(), first.width());
    QFont larger = label.font();
    larger.setPixelSize(40);
    label.setFont(larger);
    EXPECT_GT(label.sizeHint().width(), longer.width());
    EXPECT_GT(label.sizeHint().height(), longer.height());
    label.setFont(CommonTextStyle::setStyle(20, Qt::black).font(label.font()));
    label.setText(QStringLiteral("12"));
    EXPECT_EQ(label.sizeHint(), first);
}
