// The settlement screen driven as a cashier does, against the sample back end
// and the fake printer: a cash sale from the cart to the success dialog and
// back, one order per settlement, failures that keep the cart, stored value,
// sign bill, returns, the pay-mode menu and the member column.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "framework/translations.h"
#include "support/window_keys.h"
#include "widgets/number_key_board_widget.h"
#include "routes/cashier/settlement/dialog/pay_success_dialogs.h"
#include "routes/cashier/settlement/widget/settle_amount_text_field.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "widgets/common_text.h"
#include "enums/enum_util.h"
#include "enums/settle_enum.h"
#include "framework/ui/transitions.h"
#include "support/chinese_system_font.h"
#include "support/text_fit.h"
#include "widgets/tab_bar_item.h"

#include <QByteArray>
#include <QScrollBar>

#include <memory>
#include <optional>
#include <QFontMetricsF>

SampleBackendProcess* SettlementScreenTest::backend = nullptr;

void SettlementScreenTest::confirm()
{
    auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("OK")));
}

void SettlementScreenTest::padKeys(const QString& keys)
{
    for (const QChar key : keys) {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        ASSERT_NE(keyboard, nullptr);
        QWidget* button = keyboard->keyButton(key == QLatin1Char('D') ? QStringLiteral("DEL") : QString(key));
        ASSERT_NE(button, nullptr);
        tap(button);
    }
}

namespace {

const std::string kCashPaid = "api/order-server/offline/cashPaid";

}  // namespace

TEST_F(SettlementScreenTest, CashSaleRunsFromTheCartToTheNextScan)
{
    openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("15"));
    tap(shownChild(frame, QStringLiteral("settleField_str_shoukuan")));
    padKeys(QStringLiteral("DDDD20"));
    EXPECT_EQ(settlement->changeAmount->toShortestText(), QStringLiteral("5"));
    confirm();

    // The success dialog, with the figures of the settlement.
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(shownText(QStringLiteral("successCollected")), QStringLiteral("¥20.00"));
    EXPECT_EQ(shownText(QStringLiteral("successChange")), QStringLiteral("¥5.00"));
    const auto rows = successRows();
    EXPECT_EQ(rows.at(QStringLiteral("str_yinshoujine")), QStringLiteral("¥15.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_youhuijine")), QStringLiteral("¥0.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_shishoujine")), QStringLiteral("¥15.00"));
    // The cart is already empty and the order list told, while the dialog shows.
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);

    // One order, as the station built it.
    expectOneCashOrder(15.0, 20.0, 5.0);
    const nlohmann::json body = recorded()[0]["body"];
    EXPECT_EQ(body["shopId"], 101);
    EXPECT_EQ(body["hqId"], 100);
    EXPECT_EQ(body["userId"], 1001);
    EXPECT_EQ(body["orderType"], 1);
    EXPECT_EQ(body["createTime"], "2026-03-05 14:07:09");
    EXPECT_EQ(body["orderSource"], 3);
    ASSERT_EQ(body["details"].size(), 2u);
    EXPECT_EQ(body["details"][0]["name"], "可乐");
    EXPECT_EQ(body["details"][0]["count"], 2.0);
    EXPECT_EQ(body["details"][0]["sumPrice"], 7.0);

    // The sale ticket reached the till printer after the drawer pulse.
    expectDrawerAndTicket({"XS100001", "15.00", "20.00"});

    // The dialog closes itself after its three seconds, the screen follows,
    // and the selling page is in front again with an empty cart for the next scan.
    countDownTheSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen() && !shownChild(frame, QStringLiteral("successCloseButton")); }));
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_NE(shownChild(frame, QStringLiteral("sellingPage")), nullptr);
    EXPECT_EQ(Di::find<SettlementController>(), nullptr);
    EXPECT_TRUE(cart->isEmpty());
}

