// The amount page of the settlement driven as a cashier does: physical keys in
// the amount fields, the on-screen keypad, the quick keys and the wipe-off
// keys, and the confirm key.
#include "routes/cashier/settlement/settlement_fixture.h"

#include "framework/clock.h"
#include "framework/translations.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/overlay_slot.h"
#include "widgets/number_key_board_widget.h"
#include "routes/cashier/settlement/pages/settle_common_page.h"
#include "routes/cashier/settlement/widget/settle_amount_text_field.h"
#include "routes/cashier/settlement/widget/settle_key_boards_widget.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "support/event_wait.h"
#include "support/finger.h"
#include "support/screenshot.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// Drives the real amount page in a real window, with the two order starters replaced: a payment is
// noted in paid and a refund counted in refunds. Tests call openPage first, then act through taps
// and keys, and read the result from the controllers, the settlement and the labels.
class SettleCommonPageTest : public SettlementFixture
{
protected:
    // A toast stays until the clock is moved on, however long the test takes to look.
    void SetUp() override
    {
        // Installed before the base set-up, so whatever that builds already finds the manual
        // clock.
        Clock::install(&clock);
        SettlementFixture::SetUp();
    }
    void TearDown() override
    {
        // The frame goes first because its page points at loginField and works on the base
        // fixture's settlement. Deleting null is harmless when a test opened no page. The clock is
        // uninstalled last, before the member it points to is destroyed.
        delete frame;
        SettlementFixture::TearDown();
        Clock::install(nullptr);
    }

    // The settlement must exist before the frame, since the frame builds the page. On return the
    // window is active and the keypad is showing, so a test can tap at once.
    void openPage(SettleInfoParam param, std::optional<LocaleCode> locale = std::nullopt)
    {
        settlement = open(std::move(param));
        SettleOrderStarters starters;
        starters.pay = [this](PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy) -> QCoro::Task<void> {
            // Noted before any waiting, so a payment that is being held already counts as started.
            paid.push_back({mode, request});
            if (holdPayment) {
                // Held until the test answers with paymentAnswer.start(0). The timer's own
                // awaiter, not its timeout signal: that signal carries a private argument.
                paymentAnswer.start(std::chrono::hours(1));
                co_await paymentAnswer;
            }
        };
        starters.refund = [this](CommonLoadingProxy) -> QCoro::Task<void> {
            ++refunds;
            co_return;
        };
        AppFrameOptions options;
        // The starters are captured by copy, so they stay valid whenever the frame calls this.
        options.home = [this, starters] {
            page = new SettleCommonPage(&loginField, starters);
            return page;
        };
        options.locale = locale;
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        frame->activateWindow();
        // Qt gives keyboard focus only to widgets of the active window; without this wait the
        // hasFocus checks in focus() could fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("settleKeyBoard")) != nullptr; }));
        // A QTimer repeats by default; start(0) must fire once only.
        paymentAnswer.setSingleShot(true);
    }

    _SettleCommonPageState* state() const { return static_cast<_SettleCommonPageState*>(page->state()); }
    // The title is the caption's translation key, such as "str_jianmian", not the shown caption.
    QWidget* field(const char* title) const
    {
        return shownChild(frame, QStringLiteral("settleField_") + QLatin1String(title));
    }
    QString fieldText(SettleTextFieldController* controller) const { return controller->text.peek(); }

    // A finger's tap at the widget's centre, through the window.
    void tap(QWidget* widget)
    {
        // An ASSERT leaves only this helper: the test is marked failed, but its body goes on.
        ASSERT_NE(widget, nullptr);
        ::tap(widget);
        flushEvents();
    }
    void focus(const char* title)
    {
        tap(field(title));
        // The field is looked up again at each poll, so a rebuild that replaces the widget does no
        // harm.
        ASSERT_TRUE(waitUntil([&] { return field(title) && field(title)->hasFocus(); }));
        flushEvents();
    }
    // Keys of the on-screen keypad ("D" for delete).
    void pad(const QString& keys)
    {
        // The keyboard is looked up again for each key, because a tap may rebuild the page.
        // "DDD85" thus deletes three characters and then types 85.
        for (const QChar key : keys) {
            auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
            ASSERT_NE(keyboard, nullptr);
            tap(keyboard->keyButton(key == QLatin1Char('D') ? QStringLiteral("DEL") : QString(key)));
        }
    }
    void confirm()
    {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        ASSERT_NE(keyboard, nullptr);
        tap(keyboard->keyButton(QStringLiteral("OK")));
    }
    // Empty while the label is not showing, so a waitUntil around it just polls on.
    QString paidShown() const
    {
        auto* label = qobject_cast<QLabel*>(shownChild(frame, QStringLiteral("settlePaidAmount")));
        return label ? label->text() : QString();
    }
    QString toast() const { return frame->overlay()->toastText(); }

