// The cashier dialogs of a scan: weight and quantity, refund weight, goods
// without code, combined goods and new goods, on a window root with a scripted
// back end; each confirmed, refused and closed as a cashier would.

#include "common/backend_fixture.h"

#include <QApplication>
#include <QLineEdit>

#include "framework/ui/overlay_slot.h"
#include "routes/cashier/common/dialog/add_new_goods_dialog.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/dialog/goods_with_no_code_dialog.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/number_plate_dialog.h"
#include "routes/cashier/common/dialog/refund_weight_dialog.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "common/native_state_controller.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/common_text.h"
#include "widgets/raw_keyboard_text_field_controller.h"
#include "support/amount_literal.h"
#include "support/text_fit.h"
#include "support/window_keys.h"

using nlohmann::ordered_json;

// Shared steps for driving a dialog as a cashier does. Tests show a dialog through awaitRoute and
// watch the answer it returns: done turns true when the dialog closes, and value holds the result,
// which is invalid when the dialog was closed or cancelled. Input goes through the helpers or Qt's
// key events, followed by pump where the widgets have to catch up before being read.
class ScanDialogs : public KitBackendTest
{
protected:
    // Searches the dialog's descendants by object name and type. A missing name and a widget of
    // another type both give nullptr, so a caller that uses the result directly relies on the name
    // and the type being right.
    template <class W = QWidget>
    W* named(QWidget* dialog, const QString& name) const
    {
        return dialog->findChild<W*>(name);
    }
    // The assertion leaves this helper only: the calling test records the failure and carries on
    // with its next line.
    void tapNamed(QWidget* dialog, const QString& name)
    {
        QWidget* target = named(dialog, name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        tap(target);
        pump();
    }
    // Keys of the on-screen keypad, one character each ("D" for delete, "K" for confirm).
    void keys(QWidget* dialog, const QString& keyboardName, const QString& sequence)
    {
        // The keyboard is looked up by name because the dialogs name theirs differently, such as
        // weightKeyBoard and noCodeKeyBoard.
        auto* keyboard = named<NumberKeyBoardWidget>(dialog, keyboardName);
        ASSERT_NE(keyboard, nullptr);
        for (const QChar c : sequence) {
            // "3K" thus taps the key 3 and then OK. Any other character is looked up as its own
            // key, so the decimal point needs no special case.
            const QString key = c == QLatin1Char('D')   ? QStringLiteral("DEL")
                                : c == QLatin1Char('K') ? QStringLiteral("OK")
                                                        : QString(c);
            QWidget* button = keyboard->keyButton(key);
            ASSERT_NE(button, nullptr) << key.toStdString();
            tap(button);
        }
        pump();
    }
    // Reads what the overlay shows now, which may be left from an earlier step. Where that could
    // mislead, dismiss the overlay first.
    QString toast() const { return frame->overlay()->toastText(); }
    // Takes the first number entry in the dialog, so it suits dialogs with a single one. Without
    // any, it gives nullptr, which fieldText and setField do not check.
    static NumberEntry* entryOf(QWidget* dialog) { return dialog->findChild<NumberEntry*>(); }
    static QString fieldText(QWidget* dialog) { return entryOf(dialog)->text(); }
    // Writes the text straight into the controller, past the keypad and the keyboard. Use it to
    // set a starting state; limits on typed digits have to be tested with real keys.
    static void setField(QWidget* dialog, const QString& text)
    {
        entryOf(dialog)->_textFieldController->text.set(text);
    }

    // A goods sold by weight. Its cost equals its price, so a unit price of 2.5 gives the same
    // totals in the weight mode and in the stock-in mode. Tests change type to 1 for goods counted
    // by the piece.
    static GoodsBean weighed(const Amount& sellPrice)
    {
        GoodsBean goods;
        goods.id = 200025;
        goods.name = "富士苹果";
        goods.barcode = "2200001000000";
        goods.type = 2;
        goods.sellPrice = sellPrice;
        goods.commodityCost = sellPrice.toReal();
        return goods;
    }
};

TEST_F(ScanDialogs, TheWeightDialogTakesAWeightOtherThanZeroAndShowsItsTotal)
{
    // The second argument selects the mode: false asks for a weight, true is the stock-in mode
    // used further down.
    auto* dialog = new StockGoodsWeightDialog(weighed(2.5_amt), false);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("weightKeyBoard"), QStringLiteral("weight_dialog")).isNull());

    // Empty, then worth 0 in three spellings: refused, the dialog stays.
    for (const QString& refused : {QString(), QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.000")}) {
        setField(dialog, refused);
        keys(dialog, QStringLiteral("weightKeyBoard"), QStringLiteral("K"));
        EXPECT_EQ(toast(), trKey(QStringLiteral("str_qsrspzl")));
        EXPECT_FALSE(answer->done) << refused.toStdString();
    }

    // The keypad: a sixth integer digit is refused, "." still taken, decimals cut to three.
    setField(dialog, QString());
    // Traced: 12345 goes in, 6 is refused as the sixth integer digit, the point and 678 go in, and
    // 9 is refused as the fourth decimal.
    keys(dialog, QStringLiteral("weightKeyBoard"), QStringLiteral("123456.6789"));
    EXPECT_EQ(fieldText(dialog), QStringLiteral("12345.678"));

    setField(dialog, QStringLiteral("3"));
    pump();
    // 3 kg at 2.5 make 7.5. The total is written with two decimals, while the unit price keeps its
    // shortest form.
    EXPECT_EQ(named<CommonTextLabel>(dialog, QStringLiteral("totalPrice"))->text(), QStringLiteral("¥7.50"));
    EXPECT_EQ(named<CommonTextLabel>(dialog, QStringLiteral("unitPrice"))->text(), QStringLiteral("¥2.5/kg"));

    setField(dialog, QStringLiteral("0.5"));
    keys(dialog, QStringLiteral("weightKeyBoard"), QStringLiteral("K"));
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toDouble(), 0.5);
}

