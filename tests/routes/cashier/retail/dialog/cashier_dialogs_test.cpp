// The small cashier dialogs of the till on a window root against a scripted
// back end, each confirmed, refused and closed by taps and by keys: number
// plate, shopping guide, parked orders, stock query, stock-in confirmation,
// reason and question; and the quantity and price editors with their keypad.

#include "common/backend_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>

#include "framework/ui/overlay_slot.h"
#include "routes/cashier/common/dialog/goods_inventory_query_dialog.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/number_plate_dialog.h"
#include "routes/cashier/common/dialog/refund_order_dialog.h"
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"
#include "routes/cashier/common/dialog/ware_house_dialog.h"
#include "routes/cashier/common/widget/goods_info_edit_number_widget.h"
#include "routes/cashier/common/widget/goods_info_edit_price_widget.h"
#include "widgets/number_key_board_widget.h"
#include "routes/cashier/retail/dialog/hang_order_dialog.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/hang_order_service.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/chinese_system_font.h"
#include "support/screenshot.h"
#include "support/text_fit.h"
#include "widgets/common_text.h"
#include "widgets/raw_keyboard_text_field_controller.h"
#include "widgets/show_alert_dialog.h"

using nlohmann::ordered_json;

// Runs each dialog through GetDialog::show on the fixture's frame and reads its result from the
// object awaitRoute returns: done turns true once the route has closed, and value holds the
// answer. A valid value, even an empty one, means confirmed, while an invalid one means closed
// without an answer. The helpers find widgets by object name and send taps and keys, then pump so
// the effect can be checked at once. The fixtures derived from it add a store of parked orders,
// and a way to lay the editors on the frame without a route.
class CashierDialogs : public KitBackendTest
{
protected:
    template <class W = QWidget>
    W* named(QWidget* within, const QString& name) const
    {
        // findChildren also returns hidden and zero-sized widgets of the same name, which a tap
        // could not reach. The first shown one wins, and nullptr means that none is shown.
        for (W* widget : within->findChildren<W*>(name))
            if (widget->isVisible() && !widget->size().isEmpty()) return widget;
        return nullptr;
    }
    // Keys of the on-screen keypad, one character each ("D" delete, "K" confirm).
    void keys(QWidget* within, const QString& keyboardName, const QString& sequence)
    {
        for (const QChar c : sequence) {
            // The keypad is looked up again for each character, so no pointer is kept across a tap
            // that may have closed the dialog.
            auto* keyboard = named<NumberKeyBoardWidget>(within, keyboardName);
            // A failed ASSERT returns only from this helper. The calling test records the failure
            // and runs on.
            ASSERT_NE(keyboard, nullptr) << keyboardName.toStdString();
            // "D9" therefore presses DEL and then 9, and "0K" presses 0 and then OK.
            const QString key = c == QLatin1Char('D')   ? QStringLiteral("DEL")
                                : c == QLatin1Char('K') ? QStringLiteral("OK")
                                                        : QString(c);
            QWidget* button = keyboard->keyButton(key);
            ASSERT_NE(button, nullptr) << key.toStdString();
            tap(button);
            pump();
        }
    }
    static void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            // The focus is asked for at each character, since a key may move it. Without a focused
            // widget the character is dropped silently, so tests wait for focus before typing.
            // Only Latin-1 text works here, as toLatin1 gives 0 for other characters.
            if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, c.toLatin1());
        }
        pump();
    }
    static void pressKey(Qt::Key key)
    {
        // As in typeKeys, a key pressed with no focused widget goes nowhere, and only the checks
        // that follow would show it.
        if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, key);
        pump();
    }
    QString toast() const { return frame->overlay()->toastText(); }
};

