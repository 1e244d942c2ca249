// The order list against the sample back end: the first query, the type
// filter, the search, paging, answers that come out of order or without data,
// and the reload after a payment while the tab is hidden.

#include "order_tab_fixture.h"

#include "support/finger.h"
#include "support/program_view.h"

#include "widgets/smart_refresh_list_widget.h"

#include <QScrollBar>
#include <QTest>

SampleBackendProcess* SettlementScreenTest::backend = nullptr;

// Not used here: the settlement's own keypad.
void SettlementScreenTest::confirm()
{
    auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("OK")));
}

namespace {

const std::string kList = "api/order-server/offline/list";

}  // namespace

TEST_F(OrderTabTest, TheFirstQueryShowsTheLastSevenDaysAndEachTypeSendsItsCode)
{
    openTab();
    auto queries = listQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0], (nlohmann::json{{"page", "1"},
                                          {"size", "20"},
                                          {"shopId", "101"},
                                          {"orderType", "0"},
                                          {"startDate", "2026-02-27 00:00:00"},
                                          {"endDate", "2026-03-05 23:59:59"}}));
    // Newest first; 29 orders in the seven days, 20 on the first page; the old sale is not among them.
    ASSERT_EQ(listState()->orders.size(), 20u);
    EXPECT_EQ(rowNumbers()[0], "TK200002");
    EXPECT_EQ(rowNumbers()[1], "XS200001");
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("orderTypeName")), QStringLiteral("全部订单"));
    QWidget* first = shownChild(frame, QStringLiteral("orderRow_XS200001"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shownTextIn(first, QStringLiteral("orderRowTime")), QStringLiteral("26-03-05 10:12:30"));
    EXPECT_EQ(shownTextIn(first, QStringLiteral("orderRowType")), QStringLiteral("线下销售"));
    EXPECT_EQ(shownTextIn(first, QStringLiteral("orderRowPaid")), QStringLiteral("¥46.50"));
    EXPECT_TRUE(allTexts(first).contains(QStringLiteral("会员13800000501")));

    struct Case
    {
        int row;
        const char* code;
        std::vector<std::string> orders;
    };
    const std::vector<Case> cases{
        {5, "8", {"ZZ200005"}}, {4, "4", {"QD200004"}}, {2, "2", {"TK200002"}},
        {3, "3", {"CZ200003"}}, {3, "3", {"CZ200003"}},  // the type already chosen reloads as well
        {0, "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        openTypePanel();
        const size_t before = listQueries().size();
        tapNamed(QStringLiteral("orderTypeRow%1").arg(c.row));
        ASSERT_TRUE(waitForAnswers());
        queries = listQueries();
        ASSERT_EQ(queries.size(), before + 1);
        EXPECT_EQ(queries.back()["orderType"], c.code);
        EXPECT_EQ(queries.back()["page"], "1");
        EXPECT_EQ(queries.back()["startDate"], "2026-02-27 00:00:00");
        if (!c.orders.empty()) {
            EXPECT_EQ(rowNumbers(), c.orders);
        }
        EXPECT_EQ(shownTextIn(frame, QStringLiteral("orderTypeName")), listState()->typeNames[c.row]);
    }

    // A date range from the picker replaces the chips and reloads: the old sale shows.
    listState()->onDateRangeChosen(QDate(2026, 2, 1), QDate(2026, 2, 2));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back()["startDate"], "2026-02-01 00:00:00");
    EXPECT_EQ(listQueries().back()["endDate"], "2026-02-02 23:59:59");
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"XS190006"});
    ASSERT_TRUE(waitUntil([&] {
        QWidget* chip = shownChild(frame, QStringLiteral("orderStartDate"));
        return chip && allTexts(chip) == QStringLiteral("2026-02-01");
    }));
}