TEST_F(ScanDialogs, TheWeightDialogFollowsTheScaleAndCountsInQuantityMode)
{
    // The scale's controller is registered before the dialog is built, so it is there for the
    // dialog to follow from the start.
    auto* scale = Di::put(new NativeStateController());
    auto* dialog = new StockGoodsWeightDialog(weighed(12.8_amt), false);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    EXPECT_EQ(fieldText(dialog), QString());  // the scale at 0
    // A new reading replaces the field's text without any key pressed, and OK then confirms the
    // reading as it stands.
    scale->weight.set(0.386);
    pump();
    EXPECT_EQ(fieldText(dialog), QStringLiteral("0.386"));
    keys(dialog, QStringLiteral("weightKeyBoard"), QStringLiteral("K"));
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toDouble(), 0.386);

    // Stock-in, a piece goods: quantity, the cost as unit price, "小计：".
    GoodsBean piece = weighed(2.5_amt);
    piece.type = 1;
    auto* counted = new StockGoodsWeightDialog(piece, true);
    auto quantity = awaitRoute(GetDialog::show(counted));
    pump();
    // The field is still empty, so OK is refused, with the message for a quantity rather than the
    // one for a weight.
    keys(counted, QStringLiteral("weightKeyBoard"), QStringLiteral("K"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_srspsltwo")));
    keys(counted, QStringLiteral("weightKeyBoard"), QStringLiteral("3"));
    EXPECT_EQ(named<CommonTextLabel>(counted, QStringLiteral("totalPrice"))->text(), QStringLiteral("¥7.50"));
    bool subtotal = false;
    // The label is searched for among all of the dialog's labels; one match is enough.
    for (auto* label : counted->findChildren<CommonTextLabel*>()) subtotal |= label->text() == QStringLiteral("小计：");
    EXPECT_TRUE(subtotal);
    tapNamed(counted, QStringLiteral("closeButton"));
    ASSERT_TRUE(quantity->done);
    // A closed dialog answers with an invalid value, not with 0, so the caller can tell giving up
    // from an entered number.
    EXPECT_FALSE(quantity->value.isValid());
}

// Every dialog that asks a weight, a quantity or an amount, its field holding
// "12": a code scanned into it (a key every 5 ms by the window system's
// stamps) leaves "12" there and confirms nothing, and is named; the same
// field typed by hand takes the keys and its Enter confirms.
TEST_F(ScanDialogs, EveryNumberDialogNamesAScannedCodeAndTakesTyping)
{
    GoodsBean piece = weighed(2.5_amt);
    piece.type = 1;
    // The dialog is built by a function, so each one comes into being in its own round, after the
    // one before has been answered. In every row typed is the 12 already in the field followed by
    // the 3 typed by hand.
    struct Case
    {
        const char* what;
        std::function<QWidget*()> open;
        QString code;
        double typed;
    };
    const std::vector<Case> cases = {
        {"a weighed goods' weight", [] { return new StockGoodsWeightDialog(weighed(12.8_amt), false); },
         QStringLiteral("6920459905180"), 123},
        {"a stock-in's quantity", [piece] { return new StockGoodsWeightDialog(piece, true); },
         QStringLiteral("6925303721367"), 123},
        {"a weight returned", [] { return new RefundWeightDialog(2, QStringLiteral("富士苹果")); },
         QStringLiteral("20006"), 123},
        {"a goods without code's amount", [] { return new GoodsWithNoCodeDialog(); }, QStringLiteral("69300017"), 123},
        {"a number plate", [] { return new NumberPlateDialog(); }, QStringLiteral("2200001012507"), 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the message of the round before, so the toast read below belongs to this dialog.
        frame->overlay()->dismiss();
        QWidget* dialog = c.open();
        auto answer = awaitRoute(GetDialog::show(dialog));
        pump();
        setField(dialog, QStringLiteral("12"));
        entryOf(dialog)->_textFieldController->focusNode->requestFocus();
        pump();
        // Without focus the keys would go elsewhere and the field would keep its "12" for the
        // wrong reason, so the round must not go on.
        ASSERT_TRUE(entryOf(dialog)->_textFieldController->hasFocus.peek());

        // The line feed stands for the Enter that ends a scan. If these keys were taken as typing,
        // the digits would follow the 12 and the Enter would confirm the dialog.
        WindowKeys::typeInOneGo(frame.get(), c.code + QLatin1Char('\n'), WindowKeys::kScannerMsPerKey);
        pump();
        EXPECT_FALSE(answer->done);
        EXPECT_EQ(fieldText(dialog), QStringLiteral("12"));
        EXPECT_EQ(toast(), trArgs(QStringLiteral("str_dhksmwjr"), {c.code}));

        // The same dialog is still open, so this also shows that a scan does not leave the field
        // deaf to typing: 3 makes 123 and the Enter confirms it.
        WindowKeys::typeKeyByKey(frame.get(), QStringLiteral("3\n"), WindowKeys::kHandMsPerKey);
        ASSERT_TRUE(answer->done);
        EXPECT_EQ(answer->value.toDouble(), c.typed);
    }
}

TEST_F(ScanDialogs, TheRefundDialogWithoutAGoodsTypeAsksForAQuantity)
{
    // With no goods type given, the dialog treats the return as a count, so an empty OK brings the
    // quantity message.
    auto* dialog = new RefundWeightDialog(std::nullopt, QStringLiteral("伊利纯牛奶 250ml"));
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    keys(dialog, QStringLiteral("refundWeightKeyBoard"), QStringLiteral("K"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_srspsltwo")));
    keys(dialog, QStringLiteral("refundWeightKeyBoard"), QStringLiteral("3K"));
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toDouble(), 3.0);
}

TEST_F(ScanDialogs, TheNoCodeDialogTakesAnyAmountButNone)
{
    auto* dialog = new GoodsWithNoCodeDialog();
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("noCodeKeyBoard"), QStringLiteral("no_code_dialog")).isNull());
    keys(dialog, QStringLiteral("noCodeKeyBoard"), QStringLiteral("K"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_jebnwk")));
    EXPECT_FALSE(answer->done);
    // A sixth integer digit waits for "."; a third decimal is refused.
    keys(dialog, QStringLiteral("noCodeKeyBoard"), QStringLiteral("123456.789"));
    // Traced: 12345 goes in, 6 is refused, the point and 78 go in, and 9 is refused as the third
    // decimal.
    EXPECT_EQ(fieldText(dialog), QStringLiteral("12345.78"));
    // From the physical keyboard too.
    setField(dialog, QString());
    entryOf(dialog)->_textFieldController->focusNode->requestFocus();
    pump();
    // The keys are sent to whichever widget holds the focus, which is why focus is requested and
    // pumped first. The limit is the keypad's: the 7 is refused and 12.56 stays.
    for (const QChar c : QStringLiteral("12.567")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    EXPECT_EQ(fieldText(dialog), QStringLiteral("12.56"));
    setField(dialog, QStringLiteral("12.5"));
    keys(dialog, QStringLiteral("noCodeKeyBoard"), QStringLiteral("K"));
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value.toDouble(), 12.5);

    // Zero is a valid amount here, unlike in the weight dialog: an empty field is refused, but a
    // typed 0 confirms.
    auto* zero = new GoodsWithNoCodeDialog();
    auto zeroAnswer = awaitRoute(GetDialog::show(zero));
    pump();
    keys(zero, QStringLiteral("noCodeKeyBoard"), QStringLiteral("0K"));
    ASSERT_TRUE(zeroAnswer->done);
    EXPECT_EQ(zeroAnswer->value.toDouble(), 0.0);
}

TEST_F(ScanDialogs, TheCombinedGoodsDialogShowsThePartsAndConfirmsEvenWithoutThem)
{
    // Scripted before the dialog is made, so the answer is ready when the dialog asks for its
    // parts. The rows cover a number sent as 2.0 and a spec that is null.
    server.on("GET", "api/commodity-server/combination/getCombinationDetail",
              ScriptedAnswer::ok(ordered_json::parse(
                  R"([{"id":1,"commodityId":5,"name":"牛奶","number":2.0,"type":1,"resUrl":null,"spec":"250ml"},
                      {"id":2,"commodityId":6,"name":"雪饼","number":1,"type":1,"resUrl":null,"spec":null}])")));
    auto* dialog = new CombinedGoodsDialog(200031);
    auto answer = awaitRoute(GetDialog::show(dialog));
    // The parts arrive with the back end's answer, so the test waits for both rows before reading
    // their labels.
    ASSERT_TRUE(waitUntil([&] { return dialog->findChildren<QWidget*>(QStringLiteral("combinedPart")).size() == 2; }));
    EXPECT_EQ(server.lastRequest().queryValue("id"), "200031");
    QStringList numbers;
    QStringList specs;
    for (auto* label : dialog->findChildren<CommonTextLabel*>(QStringLiteral("partNumber"))) numbers << label->text();
    for (auto* label : dialog->findChildren<CommonTextLabel*>(QStringLiteral("partSpec"))) specs << label->text();
    // The number 2.0 is shown as x2, without decimals. A null spec still has its label, with empty
    // text.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("x2"), QStringLiteral("x1")}));
    EXPECT_EQ(specs, (QStringList{QStringLiteral("250ml"), QString()}));
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("confirmButton"), QStringLiteral("combined_goods")).isNull());
    tapNamed(dialog, QStringLiteral("closeButton"));
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());

    // Scripting the same path again replaces the earlier answer, so the second dialog meets a
    // failure.
    server.on("GET", "api/commodity-server/combination/getCombinationDetail",
              ScriptedAnswer::failure(500, "组合商品不存在"));
    auto* failed = new CombinedGoodsDialog(7);
    auto confirmed = awaitRoute(GetDialog::show(failed));
    // The back end's own message is shown to the cashier. The failure does not close the dialog or
    // block it: with no parts listed, OK still answers true.
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("组合商品不存在"); }));
    EXPECT_TRUE(failed->findChildren<QWidget*>(QStringLiteral("combinedPart")).isEmpty());
    tapNamed(failed, QStringLiteral("confirmButton"));
    ASSERT_TRUE(confirmed->done);
    EXPECT_TRUE(confirmed->value.toBool());
}