    ManualClock clock;
    // The page keeps a pointer to this, so the frame has to be deleted before the fixture.
    SettleTextFieldController loginField{std::nullopt, std::nullopt};
    AppFrame* frame = nullptr;
    SettleCommonPage* page = nullptr;
    SettlementController* settlement = nullptr;
    std::vector<std::pair<PaymentMode, SettleMakeOrderParam>> paid;
    int refunds = 0;
    // Read when a payment starts: set it before confirm(), and clear it before a payment that
    // should finish at once.
    bool holdPayment = false;
    QTimer paymentAnswer;
};

}  // namespace

// Types each case into an initially empty text through applyKey, without a widget.
TEST(SettleAmountField, KeysFollowTheDigitLimits)
{
    struct Case
    {
        // The most digits allowed before the point. With both limits unset the last case loses its
        // point but keeps all its digits.
        std::optional<int> integers;
        std::optional<int> decimals;
        const char* keys;  // "<" is Backspace
        const char* text;
    };
    // In "12.345<" the third decimal is refused, leaving 12.34, and the Backspace then makes 12.3.
    // A leading zero gives way to the next digit, so "05" ends as 5, but stays before a point, as
    // in 0.5. A point is refused as first key, as second point, or where no decimals are allowed.
    const std::vector<Case> cases{
        {7, 2, "12.345", "12.34"},
        {7, 2, "12.345<", "12.3"},
        {7, 2, ".", ""},
        {7, 2, "05", "5"},
        {7, 2, "0.5", "0.5"},
        {7, 2, "1..2", "1.2"},
        {7, 2, "12345678", "1234567"},
        {5, 0, "1.", "1"},
        {5, 0, "123456", "12345"},
        {7, 2, "a1b-2", "12"},
        {std::nullopt, std::nullopt, "123456789.5", "1234567895"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QString text;
        for (const char* k = c.keys; *k; ++k) {
            RawKey key;
            if (*k == '<')
                key.name = QStringLiteral("Backspace");
            else
                key.label = QString(QLatin1Char(*k));
            // No value means the key was refused, and the text stays as it was.
            text = SettleTextFieldController::applyKey(text, key, c.integers, c.decimals).value_or(text);
        }
        EXPECT_EQ(text, QLatin1String(c.text));
    }
    // An empty text is shown as 0 whether the second argument is empty or 0; a typed 8 is shown as
    // itself.
    EXPECT_EQ(SettleAmountTextField::formatValue(QString(), QString()), QStringLiteral("0"));
    EXPECT_EQ(SettleAmountTextField::formatValue(QString(), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(SettleAmountTextField::formatValue(QStringLiteral("8"), QStringLiteral("0")), QStringLiteral("8"));
}

// Each offer is what would be cut to reach a round amount: for 123.45 the part below a tenth is
// 0.05, below one 0.45, below ten 3.45 and below a hundred 23.45. Offers have at most two
// decimals, so 4.32567 gives 0.33 and 4.33. An amount below ten repeats itself in the last two.
TEST(SettleMoLing, TheFourWipeOffsComeFromTheDigits)
{
    struct Case
    {
        const char* amount;
        std::array<const char*, 4> offers;
    };
    const std::vector<Case> cases{
        {"123.45", {"0.05", "0.45", "3.45", "23.45"}},
        {"7.80", {"0", "0.8", "7.8", "7.8"}},
        {"24.5", {"0", "0.5", "4.5", "24.5"}},
        {"4.32567", {"0.03", "0.33", "4.33", "4.33"}},
        {"0", {"0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto offers = SettleMoLingKeyBoard::moLingAmounts(Amount::fromText(QLatin1String(c.amount)));
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(offers[i].toShortestText(), QLatin1String(c.offers[i]));
    }
}

// The discount is the percentage still to pay: 85 on a base of 100 takes off 15, and 100 takes off
// nothing.
TEST_F(SettleCommonPageTest, ADiscountTypedOnTheKeypadReducesAndIsCutAbove100)
{
    openPage(sale({line(1, "100", "100", "1")}));
    EXPECT_EQ(fieldText(state()->discountTextFieldController), QStringLiteral("100"));
    EXPECT_EQ(fieldText(state()->collectionTextFieldController), QStringLiteral("100"));
    focus("str_zhekoum");
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("settleDiscountKey80")) != nullptr; }));
    // Three deletes empty the initial 100 before 85 is typed.
    pad(QStringLiteral("DDD85"));
    EXPECT_EQ(fieldText(state()->discountTextFieldController), QStringLiteral("85"));
    EXPECT_EQ(text(settlement->reduceAmount), "15");
    EXPECT_EQ(text(settlement->paidAmount), "85");
    EXPECT_TRUE(waitUntil([&] { return paidShown() == QStringLiteral("¥85.00"); }));
    auto* badge = qobject_cast<QLabel*>(shownChild(frame, QStringLiteral("settleDiscountBadge")));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        badge = qobject_cast<QLabel*>(shownChild(frame, QStringLiteral("settleDiscountBadge")));
        return badge && badge->text() == QStringLiteral("-15.00");
    }));

    // A further 0 would make 850, which is above 100: the text stays 85, the amounts stay too, and
    // only the message appears.
    pad(QStringLiteral("0"));
    EXPECT_EQ(fieldText(state()->discountTextFieldController), QStringLiteral("85"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_zkzbndy100")));
    EXPECT_EQ(text(settlement->paidAmount), "85");

    pad(QStringLiteral("DD"));
    EXPECT_EQ(text(settlement->reduceAmount), "0") << "an empty discount counts 100";
}

// Using one of the two resets the other, so they never add up. After the 90 key a reduction of 5
// leaves 95, not 85, with the discount back at 100; the 80 key then empties the reduction and
// leaves 80.
TEST_F(SettleCommonPageTest, ReductionAndDiscountExcludeEachOther)
{
    openPage(sale({line(1, "100", "100", "1")}));
    focus("str_zhekoum");
    tap(shownChild(frame, QStringLiteral("settleDiscountKey90")));
    EXPECT_EQ(text(settlement->paidAmount), "90");

    focus("str_jianmian");
    QTest::keyClicks(field("str_jianmian"), QStringLiteral("5"));
    EXPECT_EQ(fieldText(state()->reduceTextFieldController), QStringLiteral("5"));
    EXPECT_EQ(fieldText(state()->discountTextFieldController), QStringLiteral("100"));
    EXPECT_EQ(text(settlement->paidAmount), "95");

    focus("str_zhekoum");
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("settleDiscountKey80")) != nullptr; }));
    tap(shownChild(frame, QStringLiteral("settleDiscountKey80")));
    EXPECT_EQ(fieldText(state()->reduceTextFieldController), QString());
    EXPECT_EQ(text(settlement->paidAmount), "80");
}