TEST_F(CashierDialogs, TheNumberPlateTakesFourDigitsByKeysOrKeypadAndMayBeEmpty)
{
    // Confirm without typing: the empty text.
    auto answer = awaitRoute(GetDialog::show(new NumberPlateDialog()));
    pump();
    keys(frame.get(), QStringLiteral("numberPlateKeyBoard"), QStringLiteral("K"));
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toString(), QString());
    // The text alone cannot tell an empty confirmation from a closed dialog, as both read as an
    // empty string. Validity is what separates them.
    EXPECT_TRUE(answer->value.isValid());

    // Keyboard: a fifth digit and a point are refused; Enter confirms.
    answer = awaitRoute(GetDialog::show(new NumberPlateDialog()));
    pump();
    auto* dialog = frame->findChild<NumberPlateDialog*>();
    // typeKeys writes to whatever has the focus, so the entry must have it before the first
    // character is sent.
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<NumberEntry*>()->_textFieldController->hasFocus.peek(); }));
    typeKeys(QStringLiteral("12.345"));
    // From "12.345" the point is refused, 1 to 4 are taken, and 5 would be the fifth digit, which
    // leaves "1234".
    EXPECT_EQ(dialog->findChild<NumberEntry*>()->text(), QStringLiteral("1234"));
    // DEL takes the 4 away and makes room for the 9, so keypad and keyboard edit the same text.
    keys(frame.get(), QStringLiteral("numberPlateKeyBoard"), QStringLiteral("D9"));
    EXPECT_EQ(dialog->findChild<NumberEntry*>()->text(), QStringLiteral("1239"));
    // keyButton gives null for a key the keypad does not have: a number plate has no decimal point
    // to offer.
    EXPECT_EQ(
        named<NumberKeyBoardWidget>(frame.get(), QStringLiteral("numberPlateKeyBoard"))->keyButton(QStringLiteral(".")),
        nullptr);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toString(), QStringLiteral("1239"));

    // Escape closes with no value.
    answer = awaitRoute(GetDialog::show(new NumberPlateDialog()));
    pump();
    // A digit is typed first, so that Escape has a started entry to drop.
    typeKeys(QStringLiteral("7"));
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
}

TEST_F(CashierDialogs, TheShoppingGuideListOffersTheGuidesOnDutyAndReturnsTheChosenOne)
{
    // The three guides cover enableStatus true, false and absent. Two are expected in the list,
    // ids 1 and 3, so an absent status counts as on duty.
    server.on("GET", "/api/es-server/assistant/assistant-list",
              ScriptedAnswer::ok(
                  {{"list", ordered_json::array({{{"id", 1}, {"assistantStaff", "小王"}, {"enableStatus", true}},
                                                 {{"id", 2}, {"assistantStaff", "老李"}, {"enableStatus", false}},
                                                 {{"id", 3}, {"assistantStaff", "阿梅"}}})}}));
    std::optional<ShopSaleManBean> chosen;
    bool done = false;
    // The captures live in the lambda object, not in the coroutine's frame. The lambda is
    // therefore kept in a named local that outlives the wait. done is set after chosen, so a true
    // done means that the choice can be read.
    auto wait = [&]() -> QCoro::Task<> {
        chosen = co_await ShoppingGuideDialog::choose();
        done = true;
    };
    wait();
    // The dialog can be looked up without waiting, because a QCoro task runs at once up to its
    // first real suspension.
    auto* dialog = frame->findChild<ShoppingGuideDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* state = static_cast<_ShoppingGuideDialogState*>(dialog->state());
    ASSERT_TRUE(waitUntil([&] { return state->guides.size() == 2; }));
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.queryValue("shopId"), std::to_string(kShopId));
    EXPECT_EQ(request.queryValue("size"), "9999");

    // Confirm without a choice: the message, the dialog stays.
    tap(named(frame.get(), QStringLiteral("confirmButton")));
    pump();
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzdgy")));
    EXPECT_FALSE(done);

    // One row, then the other: only the second stays chosen.
    ASSERT_TRUE(waitUntil([&] { return frame->findChildren<QWidget*>(QStringLiteral("guideRow")).size() >= 2; }));
    // The wait before this tap is for the row widgets, as the state's list being filled does not
    // yet mean there is something to tap.
    tap(named(frame.get(), QStringLiteral("guideRow")));
    pump();
    // The tap chose the first row, and Down moves the choice to the second, which must clear the
    // first one's mark.
    pressKey(Qt::Key_Down);
    EXPECT_FALSE(state->guides[0].isSelect.value_or(false));
    EXPECT_TRUE(state->guides[1].isSelect.value_or(false));
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(chosen);
    // The second row shown is id 3, not id 2, since the guide off duty was left out of the list.
    EXPECT_EQ(chosen->id, 3);
    EXPECT_EQ(chosen->assistantStaff, std::optional<std::string>("阿梅"));
}