TEST_F(ScanDialogs, TheNewGoodsDialogChecksItsFormAndKeepsItWhenTheSaveFails)
{
    GoodsBaseBean offered;
    offered.id = 300108;
    offered.name = "蜂蜜柚子茶";
    offered.barcode = "6900000001308";
    offered.sellPrice = 3;
    offered.spec = "1L";
    // The name is not editable and no barcode is passed, so the barcode field has to be filled
    // from the offered goods.
    auto* dialog = new AddNewGoodsDialog(false, std::nullopt, offered);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    // The cast is unchecked and holds as long as this dialog creates that state class. It gives
    // access to the category, which the test sets directly instead of going through the category
    // choice.
    auto* state = static_cast<_AddNewGoodsDialogState*>(dialog->state());
    EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("barcodeField"))->text(), QStringLiteral("6900000001308"));
    EXPECT_TRUE(named<QLineEdit>(dialog, QStringLiteral("nameField"))->isReadOnly());
    EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("sellPriceField"))->text(), QStringLiteral("3.00"));
    // A price the offered goods lacks leaves its field empty rather than showing 0.00, so it can
    // still be recognised as missing.
    EXPECT_EQ(named<QLineEdit>(dialog, QStringLiteral("buyPriceField"))->text(), QString());
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("confirmButton"), QStringLiteral("add_new_goods")).isNull());

    // The form reports one gap at a time: the category first, then, once that is set, the purchase
    // price. The selling price came with the goods and raises no message.
    tapNamed(dialog, QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzspfl")));
    state->categoryId = 12;  // as the category choice sets it
    tapNamed(dialog, QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qtxspjj")));

    // Typed edits beyond the limits are refused.
    auto* buyPrice = named<QLineEdit>(dialog, QStringLiteral("buyPriceField"));
    buyPrice->setFocus();
    QTest::keyClicks(buyPrice, QStringLiteral("12345678"));
    // Seven integer digits are the limit, so the 8 is dropped.
    EXPECT_EQ(buyPrice->text(), QStringLiteral("1234567"));
    buyPrice->clear();
    QTest::keyClicks(buyPrice, QStringLiteral(".456"));
    // A leading point gets a zero before it, and the third decimal is refused: .456 becomes 0.45.
    // This is also the purchase price saved below.
    EXPECT_EQ(buyPrice->text(), QStringLiteral("0.45"));
    auto* stock = named<QLineEdit>(dialog, QStringLiteral("stockField"));
    QTest::keyClicks(stock, QStringLiteral("1.5"));
    // Stock is counted in whole units: the point is refused, so the digits around it join to 15.
    EXPECT_EQ(stock->text(), QStringLiteral("15"));
    stock->clear();

    // The form is complete by now, so this tap really saves. The refusal must leave the dialog
    // open with its entries, to let the cashier correct and try again.
    server.on("POST", "api/commodity-server/sPcommodity/save", ScriptedAnswer::failure(1310, "条码已存在"));
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("条码已存在"); }));
    EXPECT_FALSE(answer->done);
    EXPECT_EQ(buyPrice->text(), QStringLiteral("0.45"));

    server.on("POST", "api/commodity-server/sPcommodity/save", ScriptedAnswer::ok(nullptr));
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    // The dialog answers with the category the goods was saved under, not with the goods' id.
    EXPECT_EQ(answer->value.toLongLong(), 12);
    const ordered_json body = server.lastRequest().jsonBody();
    // The id and the spec come from the offered goods, though the form was not asked for them
    // here. The online price follows the selling price, the chosen category is sent as the parent
    // with no child, and the stock field cleared above is sent as 0.
    EXPECT_EQ(body["id"], 300108);
    EXPECT_EQ(body["shopId"], kShopId);
    EXPECT_EQ(body["barcode"], "6900000001308");
    EXPECT_EQ(body["name"], "蜂蜜柚子茶");
    EXPECT_EQ(body["sellPrice"], 3.0);
    EXPECT_EQ(body["onlinePrice"], 3.0);
    EXPECT_EQ(body["buyPrice"], 0.45);
    EXPECT_EQ(body["parentId"], 12);
    EXPECT_TRUE(body["childId"].is_null());
    EXPECT_EQ(body["inventoryNum"], 0.0);
    EXPECT_EQ(body["spec"], "1L");
    EXPECT_EQ(body["type"], 1);
}