// The screen shows what the settlement refuses: a mode that cannot pay a sale
// of nothing to pay is toasted and the mode stays.
TEST_F(SettlementScreenTest, ARefusedModeIsToastedByTheScreenAndTheModeStays)
{
    openSale({line(1, "赠品", "0", "1")});
    ASSERT_EQ(settlement->paymentModeValue(), PaymentMode::cash);
    tapNamed(QStringLiteral("settleMode_signBill"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_ddjewlqsyxjzf")));
    EXPECT_EQ(settlement->paymentModeValue(), PaymentMode::cash);
}

TEST_F(SettlementScreenTest, ADoubleConfirmDuringASlowAnswerSendsOneOrder)
{
    useScriptedServer();
    HeldAnswer held(scripted, "POST", kCashPaid, ScriptedAnswer::ok(paidOrder("XS9", 12.0)));
    openSale({line(1, "可乐", "12", "1")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return scriptedCount(kCashPaid) == 1 && loadingShown(); }));
    // The second tap on the key while the order's answer is held.
    tapAtOnce(okKey());
    flushEvents();
    EXPECT_FALSE(holdsWithin([&] { return scriptedCount(kCashPaid) > 1; }, std::chrono::milliseconds(300)));
    held.release();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown() && transitionsDone(); }));
    confirm();  // behind the dialog: nothing happens
    EXPECT_TRUE(successDialogShown());
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    tapNamed(QStringLiteral("successCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    EXPECT_TRUE(cart->isEmpty());
}

// The cashier's second tap on the key comes just after the answer, as the
// success dialog zooms in: the dialog stays, with the change to hand back,
// until its count-down or its button closes it.
TEST_F(SettlementScreenTest, ASecondConfirmAsTheSuccessDialogOpensLeavesItOpen)
{
    CountDownTimerService::setTickMs(10000);
    useScriptedServer();
    HeldAnswer held(scripted, "POST", kCashPaid, ScriptedAnswer::ok(paidOrder("XS9", 12.0)));
    openSale({line(1, "可乐", "12", "1")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return scriptedCount(kCashPaid) == 1 && loadingShown(); }));
    QWidget* key = okKey();
    held.release();
    ASSERT_TRUE(waitUntil([&] {
        Route* top = frame->navigator()->topRoute();
        return top && qobject_cast<BasePaySuccessDialog*>(top->page());
    }));
    tap(key);
    ASSERT_TRUE(waitUntil([&] { return successDialogShown() && transitionsDone(); }));
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    closeSuccessDialog();
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    EXPECT_TRUE(cart->isEmpty());
}

// The success dialog's button and the screen's confirm key, tapped together
// as a busy window hands them on: the dialog's answer closes the screen, and
// the confirm meets the selling page behind it, never the screen of the sale
// just paid.
TEST_F(SettlementScreenTest, AConfirmTappedBehindTheSuccessDialogsAnswerSendsNothingMore)
{
    CountDownTimerService::setTickMs(10000);
    openSale({line(1, "可乐", "12", "1")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown() && transitionsDone(); }));
    ASSERT_EQ(recorded().size(), 1u);
    tapsInOneTurn({shownChild(frame, QStringLiteral("successCloseButton")), okKey()});
    flushEvents();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen() && HttpManager::instance().inFlight() == 0; }));
    EXPECT_EQ(recorded().size(), 1u);
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_TRUE(cart->isEmpty());
}

TEST_F(SettlementScreenTest, AnOrderThatTimesOutKeepsTheCartAndIsNotSentAgain)
{
    useScriptedServer();
    // Held until the station has given up waiting, however slowly a loaded machine gets there.
    auto late = std::make_unique<HeldAnswer>(scripted, "POST", "api/order-server/offline/cashPaid",
                                             ScriptedAnswer::ok(paidOrder("XS9", 12.0)));
    openSale({line(1, "可乐", "12", "1")});
    // A short limit for the order alone: the answers that come have the usual ones.
    HttpManager::instance().setDefaultLimits(std::chrono::seconds(2), std::chrono::milliseconds(300));
    confirm();
    TransportFailure timeout;
    timeout.kind = TransportFailureKind::receiveTimeout;
    const QString timedOut = HttpError::fromTransportError(timeout).message.value_or(QString());
    ASSERT_TRUE(waitUntil([&] { return toast() == timedOut; })) << toast().toStdString();
    HttpManager::instance().setDefaultLimits(HttpRequestLimits{});
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_FALSE(settlement->settleFinished.peek());
    // Nothing goes out again by itself; the cashier decides.
    EXPECT_FALSE(holdsWithin([&] { return scriptedCount(kCashPaid) > 1; }, std::chrono::milliseconds(800)));
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    late.reset();

    // The next try finds no order of the first one, and the back end refuses
    // it with its own words; the cart stays.
    scripted.on("GET", "api/order-server/offline/list",
                ScriptedAnswer::ok({{"list", nlohmann::ordered_json::array()}}));
    scripted.on("POST", "api/order-server/offline/cashPaid", ScriptedAnswer::failure(4003, "实收金额不足"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("实收金额不足"); }));
    EXPECT_EQ(scriptedCount(kCashPaid), 2u);
    EXPECT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_TRUE(screenOpen());
}

