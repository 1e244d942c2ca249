// What the cashier does on the table cart screen against the sample shop:
// the diners keypad from the header and what it sends, scanned codes (weight
// codes, "23" and "24" labels, a goods counted by the piece, goods with
// specifications) going into this table's cart, batch delete and return, and
// a transfer whose ticket reaches the till printer.

#include "routes/cashier/restaurant/screens/restaurant_screens_fixture.h"

#include <QLineEdit>

#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/restaurant/widget/desk_num_key_board_widget.h"
#include "routes/cashier/restaurant/widget/order_group_item_widget.h"
#include "support/amount_literal.h"
#include "widgets/text_field_controller.h"

using nlohmann::json;

// Adds lookups to the restaurant fixture, which supplies the frame, the cart and the open cart
// screen. The dishes are read from the cart's data and the rows from the widgets, so a test waits
// for each on its own: a dish in the cart does not mean that its row is drawn.
class TableCartActionsTest : public RestaurantScreensTest
{
protected:
    // Null while the frame holds no keypad. The tests read both opening and closing from this, so
    // a closed keypad has to leave the widget tree; hiding it would not do.
    DeskNumKeyBoardWidget* keypad() const { return frame->findChild<DeskNumKeyBoardWidget*>(); }
    // The dishes of the current table, oldest first, with the state of their batch.
    std::vector<GoodsBean> dishesOfTable() const
    {
        std::vector<GoodsBean> dishes;
        for (const DeskOrderType& batch : cart->getCurDesk().orderTypeList)
            for (const GoodsBean& dish : batch.goodsBeanList) dishes.push_back(dish);
        return dishes;
    }
    // findChildren also returns hidden widgets, hence the visibility check. A row under a hidden
    // parent counts as hidden too.
    QList<RestaurantGoodsItemWidget*> rows() const
    {
        QList<RestaurantGoodsItemWidget*> shown;
        for (auto* row : frame->findChildren<RestaurantGoodsItemWidget*>())
            if (row->isVisible()) shown << row;
        return shown;
    }
    // Gives the first visible row of that name, or null. Callers wait for a non-null result before
    // they tap it.
    RestaurantGoodsItemWidget* rowOf(const std::string& name) const
    {
        for (RestaurantGoodsItemWidget* row : rows())
            if (row->line().name == name) return row;
        return nullptr;
    }
    // Hands the code straight to the screen's lookup, with no key events and no scanner field
    // involved.
    void scan(const QString& code) { cartScreen()->queryGoodsByBarcode(code); }
};

// The cases share one table and build on each other: the count goes 3, 3, 12, 7, then cleared.
// Each DEL takes one digit of what the case before left, so "12" needs two and "7" one. Reordering
// the cases breaks them.
TEST_F(TableCartActionsTest, TheDinersKeypadSendsWhatWasTypedAndNothingForAnUnchangedCount)
{
    openBoard();
    openCartOf(QStringLiteral("A02"));  // 3 diners at a table of 4
    struct Case
    {
        const char* what;
        QStringList keys;
        // In the last case null is itself the value sent: the request goes out with dinersNum
        // null.
        json sent;  // null: nothing sent
        QString shown;
    };
    const std::vector<Case> cases = {
        {"the count unchanged", {}, nullptr, QStringLiteral("3")},
        {"a third digit refused", {"DEL", "1", "2", "3"}, 12, QStringLiteral("12")},
        {"a leading zero read away", {"DEL", "DEL", "0", "7"}, 7, QStringLiteral("7")},
        {"an empty entry clears the count: the seats show", {"DEL"}, nullptr, QStringLiteral("4")},
    };
    // Running total of status requests, raised after each case that sends, so every case is
    // measured against the one before it.
    size_t sent = countOf(kEditStatus);
    for (const Case& c : cases) {
        tapNamed(QStringLiteral("dinersHeader"));
        ASSERT_TRUE(waitUntil([this] { return keypad() != nullptr; })) << c.what;
        EXPECT_TRUE(cart->isShowDeskGride.peek()) << c.what;
        for (const QString& key : c.keys) keypad()->onButtonClicked(key);
        keypad()->onButtonClicked(QStringLiteral("OK"));
        ASSERT_TRUE(waitUntil([this] { return keypad() == nullptr; })) << c.what;
        EXPECT_FALSE(cart->isShowDeskGride.peek()) << c.what;
        // Chosen by the case's text because a null in sent fits both the first case (no request)
        // and the last (a request with null). Renaming the first case means changing this string
        // too.
        const bool sends = std::string(c.what) != "the count unchanged";
        if (sends) {
            ASSERT_TRUE(waitUntil([&] { return countOf(kEditStatus) == sent + 1; })) << c.what;
            sent += 1;
            // 1102 is table A02. Its status goes along as 2, since changing the diners does not
            // order anything; placing an order sends 3.
            EXPECT_EQ(requestsTo(kEditStatus).back()["body"],
                      json({{"id", 1102}, {"status", 2}, {"dinersNum", c.sent}}))
                << c.what;
        } else {
            // A request that should not come cannot be waited for, so pending events run first and
            // a late one would still be counted.
            flushEvents();
            EXPECT_EQ(countOf(kEditStatus), sent) << c.what;
        }
        // The label is looked up again on each poll, and a null result just means another try, so
        // a header rebuilt in between does no harm.
        ASSERT_TRUE(waitUntil([&] {
            auto* count = qobject_cast<CommonTextLabel*>(named(QStringLiteral("dinersCount")));
            return count && count->text() == trArgs(QStringLiteral("str_wei"), {c.shown});
        })) << c.what;
    }
}