TEST_F(OrderTabTest, ASearchOverridesTypeAndDatesUntilItIsCleared)
{
    openTab();
    auto* field = static_cast<CommonEditTextWidget*>(shownChild(frame, QStringLiteral("orderSearchField")));
    ASSERT_NE(field, nullptr);

    // An empty search says so and sends nothing.
    const size_t first = listQueries().size();
    tapNamed(QStringLiteral("orderSearchButton"));
    EXPECT_EQ(toast(), QStringLiteral("订单号不能为空"));
    flushEvents();
    EXPECT_EQ(listQueries().size(), first);

    QTest::keyClicks(field->editor(), QStringLiteral("200004"));
    tapNamed(QStringLiteral("orderSearchButton"));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back(),
              (nlohmann::json{
                  {"page", "1"}, {"size", "20"}, {"shopId", "101"}, {"orderType", "0"}, {"orderNoOrName", "200004"}}));
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"QD200004"});

    // Another type or range while searching: still the search, the chips show the choice.
    openTypePanel();
    tapNamed(QStringLiteral("orderTypeRow5"));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back()["orderType"], "0");
    EXPECT_FALSE(listQueries().back().contains("startDate"));
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"QD200004"});
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("orderTypeName")), QStringLiteral("自助收银"));

    // Emptied and searched: the toast, the result stays; the next pull loads the filter with an empty text.
    field = static_cast<CommonEditTextWidget*>(shownChild(frame, QStringLiteral("orderSearchField")));
    field->editor()->clear();
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    listState()->searchController->setText(QString());
    const size_t before = listQueries().size();
    tapNamed(QStringLiteral("orderSearchButton"));
    EXPECT_EQ(toast(), QStringLiteral("订单号不能为空"));
    flushEvents();
    EXPECT_EQ(listQueries().size(), before);
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"QD200004"});
    auto* list = static_cast<SmartRefreshListWidget*>(shownChild(frame, QStringLiteral("orderList")));
    ASSERT_NE(list, nullptr);
    list->pullDown();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back()["orderType"], "8");
    EXPECT_EQ(listQueries().back()["orderNoOrName"], "");
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"ZZ200005"});

    // A search ended by the clear button: reloaded without a text.
    QTest::keyClicks(
        static_cast<CommonEditTextWidget*>(shownChild(frame, QStringLiteral("orderSearchField")))->editor(),
        QStringLiteral("XS2"));
    tapNamed(QStringLiteral("orderSearchButton"));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back()["orderNoOrName"], "XS2");
    // The search took the focus off the field, which hides its clear button:
    // the cashier taps into the field first.
    field = static_cast<CommonEditTextWidget*>(shownChild(frame, QStringLiteral("orderSearchField")));
    tap(field->editor());
    tap(field->clearButton());
    ASSERT_TRUE(waitForAnswers());
    EXPECT_FALSE(listQueries().back().contains("orderNoOrName"));
    EXPECT_EQ(listQueries().back()["orderType"], "8");
}

// The clear button at the field's right, tapped as a finger does in the
// program's view (which takes a click's focus): the field empties and the
// list asks again from page 1 without a text and without the loading overlay,
// whether the text was only typed or searched for.
TEST_F(OrderTabTest, TheClearButtonTappedInTheProgramsViewEmptiesTheFieldAndReloads)
{
    openTab();
    const ProgramView view(frame, QSize(1440, 810));
    flushEvents();
    const nlohmann::json unsearched = listQueries().back();
    const auto field = [&] {
        return static_cast<CommonEditTextWidget*>(shownChild(frame, QStringLiteral("orderSearchField")));
    };
    ASSERT_NE(field(), nullptr);
    // Pressed and released through the window, as a finger taps.
    const auto fingerTap = [](QWidget* widget) {
        ::tap(widget);
        flushEvents();
    };

    // Typed, not searched.
    fingerTap(field()->editor());
    QTest::keyClicks(field()->editor(), QStringLiteral("200004"));
    flushEvents();
    ASSERT_TRUE(field()->clearButton()->isVisible());
    const size_t typed = listQueries().size();
    fingerTap(field()->clearButton());
    EXPECT_FALSE(loadingShown());
    ASSERT_TRUE(waitForAnswers());
    ASSERT_EQ(listQueries().size(), typed + 1);
    EXPECT_EQ(listQueries().back(), unsearched);
    EXPECT_EQ(field()->editor()->text(), QString());
    EXPECT_EQ(listState()->searchController->text(), QString());
    EXPECT_FALSE(field()->clearButton()->isVisible());

    // Searched: the search takes the focus off the field, so the cashier taps
    // into it to bring the clear button back.
    QTest::keyClicks(field()->editor(), QStringLiteral("200004"));
    tapNamed(QStringLiteral("orderSearchButton"));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"QD200004"});
    fingerTap(field()->editor());
    ASSERT_TRUE(field()->clearButton()->isVisible());
    fingerTap(field()->clearButton());
    EXPECT_FALSE(loadingShown());
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back(), unsearched);
    EXPECT_EQ(field()->editor()->text(), QString());
    EXPECT_GT(rowNumbers().size(), 1u);
}

TEST_F(OrderTabTest, PagesLoadToTheEndAndLateOrEmptyAnswersChangeNothing)
{
    openTab();
    auto* list = static_cast<SmartRefreshListWidget*>(shownChild(frame, QStringLiteral("orderList")));
    ASSERT_NE(list, nullptr);
    list->pullUp();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back()["page"], "2");
    EXPECT_EQ(listState()->orders.size(), 29u);
    EXPECT_EQ(rowNumbers().back(), "XS39101") << "the oldest filler sale ends the list";
    const size_t queried = listQueries().size();
    list = static_cast<SmartRefreshListWidget*>(shownChild(frame, QStringLiteral("orderList")));
    list->pullUp();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().size(), queried) << "the last page asks for nothing more";

    // A slow answer of "all orders" overtaken by the sign bills: the older answer is dropped.
    listSwitch({{"holdOrderType", "0"}});
    list->pullDown();
    flushEvents();
    listState()->selectType(4);
    ASSERT_TRUE(waitUntil([&] { return rowNumbers() == std::vector<std::string>{"QD200004"}; }));
    listSwitch(nlohmann::json::object());
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"QD200004"});
    EXPECT_FALSE(loadingShown());

    // An answer without data is a failed load: the message, the rows stay.
    listSwitch({{"noData", true}});
    list = static_cast<SmartRefreshListWidget*>(shownChild(frame, QStringLiteral("orderList")));
    list->pullDown();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_FALSE(toast().isEmpty());
    EXPECT_EQ(rowNumbers(), std::vector<std::string>{"QD200004"});
    listSwitch(nlohmann::json::object());
}