// The next customer's goods scanned while the cash box has the focus: the
// amount is not the code's digits, no order is sent, the code is named; the
// amount typed by hand is taken.
TEST_F(SettlementScreenTest, AGoodsScannedIntoTheCashBoxIsNamedNeverTheAmount)
{
    openSale({line(1, "大米", "85", "1")});
    frame->setFocusPolicy(Qt::StrongFocus);
    QWidget* cash = shownChild(frame, QStringLiteral("settleField_str_shoukuan"));
    tap(cash);
    ASSERT_TRUE(waitUntil([&] { return cash->hasFocus(); }));
    padKeys(QStringLiteral("DDDD100"));
    ASSERT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("100"));

    WindowKeys::typeInOneGo(frame, QStringLiteral("6920459905180\n"), WindowKeys::kScannerMsPerKey);
    flushEvents();
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("100"));
    EXPECT_EQ(settlement->changeAmount->toShortestText(), QStringLiteral("15"));
    EXPECT_EQ(toast(), trArgs(QStringLiteral("str_dhksmwjr"), {QStringLiteral("6920459905180")}));
    EXPECT_TRUE(recorded().empty());
    EXPECT_TRUE(screenOpen());

    WindowKeys::typeKeyByKey(frame, QStringLiteral("\b\b\b90"), WindowKeys::kHandMsPerKey);
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("90"));
}

// The keypad, the quick keys and the wipe-off keys tapped as on a touch
// screen: each types into the box that has the focus, which keeps it.
TEST_F(SettlementScreenTest, TheKeysTypeIntoTheFocusedBoxWhichKeepsTheFocus)
{
    openSale({line(1, "大米", "85", "1")});
    // The till's window sits in the engine's view, which takes a click's
    // focus where no widget under the click does.
    frame->setFocusPolicy(Qt::StrongFocus);
    const auto box = [&](const char* title) {
        return shownChild(frame, QStringLiteral("settleField_") + QLatin1String(title));
    };
    const auto focused = [&](const char* title) {
        QWidget* field = box(title);
        return field && field->hasFocus();
    };

    tap(box("str_shoukuan"));
    ASSERT_TRUE(waitUntil([&] { return focused("str_shoukuan"); }));
    padKeys(QStringLiteral("DD"));
    EXPECT_TRUE(focused("str_shoukuan"));
    padKeys(QStringLiteral("100"));
    EXPECT_TRUE(focused("str_shoukuan"));
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("100"));
    EXPECT_EQ(settlement->changeAmount->toShortestText(), QStringLiteral("15"));

    tapNamed(QStringLiteral("settleCashKey50"));
    EXPECT_TRUE(focused("str_shoukuan"));
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("50"));
    padKeys(QStringLiteral("D"));
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("5"));
    tapNamed(QStringLiteral("settleCashKey100"));
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("100"));

    // A wipe-off key leaves the cash box with the focus.
    tapNamed(QStringLiteral("settleMoLingKey3"));
    EXPECT_EQ(settlement->wipeZeroAmount->toShortestText(), QStringLiteral("5"));
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("80"));
    EXPECT_TRUE(focused("str_shoukuan"));
    padKeys(QStringLiteral("D"));
    EXPECT_EQ(settlement->collectionAmount->toShortestText(), QStringLiteral("10"));

    // The reduction box.
    tap(box("str_jianmian"));
    ASSERT_TRUE(waitUntil([&] { return focused("str_jianmian"); }));
    padKeys(QStringLiteral("5.5"));
    EXPECT_TRUE(focused("str_jianmian"));
    EXPECT_EQ(settlement->reduceAmount->toShortestText(), QStringLiteral("5.5"));
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("79.5"));

    // The discount box, with its percentage keys.
    tap(box("str_zhekoum"));
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("settleDiscountKey80")) != nullptr; }));
    tapNamed(QStringLiteral("settleDiscountKey80"));
    EXPECT_TRUE(focused("str_zhekoum"));
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("68"));
    padKeys(QStringLiteral("D5"));
    EXPECT_TRUE(focused("str_zhekoum"));
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("72.25"));
    EXPECT_NE(shownChild(frame, QStringLiteral("settleDiscountKey80")), nullptr) << "the percentage keys stay";
}

// The amount boxes with five-digit amounts, in both languages: every box
// shows its whole value beside its label, and a picture for a look by eye.
class SettlementAmountShots : public SettlementScreenTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // Chinese as a Chinese system shows it, in its font.
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
        SettlementScreenTest::SetUp();
    }
    void TearDown() override
    {
        SettlementScreenTest::TearDown();
        m_font.reset();
    }

private:
    std::optional<ChineseSystemFont> m_font;
};