// Each guide's name stands in the middle of its row, level with its round
// mark, and the first row's name clear of the title bar: a Chinese and a
// Latin name, in the program's font and in the font a Chinese system gives it.
TEST_F(CashierDialogs, EachGuidesNameSitsLevelWithItsMark)
{
    server.on("GET", "/api/es-server/assistant/assistant-list",
              ScriptedAnswer::ok({{"list", ordered_json::array({{{"id", 1}, {"assistantStaff", "王晓"}},
                                                                {{"id", 2}, {"assistantStaff", "Alexandra Whitfield"}},
                                                                {{"id", 3}, {"assistantStaff", "李明"}}})}}));
    for (const bool chineseSystem : {false, true}) {
        // The font object lives for one pass and is made before the dialog, so the dialog's labels
        // are built and measured under it.
        const ChineseSystemFont font(chineseSystem);
        const std::string where = QFontInfo(QApplication::font()).family().toStdString();
        auto answer = awaitRoute(GetDialog::show(new ShoppingGuideDialog()));
        auto* dialog = frame->findChild<ShoppingGuideDialog*>();
        ASSERT_NE(dialog, nullptr);
        // Three name labels must exist and the loading overlay must be gone before anything is
        // measured. The flush that follows lets the layout settle.
        ASSERT_TRUE(waitUntil([&] {
            return frame->findChildren<CommonTextLabel*>(QStringLiteral("guideName")).size() == 3 &&
                   frame->overlay()->kind() != OverlaySlot::Kind::loading;
        }));
        flushEvents();
        // Dividing by 2.0 keeps the half pixel of an odd height: a part 25 px high has its middle
        // at 12.5, not 12.
        const auto middleOf = [&](const QWidget* part) {
            return part->mapTo(frame.get(), QPointF(0, part->height() / 2.0)).y();
        };
        QWidget* bar = named(frame.get(), QStringLiteral("titleBar"));
        ASSERT_NE(bar, nullptr);
        const int barBottom = bar->mapTo(frame.get(), QPoint(0, bar->height())).y();
        int rows = 0;
        for (QWidget* row : frame->findChildren<QWidget*>(QStringLiteral("guideRow"))) {
            auto* name = row->findChild<CommonTextLabel*>(QStringLiteral("guideName"));
            QWidget* mark = row->findChild<QWidget*>(QStringLiteral("tick"));
            ASSERT_TRUE(name && mark) << where;
            ++rows;
            // The middle is taken from the line as drawn, since text can sit off centre inside a
            // label that is itself well placed. The label's own box is held against the row
            // separately.
            const DrawnLine line = drawnFirstLineOf(name);
            const double nameMiddle = name->mapTo(frame.get(), QPointF(0, line.middle)).y();
            EXPECT_NEAR(nameMiddle, middleOf(mark), 1.5) << name->text().toStdString() << " in " << where;
            EXPECT_NEAR(middleOf(name), middleOf(row), 1.5) << name->text().toStdString() << " in " << where;
            // The name must start at least an eighth of a row below the title bar: with a row of
            // 48 px that is 6 px.
            EXPECT_GE(name->mapTo(frame.get(), QPoint(0, 0)).y(), barBottom + row->height() / 8) << where;
            EXPECT_EQ(textCutIn(name, 1), "") << where;
        }
        // Counting the rows keeps the test from passing when the loop above found nothing to
        // check.
        EXPECT_EQ(rows, 3) << where;
        shootShowing(frame.get(), QStringLiteral("guideName"),
                     QStringLiteral("shopping_guide_rows_") + QString::fromStdString(where).remove(QLatin1Char(' ')));
        // The dialog is closed at the end of each pass, so the lookups by name in the next pass do
        // not meet this one's widgets.
        tap(named(frame.get(), QStringLiteral("cancelButton")));
        pump();
        ASSERT_TRUE(answer->done) << where;
    }
}

TEST_F(CashierDialogs, AFailedGuideQueryShowsItsMessageAndTheDialogStaysEmpty)
{
    server.on("GET", "/api/es-server/assistant/assistant-list", ScriptedAnswer::failure(500, "导购服务繁忙"));
    auto answer = awaitRoute(GetDialog::show(new ShoppingGuideDialog()));
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("导购服务繁忙"); }));
    tap(named(frame.get(), QStringLiteral("confirmButton")));
    pump();
    // Confirming after the failure replaces the server's message with the one for a missing
    // choice: there is no guide to pick, and the dialog remains open until it is cancelled.
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzdgy")));
    tap(named(frame.get(), QStringLiteral("cancelButton")));
    pump();
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
}