TEST_F(TableCartActionsTest, ScannedCodesGoIntoThisTablesCartWithTheLabelsWeightAndPrice)
{
    openBoard();
    openCartOf(QStringLiteral("A03"));
    std::vector<ScanCodeQueryResultBean> specsAsked;
    ScanCodeDialogs dialogs;
    // The goods information page of goods with specifications, answered with one specification.
    dialogs.editSpecGoods = [&specsAsked](ScanCodeQueryResultBean answer) -> QCoro::Task<std::optional<GoodsBean>> {
        // Kept for the check after the loop. The list is captured by reference and has to outlive
        // the scans.
        specsAsked.push_back(answer);
        GoodsBean chosen;
        chosen.id = 200099;
        chosen.name = std::string("鲜榨果汁 大杯");
        chosen.sellPrice = 15;
        chosen.type = 1;
        co_return chosen;
    };
    // Set on the screen that is open now, so it comes after openCartOf and before the first scan.
    cartScreen()->scanDialogs = dialogs;
    struct Case
    {
        const char* what;
        const char* code;
        const char* name;
        Amount number;
        Amount price;
        bool priceEdited;
    };
    // In the labels, five digits of goods are followed by five of weight: 01500 is 1.5. In the 23
    // label the next five are the unit price, 01350 for 13.50. In the 24 label they are the total:
    // 02400 is 24.00, and 24.00 / 0.7 = 34.2857 is cut, not rounded, to 34.28. For the eggs the
    // weight digits 01234 are dropped and the number is 1.
    const std::vector<Case> cases = {
        {"a 13-digit weight code: its weight", "2200001015003", "富士苹果", 1.5_amt, 12.8_amt, false},
        {"a 23 label of another unit price", "230000101500013505", "富士苹果", 1.5_amt, 13.5_amt, true},
        {"a 24 label of another total", "240000100700024005", "富士苹果", 0.7_amt, 34.28_amt, true},
        {"a weighed goods counted by the piece", "2200005012343", "土鸡蛋 散装", 1, 1.2_amt, false},
        {"goods with specifications, through the information page", "6900000000048", "鲜榨果汁 大杯", 1, 15, false},
    };
    // Every scan must add exactly one dish. The apples come three times, so this also shows that
    // they are not merged into one line.
    size_t before = dishesOfTable().size();
    for (const Case& c : cases) {
        scan(QString::fromLatin1(c.code));
        ASSERT_TRUE(waitUntil([&] { return dishesOfTable().size() == before + 1; })) << c.what;
        before += 1;
        const std::vector<GoodsBean> dishes = dishesOfTable();
        // The name alone would find an earlier scan of the same apples, so number and price must
        // match as well. A dish without a deskOrderId has not been saved as part of an order.
        const auto added = std::find_if(dishes.begin(), dishes.end(), [&](const GoodsBean& dish) {
            return !dish.deskOrderId && dish.name == std::string(c.name) && dish.number == c.number &&
                   dish.sellPrice == c.price;
        });
        ASSERT_NE(added, dishes.end()) << c.what;
        EXPECT_EQ(added->isPriceEdit.value_or(false), c.priceEdited) << c.what;
        // -1 marks a dish not yet sent to the kitchen; 0 marks a sent one.
        EXPECT_EQ(added->orderStatus, std::optional<int64_t>(-1)) << c.what;
    }
    // Asserted, since the next line reads the first entry. It also shows that the other four codes
    // did not open the information page.
    ASSERT_EQ(specsAsked.size(), 1u);
    EXPECT_EQ(specsAsked[0].isSpecs, std::optional<int64_t>(1));
}

