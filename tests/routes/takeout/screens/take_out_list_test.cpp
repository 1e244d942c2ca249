// The take-out order list: what it asks the back end for (dates, status,
// keyword, pages), what it shows, and the red dot of the orders the poll
// recorded.
#include "take_out_screens_fixture.h"

#include "routes/takeout/handler/take_out_event_handler.h"
#include "support/finger.h"
#include "support/program_view.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/drop_down_filter_widget.h"
#include "support/window_tap.h"
#include "widgets/smart_refresh_list_widget.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QScroller>

#include <algorithm>
#include <functional>
#include <QToolButton>

namespace {

const QStringList kOrdersInTheYear = {"WM202612150001", "WM202612150002", "WM202612140003", "WM202612140004",
                                      "WM202612130005", "WM202612120006", "WM202612110007", "WM202612100008",
                                      "WM202612090011", "WM202612080012"};

class TakeOutListTest : public TakeOutScreensTest
{
protected:
    // The text of the search field, typed.
    void typeSearch(const QString& text)
    {
        auto* field = shown<CommonEditTextWidget>(QStringLiteral("takeOutSearchField"));
        ASSERT_NE(field, nullptr);
        field->editor()->setFocus();
        field->editor()->selectAll();
        QTest::keyClicks(field->editor(), text);
        flushEvents();
    }
    // Waits until the list shows the condition's rows with nothing loading.
    void waitForRows(const std::function<bool()>& shows)
    {
        ASSERT_TRUE(waitUntil([&] {
            flushEvents(1);
            return shows() && !loadingShown();
        }));
        flushEvents();
    }
    void waitForRows(const QStringList& numbers)
    {
        waitForRows([&] { return shownOrders() == numbers; });
    }
    // The middle of the list's view, in the window.
    QPoint middleOf(SmartRefreshListWidget* refreshList) const
    {
        QWidget* viewport = refreshList->scrollArea()->viewport();
        return viewport->mapTo(frame.get(), viewport->rect().center());
    }
    // The order row at a point of the window, none when there is none.
    QWidget* rowAt(const QPoint& at) const
    {
        for (QWidget* widget = frame->childAt(at); widget; widget = widget->parentWidget())
            if (widget->objectName().startsWith(QStringLiteral("takeOutOrderRow_"))) return widget;
        return nullptr;
    }
    QStringList statusEntries() const
    {
        QStringList codes;
        for (const TakeOutOrderStatus& entry : list()->statusEntries) codes << QString::number(entry.code);
        return codes;
    }
    void chooseStatus(int64_t code)
    {
        tapNamed(QStringLiteral("takeOutStatusTrigger"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("takeOutStatusEntry_%1").arg(code)) != nullptr; }));
        tapNamed(QStringLiteral("takeOutStatusEntry_%1").arg(code));
    }
};