// The limit is the sale's total, here 100, and reaching it exactly is allowed.
TEST_F(SettleCommonPageTest, AReductionAboveTheBaseIsCutBackWithItsMessage)
{
    openPage(sale({line(1, "100", "100", "1")}));
    focus("str_jianmian");
    // The last 5 is a third decimal and is refused, so 100 less 12.34 leaves 87.66.
    QTest::keyClicks(field("str_jianmian"), QStringLiteral("12.345"));
    EXPECT_EQ(fieldText(state()->reduceTextFieldController), QStringLiteral("12.34"));
    EXPECT_EQ(text(settlement->paidAmount), "87.66");
    QTest::keyClick(field("str_jianmian"), Qt::Key_Backspace);
    EXPECT_EQ(text(settlement->paidAmount), "87.7");
    // Four Backspaces clear the four characters of 12.3.
    for (int i = 0; i < 4; ++i) QTest::keyClick(field("str_jianmian"), Qt::Key_Backspace);
    QTest::keyClicks(field("str_jianmian"), QStringLiteral("100"));
    EXPECT_EQ(text(settlement->paidAmount), "0") << "a reduction equal to the base is accepted";
    // This would make 1000, more than the base, so the field goes back to 100.
    QTest::keyClicks(field("str_jianmian"), QStringLiteral("0"));
    EXPECT_EQ(fieldText(state()->reduceTextFieldController), QStringLiteral("100"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_jmjebndyssje")));
}

TEST_F(SettleCommonPageTest, CashReceivedGivesChangeAndComesBackAfterAnotherMode)
{
    openPage(sale({line(1, "85", "85", "1")}));
    focus("str_shoukuan");
    // Two deletes clear the prefilled 85; 100 received for 85 due gives 15 change.
    pad(QStringLiteral("DD100"));
    EXPECT_EQ(text(settlement->collectionAmount), "100");
    EXPECT_EQ(text(settlement->changeAmount), "15");
    EXPECT_TRUE(waitUntil([&] {
        auto* change = qobject_cast<QLabel*>(shownChild(frame, QStringLiteral("settleAmountBoxValue")));
        return change && change->text() == QStringLiteral("15.00");
    }));

    // Outside cash the field shows the exact amount due and there is no change. The 100 typed
    // before is kept aside and returns with cash mode.
    settlement->setupPaymentMode(PaymentMode::mobile);
    EXPECT_EQ(fieldText(state()->collectionTextFieldController), QStringLiteral("85"));
    EXPECT_TRUE(waitUntil([&] {
        auto* change = qobject_cast<QLabel*>(shownChild(frame, QStringLiteral("settleAmountBoxValue")));
        return change && change->text() == QStringLiteral("0.00");
    }));
    settlement->setupPaymentMode(PaymentMode::cash);
    EXPECT_EQ(fieldText(state()->collectionTextFieldController), QStringLiteral("100"));
    flushEvents();  // the field is made editable again

    // A quick note key types into the focused field.
    focus("str_shoukuan");
    // The note replaces the 100 in the field and is not appended to it. As 50 is less than the 85
    // due, the confirm key then only shows a message and no payment starts.
    tap(shownChild(frame, QStringLiteral("settleCashKey50")));
    EXPECT_EQ(text(settlement->collectionAmount), "50");
    confirm();
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_shishoubuzu")));
    EXPECT_TRUE(paid.empty());
}

TEST_F(SettleCommonPageTest, AWipeOffIsClearedByAReduction)
{
    openPage(sale({line(1, "24.5", "24.5", "1")}));
    // The keys count from 1, so key 2 is the second offer, the part below one: 0.5 of 24.5.
    tap(shownChild(frame, QStringLiteral("settleMoLingKey2")));
    EXPECT_EQ(text(settlement->wipeZeroAmount), "0.5");
    EXPECT_EQ(text(settlement->paidAmount), "24");
    EXPECT_EQ(state()->selectedMoLingIndex, 2);
    focus("str_jianmian");
    // The wipe-off is dropped as soon as a reduction is typed: 24.5 less 1 leaves 23.5, where
    // keeping both would leave 23.
    QTest::keyClicks(field("str_jianmian"), QStringLiteral("1"));
    EXPECT_EQ(state()->selectedMoLingIndex, std::nullopt);
    EXPECT_EQ(text(settlement->wipeZeroAmount), "0");
    EXPECT_EQ(text(settlement->paidAmount), "23.5");
}

// The first payment is held open, so the second tap meets one still under way and must not start
// another.
TEST_F(SettleCommonPageTest, TheConfirmKeyStartsOnePaymentUntilItHasAnswered)
{
    openPage(sale({line(1, "27.5", "27.5", "1")}));
    holdPayment = true;
    confirm();
    confirm();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid.front().first, PaymentMode::cash);
    EXPECT_EQ(paid.front().second.paidAmount, 27.5);
    EXPECT_TRUE(waitUntil([&] {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        return keyboard && !keyboard->keyButton(QStringLiteral("OK"))->isEnabled();
    }));
    // Restarting the hour-long timer at zero ends the wait inside the pay starter, which lets the
    // confirmation finish.
    paymentAnswer.start(0);
    EXPECT_TRUE(waitUntil([&] { return !state()->confirming.peek(); }));
    holdPayment = false;
    EXPECT_TRUE(waitUntil([&] {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        return keyboard && keyboard->keyButton(QStringLiteral("OK"))->isEnabled();
    }));
    // Shows that the lock is released after the answer: the same key starts a second payment.
    confirm();
    EXPECT_EQ(paid.size(), 2u);
}

// The member check comes before the pay starter, so a missing member gives the message and paid
// stays empty.
TEST_F(SettleCommonPageTest, StoredValueWithoutMemberAsksForTheMember)
{
    openPage(sale({line(1, "12", "12", "1")}));
    settlement->setupPaymentMode(PaymentMode::storedValue);
    confirm();
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxdlhy")));
    EXPECT_TRUE(paid.empty());
}

// Each amount field shows its caption whole beside a 13-digit amount, in
// both languages, in cash and in stored value ("Stored value amount").
TEST_F(SettleCommonPageTest, TheFieldsShowTheirCaptionsWholeBesideLongAmounts)
{
    for (const LocaleCode& language : {LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")),
                                       LocaleCode(QStringLiteral("en"), QStringLiteral("US"))}) {
        for (const PaymentMode mode : {PaymentMode::cash, PaymentMode::storedValue}) {
            // Each round needs a window of its own. The pointer is cleared at once, so that
            // TearDown cannot delete the same frame twice if openPage stops early.
            delete frame;
            frame = nullptr;
            openPage(sale({line(1, "12345678901.25", "12345678901.25", "1")}), language);
            settlement->setupPaymentMode(mode);
            flushEvents();
            const std::string where =
                language.language.toStdString() + (mode == PaymentMode::cash ? " cash" : " stored");
            EXPECT_FALSE(shootShowing(frame, QStringLiteral("settleKeyBoard"),
                                      QStringLiteral("settle_fields_%1_%2")
                                          .arg(language.language, mode == PaymentMode::cash ? QStringLiteral("cash")
                                                                                            : QStringLiteral("stored")))
                             .isNull());
            // Only the first field changes its caption with the payment mode.
            const char* titles[] = {mode == PaymentMode::cash ? "str_shoukuan" : "str_chuzhijine", "str_jianmian",
                                    "str_zhekoum"};
            for (const char* title : titles) {
                auto* box = qobject_cast<SettleAmountTextField*>(field(title));
                ASSERT_NE(box, nullptr) << where << " " << title;
                const SettleAmountTextField::Layout parts = box->layout();
                // A caption cut short would differ from the full translation.
                EXPECT_EQ(parts.title, trKey(QLatin1String(title))) << where;
                // The value must fit the width left beside the caption, measured in the font the
                // layout chose; half a pixel is allowed for rounding.
                EXPECT_GE(parts.valueRect.width() + 0.5, QFontMetricsF(parts.valueFont).horizontalAdvance(parts.value))
                    << where << " " << title;
            }
        }
    }
}

// On a return the amount comes from refundAmount: 50 is shown as paid although the only line is
// worth 10. Taps on the reduction field and on a wipe-off key change nothing, and the confirm key
// runs the refund starter, not the payment.
TEST_F(SettleCommonPageTest, AReturnTakesNoTypingAndConfirmsTheRefund)
{
    SettleInfoParam param = sale({line(1, "10", "10", "1")});
    param.orderType = OrderType::refundByOrder;
    param.refundAmount = 50.0;
    openPage(param);
    EXPECT_EQ(fieldText(state()->collectionTextFieldController), QStringLiteral("0"));
    tap(field("str_jianmian"));
    EXPECT_FALSE(field("str_jianmian")->hasFocus());
    tap(shownChild(frame, QStringLiteral("settleMoLingKey3")));
    EXPECT_EQ(text(settlement->paidAmount), "50");
    // "unset" is how the fixture's text() writes an amount that was never given, as distinct from
    // "0".
    EXPECT_EQ(text(settlement->wipeZeroAmount), "unset");
    confirm();
    EXPECT_EQ(refunds, 1);
    EXPECT_TRUE(paid.empty());
}

TEST_F(SettleCommonPageTest, ThePageAsTheCashierSeesIt)
{
    // The member is set up before the page opens, so the page is built with the member and the
    // deduction in place.
    member->memberInfo = memberInfo(77, "300", "100");
    member->memberLoginFlag = true;
    member->deductionAmount = Amount::fromText(QStringLiteral("1.5"));
    // The second line's 0.333 of 12.99 comes to 4.32567, so the picture includes an amount with
    // more than two decimals.
    openPage(sale({line(1, "10", "9", "3"), line(2, "12.99", "12.99", "0.333")}));
    focus("str_shoukuan");
    // Five deletes clear a prefilled text of up to five characters, such as 29.83, before 100 is
    // typed.
    pad(QStringLiteral("DDDDD100"));
    tap(shownChild(frame, QStringLiteral("settleMoLingKey1")));
    // This tap opens the discount detail, which the screenshot below waits for by name.
    tap(shownChild(frame, QStringLiteral("settleDiscountAmount")));
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("settleDiscountDetail"), QStringLiteral("settle_common_page")).isNull());
}