TEST_P(SettlementAmountShots, FiveDigitAmountsShowWhole)
{
    const bool english = QString::fromLatin1(GetParam()) == QLatin1String("en");
    if (english) locale = LocaleCode(QStringLiteral("en"), QStringLiteral("US"));
    openSale({line(1, "大米", "12345.67", "1")});
    const auto box = [&](const char* title) {
        return static_cast<SettleAmountTextField*>(
            shownChild(frame, QStringLiteral("settleField_") + QLatin1String(title)));
    };
    const auto expectWhole = [&](const char* title, const QString& value) {
        SCOPED_TRACE(title);
        SettleAmountTextField* field = box(title);
        ASSERT_NE(field, nullptr);
        const SettleAmountTextField::Layout parts = field->layout();
        EXPECT_EQ(parts.value, value);
        EXPECT_EQ(parts.title, trKey(QLatin1String(title))) << "the label is cut";
        const double width = QFontMetricsF(parts.valueFont).horizontalAdvance(parts.value);
        EXPECT_LE(width, parts.valueRect.width() + 0.5) << "the amount is cut";
        EXPECT_GE(parts.valueRect.left(), parts.titleRect.right()) << "the label runs into the amount";
        EXPECT_TRUE(QRectF(field->rect()).contains(parts.valueRect)) << "the amount leaves its box";
        EXPECT_GE(parts.valueFont.pixelSize(), 12);
    };
    expectWhole("str_shoukuan", QStringLiteral("12345.67"));
    expectWhole("str_zhekoum", QStringLiteral("100"));

    tap(box("str_zhekoum"));
    padKeys(QStringLiteral("DDD85"));
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("10493.8195"));
    expectWhole("str_zhekoum", QStringLiteral("85"));
    // The change beside the cash box, 1851.85, fits its box too.
    EXPECT_TRUE(waitUntil([&] {
        auto* change = qobject_cast<QLabel*>(shownChild(frame, QStringLiteral("settleAmountBoxValue")));
        return change && change->text() == QStringLiteral("1851.85") &&
               QFontMetricsF(change->font()).horizontalAdvance(change->text()) <= change->contentsRect().width();
    }));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("settleKeyBoard"),
                              QStringLiteral("settle_amounts_discount_%1").arg(QLatin1String(GetParam())))
                     .isNull());

    tap(box("str_jianmian"));
    padKeys(QStringLiteral("12345"));
    expectWhole("str_jianmian", QStringLiteral("12345"));
    tap(box("str_shoukuan"));
    padKeys(QStringLiteral("DDDDDDDD99999.99"));
    expectWhole("str_shoukuan", QStringLiteral("99999.99"));
    expectWhole("str_zhekoum", QStringLiteral("100"));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("settleKeyBoard"),
                              QStringLiteral("settle_amounts_reduce_%1").arg(QLatin1String(GetParam())))
                     .isNull());
}

INSTANTIATE_TEST_SUITE_P(Languages, SettlementAmountShots, ::testing::Values("zh", "en"));

