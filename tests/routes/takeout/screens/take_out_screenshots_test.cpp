// Pictures of the take-out tab at 1440 x 810 in Chinese and English, under
// build/screenshots, for a look by eye: the list with an order's details
// (counting down), and the refund page of an order with add-on lines.
#include "take_out_screens_fixture.h"

#include "routes/takeout/widget/take_out_page_parts.h"
#include "support/text_fit.h"
#include "widgets/common_text.h"
#include "widgets/drop_down_filter_widget.h"

namespace {

class TakeOutScreenshots : public TakeOutScreensTest, public ::testing::WithParamInterface<const char*>
{};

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
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("takeOutGoodsCard"), QStringLiteral("take_out_details_") + language)
            .isNull());
    // The column names show whole (three lines at the most).
    QWidget* header = shownChild(frame.get(), QStringLiteral("takeOutGoodsHeader"));
    ASSERT_NE(header, nullptr);
    for (CommonTextLabel* name : header->findChildren<CommonTextLabel*>())
        if (name->isVisible() && !name->text().isEmpty()) {
            EXPECT_EQ(textCutIn(name, 3), "");
        }

    openOrder(QStringLiteral("WM202612140004"));
    tapNamed(QStringLiteral("takeOutRefundButton"));
    ASSERT_TRUE(waitUntil([&] { return refund() != nullptr; }));
    flushEvents();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("refundConfirmButton"), QStringLiteral("take_out_refund_") + language)
            .isNull());
    // The amount to refund shows whole, on one line.
    EXPECT_EQ(textCutIn(shownChild(frame.get(), QStringLiteral("refundAmount")), 1), "");
    tapNamed(QStringLiteral("refundConfirmButton"));
    ASSERT_TRUE(waitUntil([&] { return dialog<TakeOutRefundGuideDialog>() != nullptr; }));
    flushEvents();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("refundWay_2"), QStringLiteral("take_out_refund_guide_") + language)
            .isNull());
    // Both ways of refunding are readable.
    for (const QString& way : {QStringLiteral("refundWay_1"), QStringLiteral("refundWay_2")}) {
        QWidget* choice = shownChild(frame.get(), way);
        ASSERT_NE(choice, nullptr);
        auto* words = choice->findChild<CommonTextLabel*>();
        EXPECT_EQ(textCutIn(words, 1), "") << way.toStdString();
    }
}

TEST_P(TakeOutScreenshots, TheStatusFilterShowsEveryEntryWhole)
{
    const QString language = QString::fromLatin1(GetParam());
    const LocaleCode locale = language == QStringLiteral("en") ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                                               : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
    switches({{"sendSettingUser", 1}});
    openTab(locale);
    ASSERT_TRUE(waitUntil([&] { return list()->statusEntries.size() == 9; }));
    tapNamed(QStringLiteral("takeOutStatusTrigger"));
    auto* filter =
        qobject_cast<DropDownFilterWidget*>(shownChild(frame.get(), QStringLiteral("takeOutStatusDropDown")));
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(waitUntil([&] { return filter->isExpanded() && filter->animationValue() >= 1.0; }));
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("takeOutStatusEntry_8"),
                              QStringLiteral("take_out_status_filter_") + language)
                     .isNull());
    const QRect shownPanel(filter->panel()->mapTo(frame.get(), QPoint(0, 0)), filter->panel()->size());
    const QRect window = frame->rect();
    // The entries, each as high as the order page's, one under the other, all in sight.
    int below = -1;
    for (const TakeOutOrderStatus& entry : list()->statusEntries) {
        const QString name = QStringLiteral("takeOutStatusEntry_%1").arg(entry.code);
        QWidget* shown = shownChild(frame.get(), name);
        ASSERT_NE(shown, nullptr) << name.toStdString();
        const QRect at(shown->mapTo(frame.get(), QPoint(0, 0)), shown->size());
        EXPECT_GE(at.height(), TakeOutParts::units(56)) << name.toStdString();
        EXPECT_GE(at.top(), below) << name.toStdString();
        EXPECT_TRUE(shownPanel.contains(at) && window.contains(at)) << name.toStdString();
        EXPECT_EQ(textCutIn(shown->findChild<CommonTextLabel*>(), 1), "") << name.toStdString();
        below = at.bottom();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TakeOutScreenshots, ::testing::Values("zh", "en"));

}  // namespace
