// Pictures of the take-out tab at 1440 x 810 in Chinese and English, under
// build/screenshots, for a look by eye: the list with an order's details
// (counting down), and the refund page of an order with add-on lines.
#include "take_out_screens_fixture.h"

namespace {

class TakeOutScreenshots : public TakeOutScreensTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(TakeOutScreenshots, ListWithDetailsAndRefundPage)
{
    const QString language = QString::fromLatin1(GetParam());
    const LocaleCode locale = language == QStringLiteral("en") ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                                               : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
    // Six minutes after the order came in, as the back end reads its clock.
    const qint64 created = QDateTime(QDate(2026, 12, 15), QTime(11, 40, 0)).toMSecsSinceEpoch();
    switches({{"date", std::to_string(created + 6 * 60'000)}});
    openTab(locale);
    openOrder(QStringLiteral("WM202612150001"));
    clock.advance(TakeOutOrderDetailsController::kTickMs);
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("takeOutGoodsCard"), QStringLiteral("take_out_details_") + language)
                     .isNull());

    openOrder(QStringLiteral("WM202612140004"));
    tapNamed(QStringLiteral("takeOutRefundButton"));
    ASSERT_TRUE(waitUntil([&] { return refund() != nullptr; }));
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("refundConfirmButton"), QStringLiteral("take_out_refund_") + language)
                     .isNull());
    tapNamed(QStringLiteral("refundConfirmButton"));
    ASSERT_TRUE(waitUntil([&] { return dialog<TakeOutRefundGuideDialog>() != nullptr; }));
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("refundWay_2"), QStringLiteral("take_out_refund_guide_") + language)
                     .isNull());
}

INSTANTIATE_TEST_SUITE_P(Languages, TakeOutScreenshots, ::testing::Values("zh", "en"));

}  // namespace