// Gives each test an opened order store in which user 11 has nothing parked, so the counts in the
// tests start from zero.
class HangOrderDialogTest : public CashierDialogs
{
protected:
    void SetUp() override
    {
        CashierDialogs::SetUp();
        // This id must match the one whose orders are deleted below, because the counts are asked
        // for the current user. initHive is waited for before the deletion, which needs the store
        // to be open.
        SpUtil::putInt(QStringLiteral("userId"), 11);
        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        HangOrderService().deleteOrderByUserId(11);
    }
    void TearDown() override
    {
        // The store is reset before the base fixture is taken down, the reverse of the order in
        // SetUp.
        DataBaseManager::getInstance().resetForTesting();
        CashierDialogs::TearDown();
    }
    // Stores one order with a single line through HangOrderService, then lets the clock move on
    // before returning, so that orders parked one after another differ in time.
    static void park(const std::string& name, Amount price, Amount number, int64_t type)
    {
        GoodsBean line;
        line.id = 9;
        line.name = name;
        line.sellPrice = price;
        line.originalSellPrice = price;
        line.number = number;
        line.type = type;
        line.addMaterialId = name;
        HangOrderCart cart;
        cart.settleGoods = {line};
        HangOrderService service;
        awaitTask(service.hangOrder(cart));
        const qint64 parked = QDateTime::currentMSecsSinceEpoch();
        // The clock must read at least 3 ms past the noted time. Without the gap two orders could
        // fall into the same millisecond, and newest first would have no clear answer for them.
        EXPECT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > parked + 2; }));
    }
};

TEST_F(HangOrderDialogTest, OrdersShowNewestFirstAndAPickedOrderStaysStoredForItsOpener)
{
    park("富士苹果", 12.8_amt, 0.5_amt, 2);
    park("蛋糕", 8, 2, 1);
    park("散装瓜子", 10, 1.5_amt, 1);
    auto answer = awaitRoute(GetDialog::show(new HangOrderDialog()));
    auto* dialog = frame->findChild<HangOrderDialog*>();
    auto* state = static_cast<_HangOrderDialogState*>(dialog->state());
    ASSERT_TRUE(waitUntil([&] { return state->orders.size() == 3; }));
    // The order parked last, 散装瓜子, comes first, and the one parked first comes last.
    EXPECT_EQ(state->orders[0].detail->at(0).commodityName, std::optional<std::string>("散装瓜子"));
    EXPECT_EQ(state->orders[2].detail->at(0).commodityName, std::optional<std::string>("富士苹果"));
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("hangOrderCard"), QStringLiteral("hang_order_dialog")).isNull());

    // Line texts: weighed 0.5 kg at 12.8, 2 pieces, and 1.5 pieces shown as they are.
    EXPECT_EQ(HangOrderDialog::quantityText(state->orders[2].detail->at(0)), QStringLiteral("x0.5"));
    // 12.8 times 0.5 is 6.4, shown with two decimals as 6.40. In the same way 10 times 1.5 gives
    // 15.00 below.
    EXPECT_EQ(HangOrderDialog::totalText(state->orders[2].detail->at(0)), QStringLiteral("¥6.40"));
    EXPECT_EQ(HangOrderDialog::quantityText(state->orders[1].detail->at(0)), QStringLiteral("x2"));
    EXPECT_EQ(HangOrderDialog::quantityText(state->orders[0].detail->at(0)), QStringLiteral("x1.5"));
    EXPECT_EQ(HangOrderDialog::totalText(state->orders[0].detail->at(0)), QStringLiteral("¥15.00"));

    // Delete the current card: cancelled first, then confirmed.
    pressKey(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<ShowAlertDialog*>() != nullptr; }));
    // button0 is the alert's cancel and button1 its confirm. After a cancel all three orders must
    // still be listed.
    tap(frame->findChild<ShowAlertDialog*>()->findChild<QWidget*>(QStringLiteral("button0")));
    pump();
    EXPECT_EQ(state->orders.size(), 3u);
    pressKey(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<ShowAlertDialog*>() != nullptr; }));
    tap(frame->findChild<ShowAlertDialog*>()->findChild<QWidget*>(QStringLiteral("button1")));
    ASSERT_TRUE(waitUntil([&] { return state->orders.size() == 2; }));
    // The list in the dialog and the store are checked separately, since removing only the card
    // would bring the order back at the next opening.
    EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 2);

    // A tap on a card picks it; the store still holds it until the cart has it.
    // A tap in the middle of the carousel lands on the current card.
    ASSERT_TRUE(waitUntil([&] { return named(frame.get(), QStringLiteral("hangOrderCarousel")) != nullptr; }));
    tap(named(frame.get(), QStringLiteral("hangOrderCarousel")));
    pump();
    ASSERT_TRUE(answer->done);
    const HangOrderInfo picked = answer->value.value<HangOrderInfo>();
    // The deleted card was the newest, 散装瓜子, so 蛋糕 had become the current one.
    EXPECT_EQ(picked.detail->at(0).commodityName, std::optional<std::string>("蛋糕"));
    EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 2);
}

