// A stored-value recharge from the member details, paid in cash on the
// settlement screen end to end: the order sent, the recharge ticket through
// the fake printer, and the details fetched again.

#include "routes/member/member_fixture.h"

#include "routes/member/dialog/member_info_dialog.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "support/http_wait.h"
#include "support/scanner_wedge.h"
#include "widgets/tab_bar_item.h"

#include <set>

class MemberRechargeTest : public MemberDialogsTest
{
protected:
    static std::vector<nlohmann::json> cashOrders() { return sentTo("api/order-server/offline/cashPaid"); }
};

TEST_F(MemberRechargeTest, ARechargePaidInCashPrintsItsTicketAndReloadsTheDetails)
{
    openWindow();
    (void)MemberDialogParts::open(new MemberInfoDialog(QStringLiteral("13800000501"), std::nullopt, openerCart()),
                                  true);
    ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("memberInfoBalance")) == QStringLiteral("¥100.00"); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(shown(QStringLiteral("memberBackButton"))) << "opened as from the archive list";
    EXPECT_EQ(shownText(QStringLiteral("memberInfoPhone")), QStringLiteral("138****0501"));
    EXPECT_EQ(shownText(QStringLiteral("statAmount")), QStringLiteral("1288.50"));
    EXPECT_EQ(shownText(QStringLiteral("statRecharge")), QStringLiteral("500.00"));

    tapNamed(QStringLiteral("memberRechargeButton"));
    ASSERT_TRUE(waitFocusIn(QStringLiteral("rechargeAmountField")));
    // The gift alone is no recharge.
    tap(shown(QStringLiteral("giveAmountField")));
    ASSERT_TRUE(waitFocusIn(QStringLiteral("giveAmountField")));
    padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("20"));
    padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("K"));
    EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_czjebnwk"))));
    EXPECT_FALSE(shown(QStringLiteral("settleKeyBoard")));
    tap(shown(QStringLiteral("rechargeAmountField")));
    ASSERT_TRUE(waitFocusIn(QStringLiteral("rechargeAmountField")));
    typeKeys(QStringLiteral("100"));
    EXPECT_EQ(static_cast<RawKeyboardBoxWidget*>(shown(QStringLiteral("giveAmountField")))->display()->text(),
              QStringLiteral("20"));
    padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("K"));

    // Paid in cash on the settlement screen.
    ASSERT_TRUE(waitShown(QStringLiteral("settleKeyBoard")));
    ASSERT_TRUE(waitUntil([&] { return !loadingShown() && transitionsDone(); }));
    padKeys(QStringLiteral("settleKeyBoard"), QStringLiteral("K"));
    // The success dialog counts down and the screen closes.
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); })) << toast().toStdString();
    countDownTheSuccessDialog();
    ASSERT_TRUE(waitGone(QStringLiteral("settleKeyBoard"))) << toast().toStdString();

    const auto sent = cashOrders();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["orderType"], 2);
    EXPECT_EQ(sent[0]["memberId"], 501);
    EXPECT_EQ(sent[0]["customerPhone"], "13800000501");
    EXPECT_EQ(sent[0]["givenBalance"], 20.0);
    EXPECT_EQ(sent[0]["totalPrice"], 100.0);
    ASSERT_EQ(sent[0]["details"].size(), 1u);
    EXPECT_EQ(sent[0]["details"][0]["name"], "13800000501");

    // The recharge dialog closed itself; the details show the new balance.
    ASSERT_TRUE(waitGone(QStringLiteral("memberRechargePanel")));
    ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("memberInfoBalance")) == QStringLiteral("¥220.00"); }))
        << shownText(QStringLiteral("memberInfoBalance")).toStdString();
    EXPECT_TRUE(shown(QStringLiteral("memberInfoPanel")));

    ASSERT_TRUE(waitUntil([&] { return printedTogether().contains("XS100001"); }));
    const QByteArray ticket = printedTogether();
    EXPECT_TRUE(ticket.startsWith(QByteArray::fromHex("1b40")));
    EXPECT_TRUE(ticket.contains("13800000501"));
    EXPECT_TRUE(ticket.contains("100.00"));
    EXPECT_TRUE(ticket.contains(QByteArray::fromHex("1b6d"))) << "cut";
}

