// The settlement's amounts, pay mode, order request and customer-display
// message, with exact decimals.
#include "routes/cashier/settlement/settlement_fixture.h"

#include "models/shop_model.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/global_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>
#include "support/amount_literal.h"
#include "support/test_paths.h"

namespace {

// Reads from the source directory, so editing a fixture takes effect without a copy step. A file
// that cannot be opened records a failure with its name but does not end the test; the parser then
// receives empty text.
jsonmap::Json readSettleFixture(const char* name)
{
    QFile file(testSourceDir() + QStringLiteral("/routes/cashier/settlement/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return jsonmap::Json::parse(file.readAll().toStdString());
}

}  // namespace

// ---- amounts ------------------------------------------------------------------------

TEST_F(SettlementFixture, AmountsFollowReductionWipeOffAndPointsExactly)
{
    // Amounts are kept as text and compared as text, so no expected value passes through a double.
    // An empty string leaves the controller's own value alone, which differs from setting 0, most
    // of all for the cash received.
    struct Case
    {
        const char* about;
        std::vector<GoodsBean> lines;
        const char* points;      // member's deduction amount ("" none)
        const char* reduce;      // "" none
        const char* wipeZero;    // "" none
        const char* collection;  // "" untouched
        const char* total;
        const char* discount;
        const char* paid;
        const char* totalDiscount;
        const char* change;
    };
    // The rows follow paid = total - discount - points - reduction - wipe-off, total discount =
    // total - paid, and change = cash received - paid. With 3 x 10 sold at 9, opening gives 30 - 3
    // = 27, which becomes the cash received. A reduction of 2.5 brings the paid amount to 24.5,
    // and the change is 27 - 24.5 = 2.5. In the percent row, 19.98 - 1.4985 - 1.234567 =
    // 17.246933, with no rounding to cents.
    const std::vector<Case> cases{
        {"3 x 10.00 sold at 9.00", {line(1, "10", "9", "3")}, "", "", "", "", "30", "3", "27", "3", "0"},
        {"then a reduction of 2.5 (the cash received stays the first amount)",
         {line(1, "10", "9", "3")},
         "",
         "2.5",
         "",
         "",
         "30",
         "3",
         "24.5",
         "5.5",
         "2.5"},
        {"then the wipe-off of 0.50", {line(1, "10", "9", "3")}, "", "2.5", "0.5", "", "30", "3", "24", "6", "3"},
        {"weighed 0.333 kg at 12.99 is not rounded",
         {line(2, "12.99", "12.99", "0.333")},
         "",
         "",
         "",
         "",
         "4.32567",
         "0",
         "4.32567",
         "0",
         "0"},
        {"points deduction of 1.5", {line(1, "20", "18", "1")}, "1.5", "", "", "", "20", "2", "16.5", "3.5", "0"},
        {"cash received 100 on 85", {line(1, "100", "100", "1")}, "", "15", "", "100", "100", "0", "85", "15", "15"},
        {"percent reduction with many decimals",
         {line(1, "9.99", "8.4915", "1"), line(2, "3.33", "3.33", "3")},
         "",
         "1.234567",
         "",
         "",
         "19.98",
         "1.4985",
         "17.246933",
         "2.733067",
         "1.234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        // The member has to be in place before the screen opens. The points row expects no change,
        // which holds only if the first paid amount is already 20 - 2 - 1.5 = 16.5 when it is
        // taken as the cash received.
        if (*c.points) {
            member->memberInfo = memberInfo(77, "1", "0");
            member->memberLoginFlag = true;
            member->deductionAmount = Amount::fromText(QString::fromLatin1(c.points));
        }
        SettlementController* s = open(sale(c.lines));
        // The inputs are set after opening, as a cashier would do it. Set earlier, a reduction
        // would already be part of the first paid amount and the rows expecting change from it
        // would come out as 0.
        if (*c.reduce) s->reduceAmount = Amount::fromText(QString::fromLatin1(c.reduce));
        if (*c.wipeZero) s->wipeZeroAmount = Amount::fromText(QString::fromLatin1(c.wipeZero));
        if (*c.collection) s->collectionAmount = Amount::fromText(QString::fromLatin1(c.collection));
        s->updateSettlementInfo();
        EXPECT_EQ(text(s->totalAmount), c.total);
        EXPECT_EQ(text(s->discountAmount), c.discount);
        EXPECT_EQ(text(s->paidAmount), c.paid);
        EXPECT_EQ(text(s->totalDiscountAmount), c.totalDiscount);
        EXPECT_EQ(text(s->changeAmount), c.change);
        // The next row needs a new controller, because the cash received is fixed by the first
        // computation and would otherwise carry over. The log-out likewise keeps one row's points
        // deduction out of the rows after it.
        Di::remove<SettlementController>();
        member->logout();
    }
}

// Separates what a recomputation may change from what it must keep: the paid amount and the change
// follow the reduction, while the cash received stays as it was at opening.
TEST_F(SettlementFixture, TheFirstPaidAmountIsTheCashReceivedAndOnlyTypingChangesItAfterwards)
{
    SettlementController* s = open(sale({line(1, "10", "9", "3")}));
    // Opening has already run one computation, which raised the version from 0 to 1 and filled in
    // the cash received.
    EXPECT_EQ(s->dataVersion.peek(), 1);
    EXPECT_EQ(text(s->collectionAmount), "27");
    s->reduceAmount = Amount(7);
    // Passing false still recomputes the amounts; only the version stays put, so its observers are
    // not told. Here 27 - 7 = 20 is paid, and the untouched 27 received gives 7 back.
    s->updateSettlementInfo(false);
    EXPECT_EQ(s->dataVersion.peek(), 1) << "needUpdate false keeps the version";
    EXPECT_EQ(text(s->paidAmount), "20");
    EXPECT_EQ(text(s->collectionAmount), "27");
    EXPECT_EQ(text(s->changeAmount), "7");
}

// The line would cost 27, but a return takes its paid amount from refundAmount. Discount, cash
// received and change stay at 0, so nothing from the sale's arithmetic may leak into a refund.
TEST_F(SettlementFixture, AReturnPaysItsRefundAmountWhateverTheLinesCost)
{
    SettleInfoParam param = sale({line(1, "10", "9", "3")});
    param.orderType = OrderType::refundByOrder;
    param.refundAmount = 50.0;
    SettlementController* s = open(param);
    EXPECT_TRUE(s->isRefund);
    EXPECT_EQ(text(s->paidAmount), "50");
    EXPECT_EQ(text(s->discountAmount), "0");
    EXPECT_EQ(text(s->collectionAmount), "0");
    EXPECT_EQ(text(s->changeAmount), "0");
    EXPECT_EQ(s->settleRefusal(), std::nullopt) << "every mode of a return passes";
}

TEST_F(SettlementFixture, AnEmptyGoodsListIsRefusedWithItsMessageAndComputesNothing)
{
    SettleInfoParam param;
    param.orderType = OrderType::cashier;
    // Built by hand instead of through open(), because the message under test is the return value
    // of init(), and open() hands back the controller.
    auto* s = Di::put(new SettlementController(std::nullopt, param, {}, member));
    EXPECT_EQ(s->init(), std::optional<QString>(trKey(QStringLiteral("str_jsddycspwk"))));
    EXPECT_TRUE(overlay.toasts.isEmpty()) << "the screen shows it, not the controller";
    // The refusal comes before the first computation, so the total has no value at all rather than
    // 0, and the version is still at its start.
    EXPECT_FALSE(s->totalAmount.has_value());
    EXPECT_EQ(s->dataVersion.peek(), 0);
}

TEST_F(SettlementFixture, ACartChangeUnderTheOpenScreenRepricesAndResetsTheInputs)
{
    GoodsBean cola = line(1, "10", "10", "2");
    cart->addBatch({cola});
    // The third argument ties the controller to the live cart. The goods list in the first
    // argument is what it opens with; the later cart update is what makes it price the lines
    // again.
    SettlementController* s = open(sale(cart->findSettleGoodsList()), std::nullopt, SettledCart::of(cart));
    int wipeResets = 0;
    int discountResets = 0;
    // The two callbacks clear their input in different ways, one with a zero Amount and the other
    // by emptying the optional. The recomputation has to treat both as no deduction.
    s->resetMoLingCallback = [&] {
        ++wipeResets;
        s->wipeZeroAmount = Amount();
    };
    s->resetDiscountCallback = [&] {
        ++discountResets;
        s->reduceAmount.reset();
    };
    s->reduceAmount = Amount(3);
    s->updateSettlementInfo();
    ASSERT_EQ(text(s->paidAmount), "17");

    // The edit must go to the cart's own line, found by its local id. Changing the local cola
    // would leave the cart as it was.
    GoodsBean* inCart = cart->lineByLocalId(cart->goodsLines().front().addMaterialId);
    ASSERT_NE(inCart, nullptr);
    inCart->sellPrice = 8.5_amt;  // a member price after a log-in
    // The update runs both reset callbacks once and then prices the lines again: the total is 2 x
    // 10 = 20, the discount 2 x 1.5 = 3 and the paid amount 17. The 17 equals the earlier figure
    // only by coincidence, since that one came from the reduction of 3. Had the reduction
    // survived, 14 would be paid.
    cart->update();
    EXPECT_EQ(wipeResets, 1);
    EXPECT_EQ(discountResets, 1);
    EXPECT_EQ(text(s->totalAmount), "20") << "the total stays";
    EXPECT_EQ(text(s->discountAmount), "3");
    EXPECT_EQ(text(s->paidAmount), "17");

    // Removing the controller has to end its watch on the cart, since the next update would
    // otherwise call into a controller that is no longer registered.
    Di::remove<SettlementController>();
    cart->update();  // no watcher left behind
}

// ---- pay mode ---------------------------------------------------------------------------

TEST_F(SettlementFixture, TheStoredPayModeIsTakenWhereItCanBeUsedAndStoredAgain)
{
    struct Case
    {
        const char* about;
        const char* stored;  // nullptr: none
        OrderType type;
        bool mobileOpen;
        std::optional<int64_t> cardFlag;
        const char* total;
        PaymentMode expected;
    };
    // A stored mode is kept only if this order can be paid with it; otherwise cash is used. Mobile
    // needs the shop to have it, and card works with flag 2 but not with 0. A recharge cannot use
    // stored value or sign bill, though a times-card sale can use stored value. A total of 0 falls
    // back to cash even when the stored mode would be usable, as in the mobile recharge of 0.
    const std::vector<Case> cases{
        {"nothing stored", nullptr, OrderType::cashier, true, 1, "10", PaymentMode::cash},
        {"unreadable text", "bitcoin", OrderType::cashier, true, 1, "10", PaymentMode::cash},
        {"mobile where the shop has it", "mobile", OrderType::cashier, true, {}, "10", PaymentMode::mobile},
        {"mobile in a shop without it", "mobile", OrderType::cashier, false, {}, "10", PaymentMode::cash},
        {"card with the shop's card flag 2", "card", OrderType::cashier, false, 2, "10", PaymentMode::card},
        {"card without the flag", "card", OrderType::cashier, true, 0, "10", PaymentMode::cash},
        {"stored value for a sale",
         "storedValue",
         OrderType::consumeTimesCard,
         false,
         {},
         "10",
         PaymentMode::storedValue},
        {"stored value for a recharge", "storedValue", OrderType::memberRecharge, false, {}, "10", PaymentMode::cash},
        {"sign bill for a recharge", "signBill", OrderType::memberRecharge, false, {}, "10", PaymentMode::cash},
        {"mobile for a recharge", "mobile", OrderType::memberRecharge, true, {}, "10", PaymentMode::mobile},
        {"mobile for a recharge in a shop without it", "mobile", OrderType::memberRecharge, false, 1, "10",
         PaymentMode::cash},
        {"card for a recharge", "card", OrderType::memberRecharge, false, 2, "10", PaymentMode::card},
        {"card for a recharge without the flag", "card", OrderType::memberRecharge, true, 0, "10", PaymentMode::cash},
        {"a recharge of 0", "mobile", OrderType::memberRecharge, true, 1, "0", PaymentMode::cash},
        {"a sale of 0", "signBill", OrderType::cashier, false, {}, "0", PaymentMode::cash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        // The stored mode and the pay configuration are both read while the screen opens, so they
        // are set before open(). A null pointer clears the entry, so the previous row's stored
        // result cannot be picked up.
        SpUtil::putString(QStringLiteral("lastTimeSettlePayMode"),
                          c.stored ? std::optional<QString>(QString::fromLatin1(c.stored)) : std::nullopt);
        setPayConfiguration(c.mobileOpen, c.cardFlag);
        SettleInfoParam param = sale({line(1, c.total, c.total, "1")});
        param.orderType = c.type;
        SettlementController* s = open(param);
        EXPECT_EQ(s->paymentModeValue(), c.expected);
        // The mode in use is written back, including a fallback. With "signBill" stored and a
        // total of 0, the entry reads "cash" afterwards, so the earlier choice is replaced.
        EXPECT_EQ(SpUtil::getString(QStringLiteral("lastTimeSettlePayMode")), enumName(c.expected));
        Di::remove<SettlementController>();
    }
}

TEST_F(SettlementFixture, AReturnOpensInTheWayTheOrderWasPaidWithItsRefundTypeEvenWithNothingStored)
{
    struct Case
    {
        const char* stored;
        std::optional<int64_t> payWay;
        PaymentMode mode;
        int64_t refundType;
    };
    // For a return the original order's pay way decides and the stored mode is ignored: "card" is
    // stored in the first row, yet pay way 12 opens in mobile. Pay ways 2 and 12 lead to mobile, 3
    // and 11 to stored value, and 4 or none to cash. The refund type is 2 for cash and 1 for the
    // other two.
    const std::vector<Case> cases{
        {"card", 12, PaymentMode::mobile, 1}, {"mobile", 4, PaymentMode::cash, 2},
        {nullptr, 2, PaymentMode::mobile, 1}, {nullptr, 11, PaymentMode::storedValue, 1},
        {nullptr, 4, PaymentMode::cash, 2},   {nullptr, std::nullopt, PaymentMode::cash, 2},
        {"", 3, PaymentMode::storedValue, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "none") << " / " << c.payWay.value_or(-1));
        SpUtil::putString(QStringLiteral("lastTimeSettlePayMode"),
                          c.stored ? std::optional<QString>(QString::fromLatin1(c.stored)) : std::nullopt);
        SettleInfoParam param = sale({line(1, "10", "10", "1")});
        param.orderType = OrderType::refundByOrder;
        param.refundAmount = 10.0;
        param.originalPayWay = c.payWay;
        SettlementController* s = open(param);
        EXPECT_EQ(s->paymentModeValue(), c.mode);
        EXPECT_EQ(s->settleInfoParam.refundType, c.refundType);
        // Switching the mode must set the refund type again, or the request would carry the type
        // chosen at opening. The call applies the mode it is given without asking
        // payModeRefusal(): stored value is taken here even in the row whose order was paid by way
        // 4. It also stores the mode.
        s->setupPaymentMode(PaymentMode::cash);
        EXPECT_EQ(s->settleInfoParam.refundType, 2);
        s->setupPaymentMode(PaymentMode::storedValue);
        EXPECT_EQ(s->settleInfoParam.refundType, 1);
        EXPECT_EQ(SpUtil::getString(QStringLiteral("lastTimeSettlePayMode")), QStringLiteral("storedValue"));
        Di::remove<SettlementController>();
    }
}

TEST_F(SettlementFixture, AModeIsRefusedWhereItCannotPayWithItsReason)
{
    struct Case
    {
        OrderType type;
        std::optional<int64_t> payWay;  // the returned order's
        const char* total;
        bool mobileOpen;
        std::optional<int64_t> cardFlag;
        PaymentMode mode;
        const char* refusal;  // "" accepted; "str_..." a translation key; else the text itself
    };
    const OrderType sell = OrderType::cashier;
    const OrderType back = OrderType::refundByOrder;
    // For a sale, a total of 0 leaves only cash: stored value is refused there with its own
    // message. A recharge gives one message for both sign bill and stored value, while buying a
    // times card has a separate one for each. A return accepts cash or the kind of payment the
    // order was made with: an order paid by way 12 takes mobile but not stored value, and one paid
    // by way 11 refuses mobile. With way 4 or none, the non-cash modes tried are refused.
    const std::vector<Case> cases{
        {sell, {}, "10", false, {}, PaymentMode::cash, ""},
        {sell, {}, "10", false, {}, PaymentMode::mobile, "str_sjzfgnwkt"},
        {sell, {}, "10", true, {}, PaymentMode::mobile, ""},
        {sell, {}, "10", true, 0, PaymentMode::card, "str_skzfgnwkt"},
        {sell, {}, "10", false, 2, PaymentMode::card, ""},
        {sell, {}, "10", false, {}, PaymentMode::signBill, ""},
        {sell, {}, "0", true, 2, PaymentMode::storedValue, "str_ddjewlqsyxjzf"},
        {sell, {}, "0", false, {}, PaymentMode::cash, ""},
        {OrderType::memberRecharge, {}, "10", false, {}, PaymentMode::signBill, "str_hyczbnsyqdzf"},
        {OrderType::memberRecharge, {}, "10", false, {}, PaymentMode::storedValue, "str_hyczbnsyqdzf"},
        {OrderType::purchaseTimesCard, {}, "10", false, {}, PaymentMode::signBill, "str_gmckbnsyqdzf"},
        {OrderType::purchaseTimesCard, {}, "10", false, {}, PaymentMode::storedValue, "str_gmckbnsyczzf"},
        {back, 12, "10", true, {}, PaymentMode::storedValue, "str_bdznsjzf"},
        {back, 12, "10", true, {}, PaymentMode::mobile, ""},
        {back, 9, "10", true, {}, PaymentMode::cash, ""},
        {back, 11, "10", true, {}, PaymentMode::mobile, "str_bdznczzf"},
        {back, 3, "10", true, {}, PaymentMode::storedValue, ""},
        {back, 4, "10", true, 2, PaymentMode::card, "退货只能使用现金支付"},
        {back, {}, "10", true, {}, PaymentMode::mobile, "退货只能使用现金支付"},
        {back, 4, "10", true, {}, PaymentMode::cash, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << enumName(c.type).toStdString() << " paid by " << c.payWay.value_or(-1)
                                        << " total " << c.total << " -> " << enumName(c.mode).toStdString());
        setPayConfiguration(c.mobileOpen, c.cardFlag);
        SettleInfoParam param = sale({line(1, c.total, c.total, "1")});
        param.orderType = c.type;
        // A return pays refundAmount and not the price of its lines, so the row's total has to be
        // given there too.
        if (c.type == back) {
            param.refundAmount = Amount::fromText(QString::fromLatin1(c.total)).toReal();
            param.originalPayWay = c.payWay;
        }
        SettlementController* s = open(param);
        // Two refusals are fixed Chinese text and not translation keys, so the "str_" prefix
        // decides whether the expectation is translated. The conversion must be from UTF-8,
        // because Latin-1 would garble those two.
        const QString refusal = QString::fromUtf8(c.refusal);
        const QString expected = refusal.startsWith(QLatin1String("str_")) ? trKey(refusal) : refusal;
        // Only asks about the mode and does not switch to it, so the controller stays in the mode
        // it opened with. No value means accepted and becomes the empty string of the table.
        EXPECT_EQ(s->payModeRefusal(c.mode).value_or(QString()), expected);

        Di::remove<SettlementController>();
    }
}

// ---- checks and the order request --------------------------------------------------------

TEST_F(SettlementFixture, ShortPaymentsAreRefusedWithTheirMessage)
{
    struct Case
    {
        PaymentMode mode;
        const char* paid;
        const char* collection;
        const char* balance;  // "" no member
        const char* refusal;  // "" passes
    };
    // Each mode has its own test of enough. Cash, mobile and card compare the amount received with
    // the paid amount, so 11.99 on 12 is short and an exact 27.5 passes. Mobile with 0 is refused
    // although 0 covers 0. Stored value looks at the member's balance instead: 12 on 12 passes,
    // while 10 or no member does not. Sign bill passes with nothing received.
    const std::vector<Case> cases{
        {PaymentMode::cash, "27.5", "20", "", "str_shishoubuzu"},
        {PaymentMode::cash, "27.5", "27.5", "", ""},
        {PaymentMode::cash, "27.5", "100", "", ""},
        {PaymentMode::mobile, "0", "0", "", "str_shishoubuzu"},
        {PaymentMode::card, "12", "11.99", "", "str_shishoubuzu"},
        {PaymentMode::mobile, "12", "12", "", ""},
        {PaymentMode::storedValue, "12", "12", "10", "str_czyebz"},
        {PaymentMode::storedValue, "12", "12", "", "str_czyebz"},
        {PaymentMode::storedValue, "12", "12", "12", ""},
        {PaymentMode::signBill, "12", "0", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << enumName(c.mode).toStdString() << " paid " << c.paid);
        if (*c.balance) {
            member->memberInfo = memberInfo(77, "0", c.balance);
            member->memberLoginFlag = true;
        }
        SettlementController* s = open(sale({line(1, c.paid, c.paid, "1")}));
        // Assigned directly, so setupPaymentMode() does not run and the stored mode is not
        // written. The amount received is then set explicitly, since opening has already filled it
        // with the paid amount.
        s->paymentMode = c.mode;
        s->collectionAmount = Amount::fromText(QString::fromLatin1(c.collection));
        s->updateSettlementInfo();
        // The result is compared with the key itself, without trKey(), whereas payModeRefusal() is
        // expected to return text that is already translated.
        EXPECT_EQ(s->settleRefusal().value_or(QString()), QString::fromLatin1(c.refusal));
        Di::remove<SettlementController>();
        member->logout();
    }
}

TEST_F(SettlementFixture, TheOrderRequestMatchesItsFixtureKeyByKey)
{
    // Each file describes a whole settlement: the optional surroundings (member, mobile pay,
    // stored mode, desk), the typed input and the expected request. The surroundings are applied
    // before open() and the input after it, in the order the screen would see them.
    for (const char* name :
         {"sale_without_member.json", "sale_with_member.json", "consume_times_card.json", "member_recharge.json"}) {
        SCOPED_TRACE(name);
        const jsonmap::Json fixture = readSettleFixture(name);
        ASSERT_TRUE(fixture.is_object());
        if (fixture.contains("member")) {
            member->memberInfo = MemberInfoBean::fromJson(fixture["member"]);
            member->memberLoginFlag = true;
            member->deductionPoints = fixture["deductionPoints"].get<int64_t>();
            member->deductionAmount =
                Amount::fromText(QString::fromStdString(fixture["deductionAmount"].get<std::string>()));
        }
        // A file without "mobilePay" gets a default configuration, which also overwrites the one
        // left by the file before it.
        MobilePayConfigurationBean config;
        if (fixture.contains("mobilePay")) config = MobilePayConfigurationBean::fromJson(fixture["mobilePay"]);
        mobilePay()->mobilePayConfigurationBean = config;
        if (fixture.contains("storedMode"))
            SpUtil::putString(QStringLiteral("lastTimeSettlePayMode"),
                              QString::fromStdString(fixture["storedMode"].get<std::string>()));
        std::optional<DeskModel> desk;
        if (fixture.contains("desk")) desk = DeskModel::fromJson(fixture["desk"]);

        SettlementController* s = open(SettleInfoParam::fromJson(fixture["settleInfoParam"]), desk);
        const auto mode = enumFromName<PaymentMode>(fixture["mode"].get<std::string>());
        ASSERT_TRUE(mode);
        // The mode is set only if the screen did not open in it. A file whose stored mode matches
        // therefore also checks that restoring the mode prepares the request correctly, without a
        // second setup hiding a gap.
        if (s->paymentModeValue() != *mode) s->setupPaymentMode(*mode);
        // Names other than these three are skipped without a failure, so a new kind of input in a
        // fixture also needs a line here.
        for (const auto& [key, value] : fixture["input"].items()) {
            const Amount amount = Amount::fromText(QString::fromStdString(value.get<std::string>()));
            if (key == "reduceAmount") s->reduceAmount = amount;
            if (key == "wipeZeroAmount") s->wipeZeroAmount = amount;
            if (key == "collectionAmount") s->collectionAmount = amount;
        }
        // The request is built from computed amounts, so the typed input has to be worked in
        // first. A refusal at this point ends the test, as comparing the request would then say
        // nothing useful.
        s->updateSettlementInfo();
        ASSERT_EQ(s->settleRefusal(), std::nullopt);

        const jsonmap::Json request = s->createOrderParams().toJson();
        const jsonmap::Json& expected = fixture["request"];
        // The key lists are compared by themselves because the loop below walks only the expected
        // keys and would not notice an extra one. This also makes a key with a null value differ
        // from an absent key.
        std::vector<std::string> keys;
        std::vector<std::string> expectedKeys;
        for (const auto& item : request.items()) keys.push_back(item.key());
        for (const auto& item : expected.items()) expectedKeys.push_back(item.key());
        EXPECT_EQ(keys, expectedKeys);
        for (const auto& [key, value] : expected.items()) {
            // The lines are compared separately against the fixture's own "details", which lists
            // just the keys worth checking.
            if (key == "details") continue;
            // Comparing the dumped text also catches a change of number form, such as 10 against
            // 10.0. An absent key is replaced by "<missing>", so it shows up as a readable
            // mismatch under its name.
            EXPECT_EQ(JsonText::dump(request.contains(key) ? request.at(key) : jsonmap::Json("<missing>")),
                      JsonText::dump(value))
                << key;
        }
        const jsonmap::Json& details = request["details"];
        // The sizes must agree before the loop indexes both lists. Inside a line only the keys
        // named in the fixture are checked, so other keys of the request pass unnoticed.
        ASSERT_EQ(details.size(), fixture["details"].size());
        for (size_t i = 0; i < details.size(); ++i) {
            for (const auto& [key, value] : fixture["details"][i].items())
                EXPECT_EQ(JsonText::dump(details[i].contains(key) ? details[i].at(key) : jsonmap::Json("<missing>")),
                          JsonText::dump(value))
                    << "line " << i << " " << key;
        }
        Di::remove<SettlementController>();
        member->logout();
        // Clears the mode this file left behind, since opening and setupPaymentMode() both store
        // one. A following file without "storedMode" then starts with nothing stored.
        SpUtil::putString(QStringLiteral("lastTimeSettlePayMode"), std::nullopt);
    }
}

// The order type says recharge but the parameters carry only a goods line, so building the request
// must throw instead of returning an incomplete one.
TEST_F(SettlementFixture, ARechargeWithoutItsDataBuildsNoRequest)
{
    SettleInfoParam param = sale({line(0, "200", "200", "1")});
    param.orderType = OrderType::memberRecharge;
    SettlementController* s = open(param);
    // Caught by hand because the message matters as well as the type. FAIL() covers the case where
    // nothing is thrown, and an exception of another type escapes and fails the test.
    try {
        s->createOrderParams();
        FAIL() << "a request was built";
    } catch (const SettlementController::OrderParamsError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), trKey(QStringLiteral("str_hyczxxyc")));
    }
}

// The deductions are spread in whole currency units, each line's share
// floored and the last line taking the rest, even below 0.
TEST(SettlementSpread, SharesAreFlooredToWholeUnitsAndTheLastLineTakesTheRest)
{
    struct Case
    {
        const char* about;
        std::vector<std::pair<const char*, const char*>> lines;  // price, count
        const char* points;
        const char* reduce;
        const char* wipeZero;
        std::vector<const char*> sumPrices;
    };
    const std::vector<Case> cases{
        {"30 and 10 with 5: 3.75 floored to 3, the last line takes 2",
         {{"10", "3"}, {"10", "1"}},
         "0",
         "5",
         "0",
         {"27", "8"}},
        {"one line of 20 with 1.5 keeps L - floor(D)", {{"20", "1"}}, "0", "1.5", "0", {"19"}},
        {"one line, everything deducted", {{"20.5", "1"}}, "0", "20.5", "0", {"0.5"}},
        {"three equal lines, 1 off: shares below a unit",
         {{"1", "1"}, {"1", "1"}, {"1", "1"}},
         "0.5",
         "0.5",
         "0",
         {"1", "1", "0"}},
        {"all three deductions",
         {{"9.99", "1"}, {"5.55", "2"}, {"0.99", "3"}},
         "1",
         "2",
         "0.33",
         {"8.99", "10.1", "1.64"}},
        {"weighed line", {{"12.99", "0.333"}, {"30", "2"}}, "0", "6.432567", "0", {"4.32567", "53.567433"}},
        {"nothing deducted", {{"3.5", "2"}, {"1", "1"}}, "0", "0", "0", {"7", "1"}},
        {"the last line's rest is more than it holds: it goes below 0",
         {{"10", "1"}, {"10", "1"}, {"1", "1"}},
         "0",
         "5.9",
         "0",
         {"8", "8", "-0.9"}},
        {"nothing taken from earlier lines for the last one",
         {{"1", "1"}, {"1", "1"}, {"0.01", "1"}},
         "0",
         "2",
         "0",
         {"1", "1", "-1.99"}},
        {"500 points over four dishes, the last one below 0",
         {{"6.3", "1"}, {"4.6", "1"}, {"2.8", "2"}, {"1.7", "1"}},
         "5",
         "0",
         "0",
         {"5.3", "3.6", "4.6", "-0.3"}},
        {"seven lines, 0.1 wiped off",
         {{"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}, {"1", "1"}},
         "0",
         "0",
         "0.1",
         {"1", "1", "1", "1", "1", "1", "0.9"}},
        {"everything deducted", {{"5", "1"}, {"5", "1"}}, "0", "10", "0", {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        SettleMakeOrderParam request;
        // The details are optional and start out empty, so the list has to be created before lines
        // can be added.
        request.details.emplace();
        Amount sold;
        for (const auto& [price, count] : c.lines) {
            OrderGoodsInfoBean orderLine;
            orderLine.price = Amount::fromText(QString::fromLatin1(price)).toReal();
            orderLine.count = Amount::fromText(QString::fromLatin1(count)).toReal();
            // The amount sold is added up from the exact text and not from the doubles stored in
            // the line, so the sum check below has an independent, exact reference.
            sold += Amount::fromText(QString::fromLatin1(price)) * Amount::fromText(QString::fromLatin1(count));
            request.details->push_back(orderLine);
        }
        const Amount points = Amount::fromText(QString::fromLatin1(c.points));
        const Amount reduce = Amount::fromText(QString::fromLatin1(c.reduce));
        const Amount wipeZero = Amount::fromText(QString::fromLatin1(c.wipeZero));
        // Works on the request in place and writes each line's sumPrice. It is called without a
        // controller, so this test needs no fixture.
        SettlementController::computeGoodsActualReceiptsTotalAmount(request, points, reduce, wipeZero);
        std::vector<std::string> got;
        Amount sum;
        for (const OrderGoodsInfoBean& orderLine : *request.details) {
            // The request holds doubles. Turning them back into Amount gives decimals that can be
            // compared as text and added up exactly.
            const Amount sumPrice = Amount::fromReal(*orderLine.sumPrice);
            got.push_back(sumPrice.toShortestText().toStdString());
            sum += sumPrice;
        }
        EXPECT_EQ(got, std::vector<std::string>(c.sumPrices.begin(), c.sumPrices.end()));
        // Two or more lines add up to what the order pays.
        if (c.lines.size() > 1) {
            // A single line is left out because its deduction is floored with no other line to
            // take the rest: 20 with 1.5 off keeps 19, while the order pays 18.5.
            EXPECT_EQ(sum, sold - points - reduce - wipeZero);
        }
    }
}

// ---- customer display ----------------------------------------------------------------------

TEST_F(SettlementFixture, TheDisplayMessageShowsTheModeAndAmountsOfTheMoment)
{
    member->memberInfo = memberInfo(77, "300", "100");
    member->memberLoginFlag = true;
    SettlementController* s = open(sale({line(1, "100", "100", "1")}));
    s->reduceAmount = Amount(15);
    s->collectionAmount = Amount(100);
    s->updateSettlementInfo();

    // Wraps the message with its code, as the display receives it, and builds it anew on each
    // call, so the result reflects the controller's state at that moment.
    auto dumpOf = [&](SettlementController::SubScreenArgs args = {}) {
        return SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged, s->settleInfoMessage(args)).toText();
    };
    // The whole text is compared, so the order of the keys, the nulls and the ".0" of whole
    // amounts are fixed too. The figures are 100 - 15 = 85 paid and 100 - 85 = 15 change.
    EXPECT_EQ(dumpOf(),
              R"({"code":902,"message":{"memberPhone":"13800000077","point":300.0,"collection":100.0,"change":15.0,)"
              R"("totalAmount":100.0,"paidAmount":85.0,"preferential":15.0,"payType":1,"mobilePayType":null,)"
              R"("wtPayCodeImageUrl":null,"merchantWechatPayCodeImageUrl":null,"merchantAliPayCodeImageUrl":null,)"
              R"("isAdShowSettleView":true}})");

    // No recomputation follows the switch, so the message has to adapt by itself. Outside cash it
    // reports the paid 85 as received and 0 as change, although collectionAmount still holds the
    // typed 100.
    s->paymentMode = PaymentMode::mobile;
    SettlementController::SubScreenArgs codes;
    codes.mobilePayType = 2;
    codes.wtPayCodeImageUrl = "https://pay.example/Code/AbC";
    const SettleInfoMessage mobile = s->settleInfoMessage(codes);
    EXPECT_EQ(mobile.collection, 85.0);
    EXPECT_EQ(mobile.change, 0.0);
    EXPECT_EQ(mobile.payType, 2);
    EXPECT_EQ(mobile.mobilePayType, 2);
    EXPECT_EQ(mobile.wtPayCodeImageUrl, "https://pay.example/Code/AbC");
    // Pay code details belong to a single call and are not remembered by the controller, so a
    // caller that wants the code to stay on the display has to pass it again.
    EXPECT_EQ(s->settleInfoMessage().mobilePayType, std::nullopt) << "a later recomputation drops the pay code";

    s->paymentMode = PaymentMode::signBill;
    EXPECT_EQ(s->settleInfoMessage().payType, 4);
    s->paymentMode = PaymentMode::card;
    EXPECT_EQ(s->settleInfoMessage().payType, 5);
    // The flag changes only this message. Left at its default, as in the first dump, it tells the
    // display to show the settlement.
    SettlementController::SubScreenArgs closing;
    closing.showSettleInfo = false;
    EXPECT_EQ(s->settleInfoMessage(closing).isAdShowSettleView, false);
}

// A member is logged in on purpose, to show that a return still sends null for the phone and
// points. Cash received and change are null and not 0, the refund of 50 is sent as -50 for both
// total and paid amount, and the line's price of 10 does not appear.
TEST_F(SettlementFixture, TheDisplayMessageOfAReturnIsNegativeAndNamesNoMember)
{
    member->memberInfo = memberInfo(77, "300", "100");
    member->memberLoginFlag = true;
    SettleInfoParam param = sale({line(1, "10", "10", "1")});
    param.orderType = OrderType::refundByGoods;
    param.refundAmount = 50.0;
    SettlementController* s = open(param);
    EXPECT_EQ(JsonText::dump(s->settleInfoMessage().toJson()),
              R"({"memberPhone":null,"point":null,"collection":null,"change":null,"totalAmount":-50.0,)"
              R"("paidAmount":-50.0,"preferential":0.0,"payType":1,"mobilePayType":null,"wtPayCodeImageUrl":null,)"
              R"("merchantWechatPayCodeImageUrl":null,"merchantAliPayCodeImageUrl":null,"isAdShowSettleView":true})");
}
