// Pictures of the take-out tab at 1440 x 810 in Chinese and English, under
// build/screenshots, for a look by eye: the list with an order's details
// (counting down), and the refund page of an order with add-on lines.
#include "take_out_screens_fixture.h"

#include "enums/take_out_codes.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "support/chinese_system_font.h"
#include "support/text_fit.h"
#include "widgets/common_text.h"
#include "widgets/beside_or_above.h"
#include "widgets/drop_down_filter_widget.h"

#include <QRegularExpression>

#include <optional>

namespace {

class TakeOutScreenshots : public TakeOutScreensTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // Chinese as a Chinese system shows it, in its font.
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
        TakeOutScreensTest::SetUp();
    }
    void TearDown() override
    {
        TakeOutScreensTest::TearDown();
        m_font.reset();
    }

private:
    std::optional<ChineseSystemFont> m_font;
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

// The list's header and the details' label-value rows in Chinese, in English,
// and in English drawn in the font a Chinese system gives the program, whose
// Latin letters are wider and taller.
class TakeOutInFonts : public TakeOutScreensTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        TakeOutScreensTest::SetUp();
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
    }
    void TearDown() override
    {
        TakeOutScreensTest::TearDown();
        m_font.reset();
    }
    QString language() const { return QString::fromLatin1(GetParam()); }
    LocaleCode locale() const
    {
        return language().startsWith(QStringLiteral("en")) ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                                           : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
    }
    QRect inWindow(const QWidget* widget) const { return QRect(widget->mapTo(frame.get(), QPoint()), widget->size()); }

private:
    std::optional<ChineseSystemFont> m_font;
};

// Whatever status the filter shows, its name and both dates read whole: the
// dates go under the name where the two do not fit one line, and stay beside
// it where they do.
TEST_P(TakeOutInFonts, TheHeaderKeepsTheChosenStatusAndTheDatesWhole)
{
    switches({{"sendSettingUser", 1}});
    openTab(locale());
    ASSERT_TRUE(waitUntil([&] { return list()->statusEntries.size() == 9; }));
    const std::vector<TakeOutOrderStatus> entries = list()->statusEntries;
    bool anyStacked = false;
    for (const TakeOutOrderStatus& entry : entries) {
        const std::string what = entry.name.toStdString();
        tapNamed(QStringLiteral("takeOutStatusTrigger"));
        const QString entryName = QStringLiteral("takeOutStatusEntry_%1").arg(entry.code);
        ASSERT_TRUE(waitUntil([&] { return shown(entryName) != nullptr; })) << what;
        tapNamed(entryName);
        ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("takeOutStatusName")) == entry.name; })) << what;
        ASSERT_TRUE(waitUntil([&] { return !loadingShown(); })) << what;
        flushEvents();
        QWidget* header = shown(QStringLiteral("takeOutFilterRow"));
        QWidget* trigger = shown(QStringLiteral("takeOutStatusTrigger"));
        QWidget* dates = shown(QStringLiteral("takeOutDateRange"));
        ASSERT_TRUE(header && trigger && dates) << what;
        EXPECT_EQ(textCutIn(shown(QStringLiteral("takeOutStatusName")), 1), "") << what;
        for (const char* date : {"takeOutStartDateText", "takeOutEndDateText"})
            EXPECT_EQ(textCutIn(shown(QString::fromLatin1(date)), 1), "") << what;
        for (CommonTextLabel* text : dates->findChildren<CommonTextLabel*>()) EXPECT_EQ(textCutIn(text, 1), "") << what;
        EXPECT_FALSE(inWindow(trigger).intersects(inWindow(dates))) << what;
        EXPECT_TRUE(inWindow(header).contains(inWindow(trigger))) << what;
        EXPECT_TRUE(inWindow(header).contains(inWindow(dates))) << what;
        // One under the other only where the two do not fit the line at their own widths.
        const bool oneLine = inWindow(dates).top() < inWindow(trigger).bottom();
        const int line = inWindow(dates).right() - inWindow(trigger).left();
        if (!oneLine) {
            EXPECT_GT(trigger->sizeHint().width() + TakeOutParts::units(16) + dates->sizeHint().width(), line) << what;
        }
        anyStacked = anyStacked || !oneLine;
        // The list starts under the header.
        QWidget* rows = shown(QStringLiteral("takeOutOrderList"));
        ASSERT_NE(rows, nullptr);
        EXPECT_GE(inWindow(rows).top(), inWindow(header).bottom()) << what;
        if (entry.code == TakeOutStatus::all || !oneLine)
            (void)shootShowing(frame.get(), QStringLiteral("takeOutFilterRow"),
                               QStringLiteral("take_out_header_%1_%2").arg(language()).arg(entry.code));
    }
    // The longest English name ("Failure to accept orders due to timeout") takes a line of its own.
    EXPECT_EQ(anyStacked, language().startsWith(QStringLiteral("en")));
}