TEST_F(OrderTabTest, ACashSaleReloadsTheHiddenList)
{
    openTab();
    auto* tab = frame->findChild<OrderPage*>();
    ASSERT_NE(tab, nullptr);
    tab->hide();
    const size_t before = listQueries().size();
    openSale({line(1, "可乐", "4", "2")});
    confirm();
    closeSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return listQueries().size() == before + 1; }));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(listQueries().back()["page"], "1");
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    // The new sale leads the list.
    ASSERT_FALSE(rowNumbers().empty());
    EXPECT_EQ(rowNumbers()[0].substr(0, 2), "XS");
    EXPECT_EQ(listState()->orders[0].paidAmount, 8.0);
}

TEST_F(OrderTabTest, ATappedRowFarDownTheListKeepsItsPlace)
{
    openTab();
    auto list = [&] { return static_cast<SmartRefreshListWidget*>(shownChild(frame, QStringLiteral("orderList"))); };
    ASSERT_NE(list(), nullptr);
    list()->pullUp();
    ASSERT_TRUE(waitForAnswers());
    ASSERT_EQ(listState()->orders.size(), 29u);
    flushEvents();

    // Far down: the oldest rows are in sight.
    QScrollBar* bar = list()->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const int place = bar->value();
    QWidget* next = shownChild(frame, QStringLiteral("orderRow_XS39101"));
    ASSERT_NE(next, nullptr);
    const QPoint nextAt = next->mapTo(frame, next->rect().center());

    // The tap redraws the list with the row chosen, where it was.
    openOrder("XS39102");
    ASSERT_TRUE(waitUntil([&] {
        QWidget* shown = shownChild(frame, QStringLiteral("orderRow_XS39102"));
        return shown && shown->property("selectedRow").toBool();
    }));
    flushEvents();
    EXPECT_EQ(list()->scrollArea()->verticalScrollBar()->value(), place);
    // The next tap lands on the row that was under the finger.
    ::tap(frame, nextAt);
    flushEvents();
    ASSERT_TRUE(waitUntil([&] {
        return detailsState() && detailsState()->loaded && detailsState()->order &&
               detailsState()->order->orderNo == std::optional<std::string>("XS39101");
    }));
    ASSERT_TRUE(waitForAnswers());
    flushEvents();
    EXPECT_EQ(list()->scrollArea()->verticalScrollBar()->value(), place);

    // Another type is a new list: it starts at its top.
    listState()->selectType(1);
    ASSERT_TRUE(waitForAnswers());
    flushEvents();
    EXPECT_EQ(list()->scrollArea()->verticalScrollBar()->value(), 0);
}

// The type panel, once open, shows each row's name whole and centred on its row,
// the first one too, right under the filter bar.
TEST_F(OrderTabTest, TheOpenTypePanelShowsItsRowNamesWholeAndCentred)
{
    openTab();
    tapNamed(QStringLiteral("orderTypeSelector"));
    QWidget* selector = shownChild(frame, QStringLiteral("orderTypeSelector"));
    ASSERT_NE(selector, nullptr);
    const int barBottom = selector->mapTo(frame, QPoint(0, selector->height())).y();
    const auto rowArea = [&](int index) {
        QWidget* row = shownChild(frame, QStringLiteral("orderTypeRow%1").arg(index));
        return row ? QRect(row->mapTo(frame, QPoint(0, 0)), row->size()) : QRect();
    };
    // Open when the panel's window shows all of it.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* panel = shownChild(frame, QStringLiteral("filterPanel"));
        return panel && panel->geometry().top() == 0 && panel->parentWidget()->height() == panel->height();
    }));
    EXPECT_GE(rowArea(0).top(), barBottom);
    const QImage shot = shootShowing(frame, QStringLiteral("orderTypeRow0"), QStringLiteral("order_type_panel"));
    ASSERT_FALSE(shot.isNull());
    const qreal scale = shot.devicePixelRatio();
    for (int index : {0, 1, 5}) {
        SCOPED_TRACE(index);
        const QRect row = rowArea(index);
        // The name's ink, left half of the row (the tick of the chosen row stands right).
        int top = -1, bottom = -1;
        for (int y = row.top(); y < row.bottom(); ++y)
            for (int x = row.left(); x < row.center().x(); ++x)
                if (qGray(shot.pixel(int(x * scale), int(y * scale))) < 170) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        ASSERT_GE(top, 0);
        // The row's own white from its first line on: nothing of the page shows through.
        EXPECT_EQ(shot.pixelColor(int(row.center().x() * scale), int((row.top() + 1) * scale)), QColor(Qt::white));
        EXPECT_GT(top, row.top() + 2) << "the name touches its row's top";
        EXPECT_NEAR((top + bottom) / 2.0, row.center().y(), 4.0);
    }
}