TEST_F(MemberRechargeTest, ASettlementClosedUnpaidKeepsTheAmounts)
{
    openWindow();
    (void)MemberDialogParts::open(new MemberInfoDialog(QStringLiteral("13800000501"), std::nullopt, openerCart()),
                                  true);
    ASSERT_TRUE(waitShown(QStringLiteral("memberRechargeButton")));
    ASSERT_TRUE(waitIdle());
    tapNamed(QStringLiteral("memberRechargeButton"));
    ASSERT_TRUE(waitFocusIn(QStringLiteral("rechargeAmountField")));
    // At most 5 integer digits and 2 decimals, on the keypad as on the keyboard.
    padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("123456"));
    typeKeys(QStringLiteral(".129"));
    EXPECT_EQ(static_cast<RawKeyboardBoxWidget*>(shown(QStringLiteral("rechargeAmountField")))->display()->text(),
              QStringLiteral("12345.12"));
    padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("K"));
    ASSERT_TRUE(waitShown(QStringLiteral("settleLayer")));
    ASSERT_TRUE(waitUntil([&] { return !loadingShown() && transitionsDone(); }));
    tapBesideCard();
    ASSERT_TRUE(waitGone(QStringLiteral("settleLayer")));
    EXPECT_TRUE(shown(QStringLiteral("memberRechargePanel"))) << "back to the recharge, unpaid";
    EXPECT_EQ(static_cast<RawKeyboardBoxWidget*>(shown(QStringLiteral("rechargeAmountField")))->display()->text(),
              QStringLiteral("12345.12"));
    EXPECT_TRUE(cashOrders().empty());
}

// The pay modes a recharge offers follow the shop's payment set-up, and its
// settlement opens only in one of them: the mode used last where the shop
// offers it, else cash. Shops of the sample: 101 with mobile and card, 103
// with card only, 102 with neither.
TEST_F(MemberRechargeTest, ARechargeOpensAndPaysOnlyInAModeTheShopHas)
{
    struct Shop
    {
        int64_t id;
        std::set<PaymentMode> offered;
    };
    const Shop shops[] = {
        {101, {PaymentMode::cash, PaymentMode::mobile, PaymentMode::card}},
        {103, {PaymentMode::cash, PaymentMode::card}},
        {102, {PaymentMode::cash}},
    };
    const auto entry = [this](PaymentMode mode) {
        return qobject_cast<SettleTabBarItem*>(shown(QStringLiteral("settleMode_") + enumName(mode)));
    };
    for (const Shop& shop : shops) {
        SCOPED_TRACE(testing::Message() << "shop " << shop.id);
        // The shop's payment set-up, as the main page loads it on entering the shop.
        SpUtil::putInt("shopId", shop.id);
        auto* payments = Di::find<MobilePayConfigurationService>();
        ASSERT_NE(payments, nullptr);
        payments->mobilePayConfigurationBean.reset();
        QCoro::waitFor(payments->queryConfiguration());
        ASSERT_TRUE(payments->mobilePayConfigurationBean.has_value());

        reopenIn(*locale);
        (void)MemberDialogParts::open(new MemberInfoDialog(QStringLiteral("13800000501"), std::nullopt, openerCart()),
                                      true);
        ASSERT_TRUE(waitShown(QStringLiteral("memberRechargeButton")));
        ASSERT_TRUE(waitIdle());
        tapNamed(QStringLiteral("memberRechargeButton"));
        ASSERT_TRUE(waitFocusIn(QStringLiteral("rechargeAmountField")));
        typeKeys(QStringLiteral("100"));

        for (const PaymentModeRow& last : kPaymentModes) {
            SCOPED_TRACE(testing::Message() << "last used: " << enumName(last.mode).toStdString());
            SpUtil::putString(QStringLiteral("lastTimeSettlePayMode"), enumName(last.mode));
            padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("K"));
            ASSERT_TRUE(waitShown(QStringLiteral("settleLayer")));
            ASSERT_TRUE(waitUntil([&] { return !loadingShown() && transitionsDone(); }));
            auto* settlement = Di::find<SettlementController>();
            ASSERT_NE(settlement, nullptr);

            // Opened in the mode used last where the shop offers it, else in cash; the menu shows it.
            const PaymentMode opened = shop.offered.count(last.mode) ? last.mode : PaymentMode::cash;
            EXPECT_EQ(enumName(settlement->paymentModeValue()), enumName(opened));
            ASSERT_NE(entry(opened), nullptr);
            EXPECT_TRUE(entry(opened)->isSelected());

            // Each entry of the menu, tapped: what the shop offers is taken, the
            // rest is refused with its reason and the mode stays.
            if (&last == &kPaymentModes.front()) {
                for (const PaymentModeRow& mode : kPaymentModes) {
                    SCOPED_TRACE(testing::Message() << "tapped: " << enumName(mode.mode).toStdString());
                    const PaymentMode before = settlement->paymentModeValue();
                    clearToast();
                    tap(entry(mode.mode));
                    if (shop.offered.count(mode.mode)) {
                        EXPECT_EQ(enumName(settlement->paymentModeValue()), enumName(mode.mode));
                        EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();
                    } else {
                        EXPECT_EQ(enumName(settlement->paymentModeValue()), enumName(before));
                        EXPECT_FALSE(toast().isEmpty());
                    }
                }
            }
            tapBesideCard();
            ASSERT_TRUE(waitGone(QStringLiteral("settleLayer")));
            ASSERT_TRUE(waitShown(QStringLiteral("memberRechargePanel")));
        }
    }
    EXPECT_TRUE(cashOrders().empty());
}