TEST_F(HangOrderDialogTest, DeletingTheLastOrderClosesTheDialogWithoutAnOrder)
{
    park("蛋糕", 8, 1, 1);
    auto answer = awaitRoute(GetDialog::show(new HangOrderDialog()));
    ASSERT_TRUE(waitUntil([&] { return named(frame.get(), QStringLiteral("deleteHangOrderButton")) != nullptr; }));
    tap(named(frame.get(), QStringLiteral("deleteHangOrderButton")));
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<ShowAlertDialog*>() != nullptr; }));
    tap(frame->findChild<ShowAlertDialog*>()->findChild<QWidget*>(QStringLiteral("button1")));
    // Nobody closes the dialog here: it closes itself once its last order is gone. The invalid
    // value tells the opener that no order was picked.
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_FALSE(answer->value.isValid());
    EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 0);
}

TEST_F(CashierDialogs, TheStockQuerySumsTheShopsExactlyAndGreysAnEmptyStock)
{
    // The id is stored before the dialog is made, and it must come back as the hqId of the query.
    SpUtil::putInt(QStringLiteral("hqId"), 9);
    // The third shop has no inventoryNum. It still gets a row, shows 0 and adds nothing: 1.5 +
    // 2.25 + 0 = 3.75.
    server.on("GET", "/api/commodity-server/sPcommodity/queryInventory",
              ScriptedAnswer::ok(
                  {{"list", ordered_json::array({{{"shopName", "文三路店"}, {"name", "可乐"}, {"inventoryNum", 1.5}},
                                                 {{"shopName", "西溪店"}, {"name", "可乐"}, {"inventoryNum", 2.25}},
                                                 {{"shopName", "滨江店"}, {"name", "可乐"}}})}}));
    GoodsBean goods;
    goods.name = "可口可乐 330ml";
    goods.barcode = "6928804011173";
    auto answer = awaitRoute(GetDialog::show(new GoodsInventoryQueryDialog(goods)));
    auto* state =
        static_cast<_GoodsInventoryQueryDialogState*>(frame->findChild<GoodsInventoryQueryDialog*>()->state());
    ASSERT_TRUE(waitUntil([&] { return state->rows.size() == 3; }));
    EXPECT_EQ(server.lastRequest().queryValue("hqId"), "9");
    EXPECT_EQ(server.lastRequest().queryValue("barcode"), "6928804011173");
    EXPECT_EQ(server.lastRequest().queryValue("size"), "1000");
    // The label may not exist yet while the rows are already loaded, so each try looks it up again
    // and tests for null first. Only the end of the text is compared, which leaves a caption
    // before the number free.
    ASSERT_TRUE(waitUntil([&] {
        return named<CommonTextLabel>(frame.get(), QStringLiteral("totalStock")) != nullptr &&
               named<CommonTextLabel>(frame.get(), QStringLiteral("totalStock"))
                   ->text()
                   .endsWith(QStringLiteral("3.75"));
    }));
    const auto stocks = frame->findChildren<CommonTextLabel*>(QStringLiteral("shopStock"));
    ASSERT_EQ(stocks.size(), 3);
    EXPECT_EQ(stocks[2]->text(), QStringLiteral("0"));
    EXPECT_NE(stocks[0]->color(), stocks[2]->color());
    // A whole stock is shown without decimals but keeps its own last zero: 10 must not turn into
    // 1.
    EXPECT_EQ(GoodsInventoryQueryDialog::stockText(Amount::fromReal(10)), QStringLiteral("10"));
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("totalStock"), QStringLiteral("stock_query_dialog")).isNull());
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
}