TEST_F(TakeOutListTest, FirstQuerySearchAndClearButton)
{
    openTab();
    // The last 365 days of the station's clock, all statuses, page 1 of 20.
    std::vector<nlohmann::json> queries = listQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(
        queries[0]["query"],
        (nlohmann::json{
            {"startTime", "2025-12-16 00:00:00"}, {"endTime", "2026-12-16 23:59:59"}, {"page", "1"}, {"size", "20"}}));
    EXPECT_EQ(shownOrders(), kOrdersInTheYear);
    EXPECT_EQ(shownText(QStringLiteral("takeOutStatusName")), trKey(QStringLiteral("str_quanbudingdan")));
    // A row: member with the word before the phone, amount with two decimals.
    QWidget* first = row(QStringLiteral("WM202612150001"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowMember"), first),
              trKey(QStringLiteral("str_huiyuan")) + "13800138000");
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowAmount"), first), QStringLiteral("¥39.50"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowStatus"), first), trKey(QStringLiteral("str_daijiedan")));
    // A phone of one character stands as it is; status 1 has no name in the list.
    QWidget* unpaid = row(QStringLiteral("WM202612080012"));
    QWidget* refundFailed = row(QStringLiteral("WM202612100008"));
    ASSERT_NE(refundFailed, nullptr);
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowMember"), refundFailed), QStringLiteral("1"));
    ASSERT_NE(unpaid, nullptr);
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowStatus"), unpaid), trKey(QStringLiteral("str_weizhizhuangtai")));

    // An empty search asks nothing.
    tapNamed(QStringLiteral("takeOutSearchButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_ddhbnwk")));
    EXPECT_EQ(listQueries().size(), 1u);

    // A search looks through every date.
    typeSearch(QStringLiteral("0004"));
    tapNamed(QStringLiteral("takeOutSearchButton"));
    waitForRows(QStringList{"WM202612140004"});
    queries = listQueries();
    EXPECT_EQ(queries.back()["query"], (nlohmann::json{{"keyword", "0004"}, {"page", "1"}, {"size", "20"}}));
    EXPECT_EQ(shownOrders(), QStringList{"WM202612140004"});

    // The clear button brings the dates back.
    // The search took the focus off the field, which hides its clear button:
    // the cashier taps into the field first.
    auto* field = shown<CommonEditTextWidget>(QStringLiteral("takeOutSearchField"));
    ASSERT_NE(field, nullptr);
    tap(field->editor());
    tap(field->clearButton());
    waitForRows(kOrdersInTheYear);
    queries = listQueries();
    EXPECT_EQ(queries.back()["query"], queries.front()["query"]);
    EXPECT_EQ(shownOrders(), kOrdersInTheYear);

    // A failed reload keeps the rows and says why.
    switches({{"listFails", true}});
    TakeOutEventHandler::refreshOrderList();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("外卖订单查询失败"); }));
    flushEvents();
    EXPECT_EQ(shownOrders(), kOrdersInTheYear);
    EXPECT_NE(row(QStringLiteral("WM202612150001")), nullptr);
}

// The clear button at the field's right, tapped as a finger does in the
// program's view (which takes a click's focus): the field empties and the
// list asks again from page 1 without a keyword and without the loading
// overlay, whether the text was only typed or searched for.
TEST_F(TakeOutListTest, TheClearButtonTappedInTheProgramsViewEmptiesTheFieldAndReloads)
{
    openTab();
    const ProgramView view(frame.get(), QSize(1440, 810));
    flushEvents();
    const nlohmann::json dated = listQueries().front()["query"];
    const auto field = [&] { return shown<CommonEditTextWidget>(QStringLiteral("takeOutSearchField")); };
    ASSERT_NE(field(), nullptr);
    // Pressed and released through the window, as a finger taps.
    const auto fingerTap = [](QWidget* widget) {
        ::tap(widget);
        flushEvents();
    };

    // Typed, not searched.
    fingerTap(field()->editor());
    QTest::keyClicks(field()->editor(), QStringLiteral("WM202612140004"));
    flushEvents();
    ASSERT_TRUE(field()->clearButton()->isVisible());
    const size_t typed = listQueries().size();
    fingerTap(field()->clearButton());
    EXPECT_FALSE(loadingShown());
    ASSERT_TRUE(waitUntil([&] { return listQueries().size() == typed + 1; }));
    EXPECT_EQ(listQueries().back()["query"], dated);
    EXPECT_EQ(field()->editor()->text(), QString());
    EXPECT_EQ(list()->searchController->text(), QString());
    EXPECT_FALSE(field()->clearButton()->isVisible());

    // Searched: the search takes the focus off the field, so the cashier taps
    // into it to bring the clear button back.
    QTest::keyClicks(field()->editor(), QStringLiteral("0004"));
    tapNamed(QStringLiteral("takeOutSearchButton"));
    waitForRows(QStringList{"WM202612140004"});
    fingerTap(field()->editor());
    ASSERT_TRUE(field()->clearButton()->isVisible());
    fingerTap(field()->clearButton());
    EXPECT_FALSE(loadingShown());
    waitForRows(kOrdersInTheYear);
    EXPECT_EQ(listQueries().back()["query"], dated);
    EXPECT_EQ(field()->editor()->text(), QString());
    EXPECT_FALSE(list()->keyword.has_value());
}