TEST_F(TableCartActionsTest, AGoodsTappedInTheScreensGoodsPaneGoesIntoThisTablesCart)
{
    openBoard();
    openCartOf(QStringLiteral("A03"));
    auto* pane = frame->findChild<GoodsListPage*>();
    ASSERT_NE(pane, nullptr);
    auto* state = static_cast<_GoodsListPageState*>(pane->state());
    // The goods arrive after the page is built, so the grid may be null or empty at first.
    ASSERT_TRUE(waitUntil([&] { return state->grid() && state->grid()->count() > 0; }));
    // Copied before the tap, so the comparison does not depend on what the pane holds afterwards.
    const GoodsBean first = state->controller->currentGoods()->front();
    const size_t before = dishesOfTable().size();
    tap(state->grid()->tileAt(0));
    ASSERT_TRUE(waitUntil([&] { return dishesOfTable().size() == before + 1; }));
    // The new dish is expected last, as the dishes are listed oldest first.
    EXPECT_EQ(dishesOfTable().back().id, first.id);
}

TEST_F(TableCartActionsTest, BatchModeDeletesSelectedUnsentDishesAndReturnsSelectedSentOnesWithATicket)
{
    openBoard();
    openCartOf(QStringLiteral("A03"));
    GoodsBean tea;
    tea.id = 300010;
    tea.name = std::string("菊花茶");
    tea.sellPrice = 12;
    tea.type = 1;
    // The table's sent dishes have to be in before the tea is added: further down, front() stands
    // for the sent 宫保鸡丁.
    ASSERT_TRUE(waitUntil([this] { return !rows().isEmpty(); }));
    (void)cart->add(tea);
    ASSERT_TRUE(waitUntil([this] { return rowOf("菊花茶") != nullptr; }));

    tapNamed(QStringLiteral("opBatch"));
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("opDelete")) != nullptr; }));
    // Nothing is selected yet, so delete is off. Qt reads an unset property as false, so a true
    // here also shows that the button carries the flag.
    EXPECT_TRUE(named(QStringLiteral("opDelete"))->property("disabledButton").toBool());
    // A sent and an unsent dish selected: neither delete nor return.
    tap(rowOf("菊花茶"),
        rowOf("菊花茶")->findChild<QWidget*>(QStringLiteral("dishSelect"))->mapTo(rowOf("菊花茶"), QPoint(4, 4)));
    ASSERT_TRUE(waitUntil([this] { return cart->selectedUnsentCount == 1; }));
    // The tap goes to the row, so a point inside the select box is translated into the row's
    // coordinates. Elsewhere on the row a tap opens the goods page.
    tap(rowOf("宫保鸡丁"),
        rowOf("宫保鸡丁")->findChild<QWidget*>(QStringLiteral("dishSelect"))->mapTo(rowOf("宫保鸡丁"), QPoint(4, 4)));
    ASSERT_TRUE(waitUntil([this] { return cart->selectedSentCount == 1; }));
    // The counts change in the cart first; the buttons take their new state when the screen is
    // rebuilt.
    pump();
    EXPECT_TRUE(named(QStringLiteral("opDelete"))->property("disabledButton").toBool());
    EXPECT_TRUE(named(QStringLiteral("opReturn"))->property("disabledButton").toBool());

    // Only the unsent one: delete, saved without it.
    cart->selectGoods(0, 0, dishesOfTable().front(), false);
    // The sent dish was deselected on the cart directly, which leaves the tea as the whole
    // selection and turns delete on.
    ASSERT_TRUE(waitUntil([this] { return cart->selectedSentCount == 0; }));
    pump();
    EXPECT_FALSE(named(QStringLiteral("opDelete"))->property("disabledButton").toBool());
    // Later saves are counted from here: the delete makes one, the return a second.
    const size_t saves = countOf("api/order-server/preOrder/save");
    tapNamed(QStringLiteral("opDelete"));
    ASSERT_TRUE(waitUntil([&] { return countOf("api/order-server/preOrder/save") == saves + 1 && !loadingShown(); }));
    ASSERT_TRUE(waitUntil([this] { return rowOf("菊花茶") == nullptr; }));

    // A sent one: return, with the reason asked for; the return ticket prints.
    ASSERT_TRUE(waitUntil([this] { return rowOf("米饭") != nullptr; }));
    RestaurantGoodsItemWidget* rice = rowOf("米饭");
    tap(rice, rice->findChild<QWidget*>(QStringLiteral("dishSelect"))->mapTo(rice, QPoint(4, 4)));
    ASSERT_TRUE(waitUntil([this] { return cart->selectedSentCount == 1; }));
    pump();
    tapNamed(QStringLiteral("opReturn"));
    // Set from inside the wait below and used after it. It becomes null again on any poll that
    // finds no dialog.
    QLineEdit* reason = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto* dialog = frame->findChild<RefundOrderDialog*>();
        reason = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        return reason && reason->isVisible();
    }));
    EXPECT_EQ(frame->findChild<RefundOrderDialog*>()->title, QStringLiteral("退菜"));
    reason->setText(QStringLiteral("上错了"));
    QTest::keyClick(reason, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return countOf("api/order-server/preOrder/save") == saves + 2 && !loadingShown(); }));
    const json body = requestsTo("api/order-server/preOrder/save").back()["body"];
    // Update type 3 marks the returned dish, and the reason travels on the same detail. A detail
    // lacking either field falls back to the default and counts as not returned.
    bool returned = false;
    for (const json& order : body)
        for (const json& detail : order["details"])
            if (detail.value("name", "") == "米饭")
                returned = detail.value("updateType", 0) == 3 && detail.value("reason", "") == "上错了";
    EXPECT_TRUE(returned);
    // Printing follows the save, so the ticket needs its own wait. The printer receives GBK bytes,
    // and the reason is encoded the same way before the search.
    ASSERT_TRUE(waitUntil(
        [this] {
            return TablePrinters::bytesTo(kitchenPrinter).contains(TablePrinters::gbk(QStringLiteral("上错了")));
        },
        kWaitLimit, "the return ticket"));
}