TEST_F(CashierDialogs, TheStockInConfirmationAnswersItsChoiceWithTheRemark)
{
    WareHouseSummary summary;
    summary.goodsType = 2;
    summary.goodsNumber = Amount::fromReal(7.5);
    summary.totalBuyAmount = Amount::fromReal(123.4);
    summary.lineCount = 3;
    // The prefilled remark is built from the summary's goodsType, 2, and its lineCount, 3. It
    // comes back unchanged with the answer, as the test does not edit it.
    const QString remark = trArgs(QStringLiteral("str_zsprkc"), {QStringLiteral("2"), QStringLiteral("3")});
    for (int type : {0, 1, 2}) {
        auto answer = awaitRoute(GetDialog::show(new WareHouseDialog(summary)));
        pump();
        EXPECT_EQ(named<QLineEdit>(frame.get(), QStringLiteral("remarkField"))->text(), remark);
        EXPECT_EQ(named<CommonTextLabel>(frame.get(), QStringLiteral("goodsTypes"))->text(),
                  trArgs(QStringLiteral("str_zhongshangping"), {QStringLiteral("2")}));
        EXPECT_EQ(named<CommonTextLabel>(frame.get(), QStringLiteral("goodsNumber"))->text(), QStringLiteral("7.500"));
        QWidget* buttons = named(frame.get(), QStringLiteral("wareHouseButtons"));
        ASSERT_NE(buttons, nullptr);
        // The three buttons share one widget, so each is hit at the middle of its third: at a
        // width of 600 px the taps land at 100, 300 and 500. The index of the third is also the
        // type expected in the answer.
        tap(buttons, QPoint(buttons->width() * (2 * type + 1) / 6, buttons->height() / 2));
        pump();
        ASSERT_TRUE(answer->done);
        EXPECT_EQ(answer->value.toMap().value(QStringLiteral("type")).toInt(), type);
        EXPECT_EQ(answer->value.toMap().value(QStringLiteral("remark")).toString(), remark);
    }
    auto closed = awaitRoute(GetDialog::show(new WareHouseDialog(summary)));
    pump();
    tap(named(frame.get(), QStringLiteral("closeButton")));
    pump();
    ASSERT_TRUE(closed->done);
    EXPECT_FALSE(closed->value.isValid());
}

TEST_F(CashierDialogs, TheReasonTakesTwentyCharactersAndMayBeEmpty)
{
    auto answer = awaitRoute(
        GetDialog::show(new RefundOrderDialog(trKey(QStringLiteral("str_tuicai")), trKey(QStringLiteral("str_tuicai")),
                                              QStringLiteral("退菜原因（不超过20个字）"))));
    pump();
    tap(named(frame.get(), QStringLiteral("reasonButton")));
    pump();
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toMap().value(QStringLiteral("type")).toInt(), 1);
    // The reason lies in the answer's map under "resion", and whoever reads it must use that very
    // spelling.
    EXPECT_EQ(answer->value.toMap().value(QStringLiteral("resion")).toString(), QString());

    answer =
        awaitRoute(GetDialog::show(new RefundOrderDialog(QStringLiteral("退菜"), QStringLiteral("退菜"), QString())));
    pump();
    auto* field = named<QLineEdit>(frame.get(), QStringLiteral("reasonField"));
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    // These are 21 letters, a to u. The field stops at 20, so the u is refused and the text ends
    // with t.
    QTest::keyClicks(field, QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(field->text().size(), 20);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toMap().value(QStringLiteral("resion")).toString(), QStringLiteral("abcdefghijklmnopqrst"));

    // A tap outside: no value.
    answer = awaitRoute(
        GetDialog::show(new RefundOrderDialog(QStringLiteral("撤单原因"), QStringLiteral("撤单"), QString())));
    pump();
    // The point 5, 5 lies in the corner of the surface around the dialog's panel, so the tap
    // counts as one outside it.
    tap(frame->findChild<QWidget*>(QStringLiteral("dialogSurface")), QPoint(5, 5));
    pump();
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
}