TEST_F(TakeOutListTest, TheStatusFilterOffersPickUpOnlyWhereTheShopDoes)
{
    struct Case
    {
        const char* name;
        nlohmann::json settings;
        QStringList entries;
    };
    const Case cases[] = {
        {"pick-up offered", {{"sendSettingUser", 1}}, {"0", "2", "3", "4", "10", "5", "6", "7", "8"}},
        {"no pick-up", {{"sendSettingUser", 0}}, {"0", "2", "3", "4", "5", "6", "7", "8"}},
        {"no settings", {{"settingsFail", true}}, {"0", "2", "3", "4", "5", "6", "7", "8", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json settings = c.settings;
        settings["settingsFail"] = settings.value("settingsFail", false);
        switches(settings);
        openTab();
        ASSERT_TRUE(waitUntil([&] { return !requestsTo(kTakeOutSettingsPath).empty(); }));
        flushEvents();
        EXPECT_EQ(statusEntries(), c.entries);
        frame.reset();
        flushEvents();
        sample("/sample/takeout/reset");
        switches({{"storeList", true}});
    }

    // A chosen status asks for it and keeps the dates; the drop-down closes.
    openTab();
    ASSERT_TRUE(waitUntil([&] { return statusEntries().size() == 9; }));
    const std::size_t before = listQueries().size();
    chooseStatus(10);
    waitForRows(QStringList{"WM202612140004"});
    ASSERT_EQ(listQueries().size(), before + 1);
    const nlohmann::json query = listQueries().back()["query"];
    EXPECT_EQ(query["status"], "10");
    EXPECT_EQ(query["startTime"], "2025-12-16 00:00:00");
    EXPECT_EQ(shownOrders(), QStringList{"WM202612140004"});
    EXPECT_EQ(shownText(QStringLiteral("takeOutStatusName")), trKey(QStringLiteral("str_daiquhuo")));
    EXPECT_FALSE(list()->isDropDownOpen.peek());
    // All orders again: no status is sent.
    chooseStatus(0);
    waitForRows(kOrdersInTheYear);
    EXPECT_FALSE(listQueries().back()["query"].contains("status"));
    EXPECT_EQ(shownOrders(), kOrdersInTheYear);
}

TEST_F(TakeOutListTest, TheDateRangeAndThePages)
{
    // Twenty-five more orders of 1 December: 35 in the year, two pages.
    nlohmann::json more = nlohmann::json::object();
    for (int i = 1; i <= 25; ++i) {
        const std::string number = "WM2026120100" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        more[number] = {{"id", 8200 + i},
                        {"status", 5},
                        {"createTime", "2026-12-01 09:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00"}};
    }
    patchOrders(more);
    openTab();
    EXPECT_EQ(list()->orders.size(), 20u);
    auto* refreshList = shown<SmartRefreshListWidget>(QStringLiteral("takeOutOrderList"));
    ASSERT_NE(refreshList, nullptr);
    refreshList->pullUp();
    waitForRows([&] { return list()->orders.size() == 35u; });
    EXPECT_EQ(listQueries().back()["query"]["page"], "2");
    EXPECT_EQ(list()->orders.size(), 35u);
    EXPECT_EQ(list()->orders.back().orderNo, "WM202612010001");
    // The last page has come: nothing more is asked.
    refreshList->pullUp();
    flushEvents();
    EXPECT_EQ(listQueries().size(), 2u);

    // A picked range: November 2025 holds one order.
    tapNamed(QStringLiteral("takeOutStartDate"));
    CommonDateRangePickerDialog* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = dialog<CommonDateRangePickerDialog>()) != nullptr; }));
    auto* pickerState = static_cast<_CommonDateRangePickerDialogState*>(picker->state());
    pickerState->pickDay(QDate(2025, 11, 1));
    pickerState->pickDay(QDate(2025, 11, 30));
    pickerState->confirm();
    waitForRows(QStringList{"WM202511300013"});
    const nlohmann::json query = listQueries().back()["query"];
    EXPECT_EQ(query["startTime"], "2025-11-01 00:00:00");
    EXPECT_EQ(query["endTime"], "2025-11-30 23:59:59");
    EXPECT_EQ(query["page"], "1");
    EXPECT_EQ(shownOrders(), QStringList{"WM202511300013"});
    EXPECT_EQ(shownText(QStringLiteral("takeOutStartDateText")), QStringLiteral("2025-11-01"));
    EXPECT_EQ(shownText(QStringLiteral("takeOutEndDateText")), QStringLiteral("2025-11-30"));
}