// Each label and its value share a baseline, whatever script the value is in:
// a Chinese name beside an English label is drawn in a fallback font that
// rises higher. So do the pairs side by side in the cards' columns, the
// member's, and the cells of a row of the goods table.
TEST_P(TakeOutInFonts, TheDetailsValuesStandOnTheirLabelsBaselines)
{
    openTab(locale());
    openOrder(QStringLiteral("WM202612150001"));
    flushEvents();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("takeOutGoodsCard"),
                              QStringLiteral("take_out_details_baselines_") + language())
                     .isNull());
    int rows = 0;
    int chinese = 0;
    for (QWidget* widget : paneTop()->findChildren<QWidget*>()) {
        // A widget class without a meta-object of its own: found by its type.
        auto* row = dynamic_cast<LabelBesideValue*>(widget);
        if (!row || !row->isVisible()) continue;
        const QList<CommonTextLabel*> parts =
            row->findChildren<CommonTextLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(parts.size(), 2);
        CommonTextLabel* label = parts[0]->x() <= parts[1]->x() ? parts[0] : parts[1];
        CommonTextLabel* value = label == parts[0] ? parts[1] : parts[0];
        if (value->text().isEmpty()) continue;
        ++rows;
        if (value->text().contains(QRegularExpression(QStringLiteral("\\p{Han}")))) ++chinese;
        const double labelBaseline = label->y() + drawnFirstLineOf(label).baseline;
        const double valueBaseline = value->y() + drawnFirstLineOf(value).baseline;
        EXPECT_NEAR(labelBaseline, valueBaseline, 1.0)
            << label->text().toStdString() << " " << value->text().toStdString();
        EXPECT_EQ(textCutIn(label, 1), "");
    }
    EXPECT_GE(rows, 12);
    EXPECT_GE(chinese, 4);
    for (const char* name : {"takeOutOrderCard", "takeOutDeliveryCard", "takeOutMember", "takeOutGoodsCard"}) {
        QWidget* part = shown(QLatin1String(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(baselinesApartIn(part), "") << name;
    }
}

// Every row of the list keeps its time whole on one line beside its status,
// whatever the status: a long one (English) takes a second line, the row
// growing with it, and its first line stands on the time's baseline.
TEST_P(TakeOutInFonts, EveryListRowKeepsItsTimeWholeBesideItsStatus)
{
    openTab(locale());
    const QRegularExpression timeShape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    const QStringList orders = shownOrders();
    ASSERT_GE(orders.size(), 10);
    bool twoLines = false;
    for (const QString& number : orders) {
        const std::string what = number.toStdString();
        QWidget* orderRow = row(number);
        ASSERT_NE(orderRow, nullptr) << what;
        scrollIntoView(orderRow);
        flushEvents();
        orderRow = row(number);
        auto* status = shown<CommonTextLabel>(QStringLiteral("takeOutRowStatus"), orderRow);
        ASSERT_NE(status, nullptr) << what;
        CommonTextLabel* time = nullptr;
        for (CommonTextLabel* text : orderRow->findChildren<CommonTextLabel*>())
            if (text->isVisible() && timeShape.match(text->text()).hasMatch()) time = text;
        ASSERT_NE(time, nullptr) << what;
        EXPECT_EQ(textCutIn(time, 1), "") << what;
        EXPECT_EQ(textCutIn(status, 2), "") << what;
        EXPECT_EQ(baselinesApartIn(orderRow), "") << what;
        // The status's lines lie in the row, clear of the time and of the amount under them.
        const auto inRow = [&](const QWidget* part) { return QRect(part->mapTo(orderRow, QPoint()), part->size()); };
        const QRectF statusText = drawnTextOf(status).box->translated(inRow(status).topLeft());
        EXPECT_FALSE(statusText.intersects(drawnTextOf(time).box->translated(inRow(time).topLeft()))) << what;
        auto* amount = shown<CommonTextLabel>(QStringLiteral("takeOutRowAmount"), orderRow);
        ASSERT_NE(amount, nullptr) << what;
        EXPECT_LE(statusText.bottom(), inRow(amount).top() + 1.0) << what;
        EXPECT_EQ(textClippedIn(status), "") << what;
        twoLines = twoLines || status->shownLines(status->width()).size() > 1;
    }
    // "Failure to accept orders due to timeout" takes two lines in English.
    EXPECT_EQ(twoLines, language().startsWith(QStringLiteral("en")));
    (void)shootShowing(frame.get(), QStringLiteral("takeOutOrderList"),
                       QStringLiteral("take_out_list_rows_") + language());
}

INSTANTIATE_TEST_SUITE_P(Fonts, TakeOutInFonts, ::testing::Values("zh", "en", "en_cjk"));

}  // namespace