// The mode menu at the default window, in Chinese, English and English in
// the font a Chinese system gives the program: each mode whole (its picture
// and its label inside its entry, the entry inside the menu's column) above
// the two switches, with the five modes of today at their designed height,
// and with a sixth and an eighth entry (a mode added by the guide) a little
// lower, then scrolled, never running into the switches.
class SettlementModeMenu : public SettlementScreenTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        SettlementScreenTest::SetUp();
        // The pictures show the screen, not a fade into it.
        Transitions::setEnabled(false);
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
    }
    void TearDown() override
    {
        SettlementScreenTest::TearDown();
        m_font.reset();
        Transitions::setEnabled(true);
    }
    static QRect inWindow(const QWidget* widget, const QWidget* window)
    {
        return QRect(widget->mapTo(window, QPoint()), widget->size());
    }
    // Every entry in sight of the column whole; none runs into the switches.
    void expectWhole(const std::string& where)
    {
        auto* modes = qobject_cast<SettleTabBarColumn*>(shownChild(frame, QStringLiteral("settleModes")));
        ASSERT_NE(modes, nullptr);
        QWidget* menu = shownChild(frame, QStringLiteral("settleMenu"));
        QWidget* labelSwitch = shownChild(frame, QStringLiteral("settleLabelSwitch"));
        ASSERT_TRUE(menu && labelSwitch);
        const QRect column = inWindow(modes->viewport(), frame);
        // The switch's caption stands above its toggle.
        QWidget* switchRow = labelSwitch->parentWidget();
        EXPECT_LE(column.bottom(), inWindow(switchRow, frame).top()) << where;
        EXPECT_TRUE(inWindow(menu, frame).contains(column)) << where;
        int inSight = 0;
        for (SettleTabBarItem* item : modes->items()) {
            const QRect entry = inWindow(item, frame);
            EXPECT_GE(entry.height(), item->leastHeight(entry.width())) << where;
            // An entry at rest is in sight whole or not at all.
            if (!entry.intersects(column)) continue;
            EXPECT_TRUE(column.contains(entry))
                << item->objectName().toStdString() << " is cut: " << where << ", at " << entry.y() << "+"
                << entry.height() << " in " << column.y() << "+" << column.height();
            ++inSight;
            for (QWidget* part : item->findChildren<QWidget*>()) {
                if (!part->isVisible() || part->size().isEmpty()) continue;
                const QRect at = inWindow(part, frame);
                EXPECT_TRUE(entry.contains(at))
                    << part->metaObject()->className() << " " << part->objectName().toStdString() << " at " << at.y()
                    << "+" << at.height() << " in " << entry.y() << "+" << entry.height() << ": " << where;
            }
            auto* label = item->findChild<CommonTextLabel*>(QStringLiteral("label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(textCutIn(label, 2), "") << where;
        }
        // The five modes of today all in sight; more, at least four whole while the rest scroll.
        EXPECT_GE(inSight, modes->scrolls() ? 4 : qsizetype(modes->items().size()))
            << where << ": entries of " << modes->itemHeight() << " px in " << column.height() << " px";
    }

private:
    std::optional<ChineseSystemFont> m_font;
};

TEST_P(SettlementModeMenu, EveryModeShowsWholeAboveTheSwitches)
{
    if (QByteArray(GetParam()).startsWith("en")) locale = LocaleCode(QStringLiteral("en"), QStringLiteral("US"));
    openSale({line(1, "大米", "12.50", "1")});
    const std::string language = GetParam();
    auto* modes = qobject_cast<SettleTabBarColumn*>(shownChild(frame, QStringLiteral("settleModes")));
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->items().size(), qsizetype(EnumUtil<PaymentMode>::count));
    flushEvents();
    expectWhole(language + ", the modes of today");
    if (modes->items().size() <= 5) {
        EXPECT_FALSE(modes->scrolls()) << "five modes fit";
    }
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("settleModes"),
                              QStringLiteral("settle_mode_menu_5_%1").arg(QLatin1String(GetParam())))
                     .isNull());

    // Entries as a mode added by the guide brings them: its label, the stored value's pictures.
    const auto addMode = [&](const QString& label) {
        modes->addItem(new SettleTabBarItem(QStringLiteral("images/icon_chuzhi_selectde.png"),
                                            QStringLiteral("images/icon_chuzhi_normal.png"), label, false, [] {}));
        flushEvents();
    };
    const QString voucher = language == "zh" ? QStringLiteral("礼品券支付") : QStringLiteral("Gift voucher payment");
    for (const int count : {6, 8}) {
        while (modes->items().size() < count) addMode(voucher);
        const std::string where = language + ", " + std::to_string(count) + " modes";
        expectWhole(where);
        EXPECT_FALSE(shootShowing(frame, QStringLiteral("settleModes"),
                                  QStringLiteral("settle_mode_menu_%1_%2").arg(count).arg(QLatin1String(GetParam())))
                         .isNull());
        if (!modes->scrolls()) continue;
        // Too many for the room: whole entries, an arrow below; scrolled to the last, an arrow above.
        EXPECT_FALSE(modes->moreAbove()->isVisible()) << where;
        EXPECT_TRUE(modes->moreBelow()->isVisible()) << where;
        modes->verticalScrollBar()->setValue(modes->verticalScrollBar()->maximum());
        flushEvents();
        EXPECT_TRUE(inWindow(modes->viewport(), frame).contains(inWindow(modes->items().last(), frame))) << where;
        EXPECT_TRUE(modes->moreAbove()->isVisible()) << where;
        EXPECT_FALSE(modes->moreBelow()->isVisible()) << where;
        expectWhole(where + ", scrolled");
        EXPECT_FALSE(
            shootShowing(frame, QStringLiteral("settleModes"),
                         QStringLiteral("settle_mode_menu_%1_end_%2").arg(count).arg(QLatin1String(GetParam())))
                .isNull());
        modes->verticalScrollBar()->setValue(0);
        flushEvents();
    }
    EXPECT_TRUE(modes->scrolls()) << "eight modes need more room than the menu has";
}

INSTANTIATE_TEST_SUITE_P(Fonts, SettlementModeMenu, ::testing::Values("zh", "en", "en_cjk"));
