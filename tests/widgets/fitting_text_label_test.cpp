// A one-line fitting label (a goods tile's price) shrinks as far as its
// minimum share allows before its text is cut, not only to the modest shrink
// it first tries for a single line.
#include "framework/uikit_fixture.h"
#include "support/text_fit.h"
#include "widgets/text_fit.h"

#include <QFontMetricsF>

#include <cmath>
#include <memory>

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

}  // namespace