TEST_F(TakeOutListTest, ARecordedOrderShowsItsRedDotUntilItIsOpened)
{
    openTab();
    EXPECT_EQ(shown(QStringLiteral("takeOutUnreadDot")), nullptr);
    // The poll records the two orders awaiting acceptance and the list reloads.
    SpUtil::putBool(QStringLiteral("enableReceiveTakeOutOrderMessage"), true);
    const auto dotOn = [&](const char* orderNo) {
        QWidget* orderRow = row(QString::fromLatin1(orderNo));
        return orderRow && shown(QStringLiteral("takeOutUnreadDot"), orderRow) != nullptr;
    };
    clock.advance(TakeOutNewOrderPullWorker::kDefaultInterval.count());
    ASSERT_TRUE(waitUntil([&] { return marksOf(newOrders(), QStringLiteral("WM202612150002")) == 1; }));
    waitForRows([&] { return dotOn("WM202612150001") && dotOn("WM202612150002"); });
    EXPECT_FALSE(dotOn("WM202612140003"));

    // An order awaiting acceptance that this station never polled has none.
    SpUtil::putBool(QStringLiteral("enableReceiveTakeOutOrderMessage"), false);
    patchOrders({{"WM202612150099", {{"id", 8199}, {"status", 2}, {"createTime", "2026-12-15 12:00:00"}}}});
    TakeOutEventHandler::refreshOrderList();
    waitForRows([&] { return row(QStringLiteral("WM202612150099")) != nullptr; });
    EXPECT_FALSE(dotOn("WM202612150099"));

    // Opened, its dot is gone, also after a reload; the other keeps its own.
    openOrder(QStringLiteral("WM202612150001"));
    EXPECT_FALSE(dotOn("WM202612150001"));
    EXPECT_TRUE(dotOn("WM202612150002"));
    // (A changed amount tells the reloaded rows from the old ones.)
    patchOrders({{"WM202612140003", {{"paidAmount", 91.0}}}});
    TakeOutEventHandler::refreshOrderList();
    waitForRows([&] {
        return shownText(QStringLiteral("takeOutRowAmount"), row(QStringLiteral("WM202612140003"))) ==
               QStringLiteral("¥91.00");
    });
    EXPECT_FALSE(dotOn("WM202612150001"));
    EXPECT_TRUE(dotOn("WM202612150002"));

    // The chosen row again: the details are not loaded again.
    QWidget* pageBefore = paneTop();
    const std::size_t detailsBefore = requestsTo(kTakeOutDetailsPath).size();
    tap(row(QStringLiteral("WM202612150001")));
    flushEvents();
    EXPECT_EQ(paneTop(), pageBefore);
    EXPECT_EQ(requestsTo(kTakeOutDetailsPath).size(), detailsBefore);
    EXPECT_EQ(shownText(QStringLiteral("takeOutRowStatus"), row(QStringLiteral("WM202612150001"))),
              trKey(QStringLiteral("str_daijiedan")));
}

TEST_F(TakeOutListTest, ANewOrderComesInAboveTheRowsInViewOfAScrolledList)
{
    openTab();
    auto* refreshList = shown<SmartRefreshListWidget>(QStringLiteral("takeOutOrderList"));
    ASSERT_NE(refreshList, nullptr);
    QScrollBar* bar = refreshList->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    flushEvents();
    // The row under a finger in the middle of the list, and where it stands.
    QWidget* viewport = refreshList->scrollArea()->viewport();
    const QPoint finger = middleOf(refreshList);
    QWidget* underFinger = rowAt(finger);
    ASSERT_NE(underFinger, nullptr);
    const QString orderNo = underFinger->accessibleName();
    const QPoint rowAtBefore = underFinger->mapTo(frame.get(), QPoint(0, 0));

    patchOrders({{"WM202612150098", {{"id", 8198}, {"status", 2}, {"createTime", "2026-12-15 12:30:00"}}}});
    TakeOutEventHandler::refreshOrderList();
    waitForRows([&] { return !list()->orders.empty() && list()->orders.front().orderNo == "WM202612150098"; });

    // The same order under the finger, where it stood; the new one above the view.
    QWidget* now = rowAt(finger);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->accessibleName(), orderNo);
    EXPECT_EQ(now->mapTo(frame.get(), QPoint(0, 0)), rowAtBefore);
    QWidget* added = row(QStringLiteral("WM202612150098"));
    ASSERT_NE(added, nullptr);
    EXPECT_LT(added->mapTo(viewport, QPoint(0, added->height())).y(), 1);
    // Scrolled back to the top, the new order leads the list.
    bar->setValue(0);
    flushEvents();
    EXPECT_EQ(rowAt(viewport->mapTo(frame.get(), QPoint(viewport->width() / 2, 2))), added);
}