TEST_F(ScanDialogs, TheNewGoodsDialogWithABarcodeAloneAsksForTheName)
{
    auto* dialog = new AddNewGoodsDialog(true, std::string("6900000009999"), std::nullopt);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    auto* name = named<QLineEdit>(dialog, QStringLiteral("nameField"));
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_EQ(name->text(), QString());
    tapNamed(dialog, QStringLiteral("confirmButton"));
    // With no goods offered, the missing name is reported before the missing category; filling in
    // the name brings up the category message next.
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qsuspm")));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Nuts"));
    tapNamed(dialog, QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzspfl")));
    tapNamed(dialog, QStringLiteral("cancelButton"));
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
    // Neither a refused form nor a cancel may reach the back end, so not a single request is
    // recorded.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ScanDialogs, TheNewGoodsDialogsCategoryHintStandsInLineWithTheOtherHints)
{
    auto* dialog = new AddNewGoodsDialog(true, std::string("6900000009999"), std::nullopt);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    // Where a widget draws its text (a field's hint), from the window's left.
    const auto textLeft = [&](const QWidget* widget) {
        const DrawnText drawn = drawnTextOf(widget);
        return drawn.box ? widget->mapTo(widget->window(), drawn.box->topLeft()).x() : -1.0;
    };
    auto* category = named<CommonTextLabel>(dialog, QStringLiteral("categoryName"));
    ASSERT_NE(category, nullptr);
    // The label still shows its hint, the same text that the form gives as its message when no
    // category is chosen.
    ASSERT_EQ(category->text(), trKey(QStringLiteral("str_qxzspfl")));
    for (const char* field : {"nameField", "sellPriceField", "buyPriceField", "stockField"}) {
        auto* edit = named<QLineEdit>(dialog, QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        // A field draws its hint only while it is empty; with content, the comparison would
        // measure the content instead.
        ASSERT_TRUE(edit->text().isEmpty()) << field;
        // One pixel of difference is allowed, for rounding in the text layout.
        EXPECT_NEAR(textLeft(category), textLeft(edit), 1.0) << field;
    }
    // Closes the dialog so its route finishes inside this test.
    tapNamed(dialog, QStringLiteral("cancelButton"));
    ASSERT_TRUE(answer->done);
}