TEST_F(CashierDialogs, TheQuestionAnswersOneForConfirmAndZeroForCancel)
{
    for (int index : {0, 1}) {
        auto answer = awaitRoute(
            GetDialog::show(new RestaurantDialog(QStringLiteral("开台提示"), QStringLiteral("确认开台A1吗？"))));
        pump();
        QWidget* buttons = named(frame.get(), QStringLiteral("questionButtons"));
        ASSERT_NE(buttons, nullptr);
        // Two buttons share one widget, and the taps go to a quarter and three quarters of its
        // width: 100 and 300 at 400 px.
        tap(buttons, QPoint(buttons->width() * (2 * index + 1) / 4, buttons->height() / 2));
        pump();
        ASSERT_TRUE(answer->done);
        // The answer is not the button's index: the left button, index 0, confirms with 1, and the
        // right one cancels with 0.
        EXPECT_EQ(answer->value.toInt(), index == 0 ? 1 : 0);
    }
    auto answer =
        awaitRoute(GetDialog::show(new RestaurantDialog(QStringLiteral("开台提示"), QStringLiteral("确认开台A1吗？"))));
    pump();
    tap(frame->findChild<QWidget*>(QStringLiteral("dialogSurface")), QPoint(5, 5));
    pump();
    ASSERT_TRUE(answer->done);
    // An invalid value also reads as 0 through toInt, so an opener must test validity to tell a
    // closed question from a cancelled one.
    EXPECT_FALSE(answer->value.isValid());
}

// ---- the quantity and price editors ----------------------------------------------

class GoodsEditors : public CashierDialogs
{
protected:
    template <class W>
    W* show(W* editor)
    {
        // The frame becomes the editor's owner. setParent hides a widget, so show must come after
        // it, and raise puts the editor above whatever already lies on the frame.
        editor->setParent(frame.get());
        editor->move(100, 100);
        editor->show();
        editor->raise();
        pump();
        return editor;
    }
};