// The press comes 0.1 s before the answer, through the window and the
// program's drag scrolling, which passes it to the row only 0.25 s later or
// at the release: the list must count it from the window's press.
TEST_F(TakeOutListTest, ATapWhosePressComesBeforeAReloadOpensThePressedRow)
{
    struct Case
    {
        const char* name;
        bool scrolled;  // the list scrolled to its middle, else at its top
        int reloads;    // reloads answered while the finger is down
    };
    const Case cases[] = {{"at the top", false, 1}, {"scrolled, held across two reloads", true, 2}};
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTab();
        auto* refreshList = shown<SmartRefreshListWidget>(QStringLiteral("takeOutOrderList"));
        ASSERT_NE(refreshList, nullptr);
        grabDragScrolling(frame.get());
        QWidget* viewport = refreshList->scrollArea()->viewport();
        ASSERT_TRUE(QScroller::hasScroller(viewport));
        QScrollBar* bar = refreshList->scrollArea()->verticalScrollBar();
        if (c.scrolled) {
            bar->setValue(bar->maximum() / 2);
            flushEvents();
        }
        const QPoint finger = middleOf(refreshList);
        QWidget* pressed = rowAt(finger);
        ASSERT_NE(pressed, nullptr);
        const QString orderNo = pressed->accessibleName();
        const QPoint rowAtBefore = pressed->mapTo(frame.get(), QPoint(0, 0));

        // The finger comes down; 0.1 s later the poll brings two new orders above and the list reloads.
        placeOnScreen(frame.get(), finger);
        QTest::mousePress(frame->windowHandle(), Qt::LeftButton, {}, finger);
        QElapsedTimer sincePress;
        sincePress.start();
        ASSERT_TRUE(waitUntil([&] { return sincePress.elapsed() >= 100; }));
        // The press went to the drag scroller, which has not passed it on yet.
        ASSERT_EQ(QScroller::scroller(viewport)->state(), QScroller::Pressed);
        std::string newest;
        for (int reload = 0; reload < c.reloads; ++reload) {
            nlohmann::json orders = nlohmann::json::object();
            for (int i = 0; i < 2; ++i) {
                ++added;
                newest = "WM2026121501" + std::to_string(10 + added);
                orders[newest] = {{"id", 8300 + added},
                                  {"status", 2},
                                  {"createTime", "2026-12-15 13:" + std::to_string(10 + added) + ":00"}};
            }
            patchOrders(orders);
            const std::size_t asked = listQueries().size();
            TakeOutEventHandler::refreshOrderList();
            ASSERT_TRUE(waitUntil([&] {
                flushEvents(1);
                return listQueries().size() > asked &&
                       (refreshList->isWaitingForRelease() || list()->orders.front().orderNo == newest);
            }));
            flushEvents();
        }
        // The release opens the row the finger came down on.
        QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, {}, finger);
        ASSERT_TRUE(waitUntil([&] {
            TakeOutOrderDetailsController* controller = detailsController();
            return controller && controller->order && controller->order->orderNo == orderNo.toStdString() &&
                   !loadingShown();
        })) << orderNo.toStdString();
        // Then the reload: the new orders lead the list.
        waitForRows([&] { return list()->orders.front().orderNo == newest; });
        EXPECT_EQ(requestsTo(kTakeOutDetailsPath).back()["query"]["orderNo"], orderNo.toStdString());
        QWidget* chosen = row(orderNo);
        ASSERT_NE(chosen, nullptr);
        const auto pressedOrder = std::find_if(list()->orders.begin(), list()->orders.end(), [&](const auto& order) {
            return order.orderNo == orderNo.toStdString();
        });
        ASSERT_NE(pressedOrder, list()->orders.end());
        EXPECT_EQ(list()->chosenOrderId, pressedOrder->id);
        if (c.scrolled) {
            // The rows in view stay where they stood.
            EXPECT_EQ(rowAt(finger), chosen);
            EXPECT_EQ(chosen->mapTo(frame.get(), QPoint(0, 0)), rowAtBefore);
        }
        frame.reset();
        flushEvents();
    }
}

}  // namespace