// A recharge paid by mobile payment (the customer's code scanned, or the
// shop's code that the customer scans) or by card reaches her card on the back
// end as a cash recharge does: the details read back show each 10.00 and its
// 10 points added.
TEST_F(MemberRechargeTest, ARechargePaidByMobileOrCardReachesHerCard)
{
    // The pay page waits three seconds (of the fixture's clock) between its
    // questions whether the shop's code was paid.
    // Shop 101's payment set-up, as the main page loads it: mobile payment and card.
    auto* payments = Di::find<MobilePayConfigurationService>();
    ASSERT_NE(payments, nullptr);
    payments->mobilePayConfigurationBean.reset();
    QCoro::waitFor(payments->queryConfiguration());
    // The shop's code is paid by the time the page first asks.
    control("sample/pay/switches", {{"statuses", {1}}});
    openWindow();
    (void)MemberDialogParts::open(new MemberInfoDialog(QStringLiteral("13800000501"), std::nullopt, openerCart()),
                                  true);
    ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("memberInfoBalance")) == QStringLiteral("¥100.00"); }));
    ASSERT_EQ(shownText(QStringLiteral("memberInfoPoint")), QStringLiteral("120"));

    enum class Way { customerCode, shopCode, card, cash };
    struct Case
    {
        const char* about;
        PaymentMode mode;
        Way way;
        const char* balance;
        const char* points;
    };
    const Case cases[] = {
        {"the customer's code scanned", PaymentMode::mobile, Way::customerCode, "¥110.00", "130"},
        {"the shop's code scanned by her", PaymentMode::mobile, Way::shopCode, "¥120.00", "140"},
        {"a bank card", PaymentMode::card, Way::card, "¥130.00", "150"},
        {"cash", PaymentMode::cash, Way::cash, "¥140.00", "160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        ASSERT_TRUE(waitIdle());
        tapNamed(QStringLiteral("memberRechargeButton"));
        ASSERT_TRUE(waitFocusIn(QStringLiteral("rechargeAmountField")));
        typeKeys(QStringLiteral("10"));
        padKeys(QStringLiteral("rechargeKeyBoard"), QStringLiteral("K"));
        ASSERT_TRUE(waitShown(QStringLiteral("settleKeyBoard")));
        ASSERT_TRUE(waitUntil([&] { return !loadingShown() && transitionsDone(); }));
        tap(shown(QStringLiteral("settleMode_") + enumName(c.mode)));
        ASSERT_EQ(enumName(Di::find<SettlementController>()->paymentModeValue()), enumName(c.mode));
        padKeys(QStringLiteral("settleKeyBoard"), QStringLiteral("K"));
        switch (c.way) {
        case Way::customerCode:
            ASSERT_TRUE(waitShown(QStringLiteral("mobilePayScanner")));
            ASSERT_TRUE(waitFocusIn(QStringLiteral("mobilePayScanner")));
            scanIntoWindow(frame, QStringLiteral("134567890123456789"));
            break;
        case Way::shopCode:
            ASSERT_TRUE(waitShown(QStringLiteral("mobilePayAmount")));
            ASSERT_TRUE(waitForAnswers());
            clock.advance(3000);
            break;
        case Way::card:
            ASSERT_TRUE(waitShown(QStringLiteral("cardPayBank1")));
            tapNamed(QStringLiteral("cardPayBank1"));
            tapNamed(QStringLiteral("cardPayCommit"));
            ASSERT_TRUE(waitShown(QStringLiteral("cardPayConfirm")));
            ASSERT_TRUE(waitForAnswers());
            tapNamed(QStringLiteral("cardPayConfirm"));
            break;
        case Way::cash: break;
        }
        // The success dialog counts down and the screen closes.
        ASSERT_TRUE(waitUntil([&] { return successDialogShown(); })) << toast().toStdString();
        countDownTheSuccessDialog();
        ASSERT_TRUE(waitGone(QStringLiteral("settleKeyBoard"))) << toast().toStdString();
        // Her details, loaded again from the back end.
        ASSERT_TRUE(waitGone(QStringLiteral("memberRechargePanel")));
        EXPECT_TRUE(waitUntil([&] {
            return shownText(QStringLiteral("memberInfoBalance")) == QString::fromUtf8(c.balance);
        })) << shownText(QStringLiteral("memberInfoBalance")).toStdString();
        EXPECT_EQ(shownText(QStringLiteral("memberInfoPoint")), QLatin1String(c.points));
    }
}