TEST_F(TableCartActionsTest, ATransferPrintsItsTicketWithTheTableLeftAndTheNewOne)
{
    openBoard();
    openCartOf(QStringLiteral("A03"));
    tapNamed(QStringLiteral("opTransfer"));
    // The selector appears before its tables do; tapping needs the list filled and the overlay
    // gone.
    ASSERT_TRUE(waitUntil(
        [this] { return selector() != nullptr && !selector()->tableList->tables.empty() && !loadingShown(); }));
    pump();
    tapTile(QStringLiteral("A12"));
    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr; }));
    // Area and table name of the table left come first, then those of the new one.
    const QByteArray ticket = TablePrinters::gbk(QStringLiteral("大厅A03转至大厅A12"));
    // The kitchen hears where the dishes went; the till prints the transfer slip.
    ASSERT_TRUE(waitUntil([&] { return TablePrinters::bytesTo(kitchenPrinter).contains(ticket); }, kWaitLimit,
                          "the transfer ticket"));
    EXPECT_TRUE(TablePrinters::bytesTo(kitchenPrinter).contains(TablePrinters::gbk(QStringLiteral("宫保鸡丁"))));
    // The two printers get their data independently, so the kitchen's ticket says nothing about
    // the till's slip.
    ASSERT_TRUE(waitUntil([&] {
        return TablePrinters::bytesTo(tillPrinter).contains(TablePrinters::gbk(trKey(QStringLiteral("str_zhuantai"))));
    }));
    // The cart screen reloads the new table's order: the dishes moved with it.
    ASSERT_TRUE(waitUntil([this] { return rowOf("宫保鸡丁") != nullptr && !loadingShown(); }));
    // The dish was on A03 as well, so its row alone does not prove the switch; the id of A12 does.
    EXPECT_EQ(cart->getCurDesk().id, std::optional<int64_t>(1112));
}