TEST_F(GoodsEditors, TheQuantityEditorStartsFromTheLineAndRefusesEmptyAndZero)
{
    struct Case
    {
        double number;
        bool weighed;
        const char* text;
    };
    // Weighed goods start with three decimals, other goods with no more than the number needs: 1.5
    // gives "1.500" or "1.5".
    for (const Case c :
         {Case{0.5, true, "0.500"}, Case{2, false, "2"}, Case{1.5, false, "1.5"}, Case{1.5, true, "1.500"}})
        EXPECT_EQ(GoodsInfoEditNumberWidget::initialText(c.number, c.weighed), QString::fromLatin1(c.text));

    std::vector<double> confirmed;
    auto* editor = show(new GoodsInfoEditNumberWidget(1.5, false, [&](double value) { confirmed.push_back(value); }));
    ASSERT_TRUE(waitUntil([&] { return editor->entry()->_textFieldController->hasFocus.peek(); }));
    EXPECT_EQ(editor->entry()->text(), QStringLiteral("1.5"));
    // A third decimal only for weighed goods.
    typeKeys(QStringLiteral("55"));
    // The first 5 makes 1.55. The second would be a third decimal and is refused, as these goods
    // are not weighed.
    EXPECT_EQ(editor->entry()->text(), QStringLiteral("1.55"));
    // Four deletes empty the four characters of "1.55". Confirming then gives the message for an
    // empty quantity, and after a 0 the other message, for zero.
    keys(editor, QStringLiteral("quantityKeyBoard"), QStringLiteral("DDDD"));
    keys(editor, QStringLiteral("quantityKeyBoard"), QStringLiteral("K"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_slbnwk")));
    keys(editor, QStringLiteral("quantityKeyBoard"), QStringLiteral("0K"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_slbnwl")));
    EXPECT_TRUE(confirmed.empty());
    // The refused 0 is still in the field, so typing ".25" makes "0.25".
    typeKeys(QStringLiteral(".25"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(confirmed, std::vector<double>{0.25});

    auto* weighed = show(new GoodsInfoEditNumberWidget(0.5, true, [&](double value) { confirmed.push_back(value); }));
    ASSERT_TRUE(waitUntil([&] { return weighed->entry()->_textFieldController->hasFocus.peek(); }));
    // Five deletes clear "0.500". Of 0.3556 the last digit would be a fourth decimal and is
    // refused, which leaves 0.355. The list is shared with the first editor, so only its last
    // entry is checked.
    keys(weighed, QStringLiteral("quantityKeyBoard"), QStringLiteral("DDDDD0.3556K"));
    EXPECT_EQ(confirmed.back(), 0.355);
}

TEST_F(GoodsEditors, PriceAndRateFollowEachOtherAndAListPriceOfZeroGivesNoRate)
{
    struct Case
    {
        const char* price;
        const char* list;
        const char* rate;
    };
    // The rate is the price as a percentage of the list price: 1 of 3 gives 33.33. A list price of
    // 0 gives 0.00, as there is nothing to divide by.
    for (const Case c :
         {Case{"8.5", "10", "85.00"}, Case{"8", "10", "80.00"}, Case{"1", "3", "33.33"}, Case{"5", "0", "0.00"}})
        EXPECT_EQ(GoodsInfoEditPriceWidget::rateText(Amount::fromText(QString::fromLatin1(c.price)),
                                                     Amount::fromText(QString::fromLatin1(c.list))),
                  QString::fromLatin1(c.rate))
            << c.price << " of " << c.list;
    // The way back from rate to price: 85.5 percent of 20 is 17.10.
    EXPECT_EQ(GoodsInfoEditPriceWidget::priceText(Amount::fromText(QStringLiteral("85.5")), Amount::fromReal(20)),
              QStringLiteral("17.10"));

    std::vector<double> confirmed;
    auto* editor = show(new GoodsInfoEditPriceWidget(8.5, 10, [&](double value) { confirmed.push_back(value); }));
    ASSERT_TRUE(waitUntil([&] { return editor->priceController()->hasFocus.peek(); }));
    EXPECT_EQ(editor->priceController()->text.peek(), QStringLiteral("8.50"));
    EXPECT_EQ(editor->rateController()->text.peek(), QStringLiteral("85.00"));

    // Typing 9 into the emptied price field: rate 90.00, no echo back.
    for (int i = 0; i < 4; ++i) pressKey(Qt::Key_Backspace);
    typeKeys(QStringLiteral("9"));
    // The new rate must not write the price back, which would turn the typed "9" into "9.00" while
    // the cashier is still typing.
    EXPECT_EQ(editor->priceController()->text.peek(), QStringLiteral("9"));
    EXPECT_EQ(editor->rateController()->text.peek(), QStringLiteral("90.00"));

    // The rate field by its keypad: 80.5 gives 8.05; confirm returns the price.
    tap(editor->findChild<QWidget*>(QStringLiteral("rateField")));
    ASSERT_TRUE(waitUntil([&] { return editor->rateController()->hasFocus.peek(); }));
    // The keypad serves both fields and writes to the one in focus, hence the wait above. Five
    // deletes clear "90.00", and 80.5 percent of 10 is 8.05.
    keys(editor, QStringLiteral("priceKeyBoard"), QStringLiteral("DDDDD80.5"));
    EXPECT_EQ(editor->rateController()->text.peek(), QStringLiteral("80.5"));
    EXPECT_EQ(editor->priceController()->text.peek(), QStringLiteral("8.05"));
    keys(editor, QStringLiteral("priceKeyBoard"), QStringLiteral("K"));
    EXPECT_EQ(confirmed, std::vector<double>{8.05});

    // List price 0: the rate shows 0.00, a typed rate leaves the price, a typed price is given back.
    auto* free = show(new GoodsInfoEditPriceWidget(0, 0, [&](double value) { confirmed.push_back(value); }));
    ASSERT_TRUE(waitUntil([&] { return free->priceController()->hasFocus.peek(); }));
    EXPECT_EQ(free->rateController()->text.peek(), QStringLiteral("0.00"));
    // Each \b arrives as a Backspace key, and four of them clear "0.00" before 3.5 is typed.
    typeKeys(QStringLiteral("\b\b\b\b3.5"));
    EXPECT_EQ(free->priceController()->text.peek(), QStringLiteral("3.5"));
    EXPECT_EQ(free->rateController()->text.peek(), QStringLiteral("0.00"));
    tap(free->findChild<QWidget*>(QStringLiteral("rateField")));
    ASSERT_TRUE(waitUntil([&] { return free->rateController()->hasFocus.peek(); }));
    typeKeys(QStringLiteral("50"));
    EXPECT_EQ(free->priceController()->text.peek(), QStringLiteral("3.5"));
    // Enter is pressed in the rate field, yet the price is what gets confirmed.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(confirmed.back(), 3.5);

    // An empty price is refused.
    free->priceController()->text.set(QString());
    // confirm is called directly after the text was set on the controller, so this check needs
    // neither focus nor keys.
    free->confirm();
    EXPECT_EQ(toast(), QStringLiteral("价格不能为空"));
}
