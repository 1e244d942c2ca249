// The member column of the settlement screen, the success dialogs' count-down
// and the pictures of the screen with a member, in Chinese and English.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "framework/clock.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/dialog/pay_success_dialogs.h"
#include "routes/cashier/settlement/service/settle_member_info_service.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "widgets/common_text.h"

namespace {

// Adds to the screen fixture a ready member and a reader for the member column. The member is put
// straight into the member state, so no log-in request or typed number is involved. It may be set
// before or after the sale is opened. Either way the figures arrive later, and the tests wait for
// nine row values to know that the column has settled.
class SettlementMemberAreaTest : public SettlementScreenTest
{
protected:
    void logInChen()
    {
        MemberInfoBean m = memberRecord(501, "13800000501", "100", "120");
        MemberCustomAttr hobby;
        hobby.name = "爱好";
        // The value is a JSON array kept as text. The column has to parse it and join the entries
        // with full-width commas, giving 阅读，跑步，烘焙.
        hobby.value = R"(["阅读","跑步","烘焙"])";
        m.properties = std::vector<MemberCustomAttr>{hobby};
        member->setMember(m);
    }
    QStringList rowValues() const
    {
        QStringList values;
        // The value labels of the rows share one object name, so a search by name collects the
        // whole column in child order, and the tests compare that order too. The cast below is
        // unchecked: the name must stay reserved for CommonTextLabel.
        for (QWidget* w : frame->findChildren<QWidget*>(QStringLiteral("memberRowValue")))
            if (w->isVisible()) values << static_cast<CommonTextLabel*>(w)->text();
        return values;
    }
};

}  // namespace

TEST_F(SettlementMemberAreaTest, TheMemberColumnShowsTheRecordFiguresAndFormRows)
{
    logInChen();
    openSale({line(1, "可乐", "3", "2")});
    // Creation time, status, growth, the form's e-mail and hobbies, consumption
    // amount and count, recharge total and count (no birthday: none is known).
    ASSERT_TRUE(waitUntil([&] { return rowValues().size() == 9; })) << rowValues().join(',').toStdString();
    // The status is compared through trKey because it is a translated text, while the other values
    // are data and stay the same in either language.
    EXPECT_EQ(rowValues(), (QStringList{QStringLiteral("2024-05-01"), trKey(QStringLiteral("str_zhenchang")),
                                        QStringLiteral("360"), QStringLiteral("chen.jing@example.com"),
                                        QStringLiteral("阅读，跑步，烘焙"), QStringLiteral("1288.50"),
                                        QStringLiteral("23"), QStringLiteral("500.00"), QStringLiteral("4")}));
    auto* phone = qobject_cast<CommonTextLabel*>(shownChild(frame, QStringLiteral("memberPhone")));
    ASSERT_NE(phone, nullptr);
    // The middle four digits are masked: 13800000501 keeps 138 and 0501.
    EXPECT_EQ(phone->text(), QStringLiteral("138****0501"));
}

// Needs no window or fixture, because the rows are built by a static function from the member and
// the statistics alone.
TEST(SettleMemberRows, MissingStatisticsAndDatesLeaveTheirRowsOut)
{
    MemberInfoBean m;
    m.status = 2;
    // Zero stands for no birthday and must not turn into a date row.
    m.birthDay = 0;
    m.growthValue = 5;
    SettleMemberInfo info;
    // Of the four consumption and recharge figures this one is set, so one statistics row is
    // expected and the other three are left out rather than shown as zero.
    info.statistics.recharge = 12.5;
    MemberInfoAttrBean gender;
    gender.key = "性别";
    gender.type = 1;
    gender.name = "gender";
    // Configuring an attribute is not enough to get a row: the member has no gender set here, and
    // the expected keys do not contain it.
    info.attrConfigure.push_back(gender);
    const auto rows = SettleMemberInfoService::createShowAttrDatas(m, info);
    QStringList keys;
    for (const auto& row : rows) keys << QString::fromStdString(*row.key);
    EXPECT_EQ(keys, (QStringList{trKey(QStringLiteral("str_zhuangtai")), trKey(QStringLiteral("str_chengzhangzhi")),
                                 trKey(QStringLiteral("str_chuzhiedu"))}));
}

// Both refusals are checked by their toast and by the state staying as it was.
TEST_F(SettlementMemberAreaTest, LoginIsRefusedOnReturnsAndLogoutWhilePaymentPagesAreOpen)
{
    SettleInfoParam refund;
    refund.orderType = OrderType::refundByGoods;
    refund.refundAmount = 6.0;
    refund.goodsBeans = std::vector<GoodsBean>{line(1, "可乐", "3", "2")};
    openSettlement(refund);
    tapNamed(QStringLiteral("memberLoginButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_thddbndlhy")));
    // The return screen must be gone before the sale opens, or the lookups by name below could
    // find the widgets of the old screen.
    tapBesideCard();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));

    openSale({line(1, "可乐", "3", "2")});
    tapNamed(QStringLiteral("memberLoginButton"));
    // The same button on a sale gives another message, here because no number has been typed yet.
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qsrsjh")));
    logInChen();
    // Her figures come a moment after the log-in and rebuild the column,
    // log-out included: the cashier taps the column they have settled.
    ASSERT_TRUE(waitUntil([&] { return rowValues().size() == 9; }));
    // The flag is switched by hand, so the refusal is tested without opening a payment page.
    settlement->memberChangeEnabled.set(false);
    tapNamed(QStringLiteral("memberLogout"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_dqztjzdchycz")));
    EXPECT_TRUE(member->isMemberLogin());
    settlement->memberChangeEnabled.set(true);
    tapNamed(QStringLiteral("memberLogout"));
    EXPECT_FALSE(member->isMemberLogin());
    // The log-in field comes back when the column is rebuilt, which may be after the tap has
    // returned, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("memberLoginField")) != nullptr; }));
}

TEST_F(SettlementMemberAreaTest, TheLoginFieldTakesDigitsBackspaceAndNothingElse)
{
    openSale({line(1, "可乐", "3", "2")});
    QWidget* field = shownChild(frame, QStringLiteral("memberLoginField"));
    ASSERT_NE(field, nullptr);
    tap(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    // The letter is dropped, leaving 138. Backspace makes it 13, and the next two digits give
    // 1305.
    QTest::keyClicks(field, QStringLiteral("13a8"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("05"));
    // These casts are unchecked, so the settlement screen has to be the top route at this point.
    auto* state = static_cast<_SettlementMainPageState*>(
        static_cast<SettlementMainPage*>(frame->navigator()->topRoute()->page())->state());
    EXPECT_EQ(state->memberLoginTextFieldController->text.peek(), QStringLiteral("1305"));
}

TEST_F(SettlementMemberAreaTest, TheScreenWithAMemberInChineseAndEnglish)
{
    logInChen();
    openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
    // Nine rows alone do not make a steady picture: a running transition or the loading overlay
    // would still be in it.
    ASSERT_TRUE(waitUntil([&] { return rowValues().size() == 9 && transitionsDone() && !loadingShown(); }));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("memberInfo"), QStringLiteral("settlement_member_zh")).isNull());
    frame->relocalise(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    // Read after the language change, so this is the English label. The row count was nine before
    // the change as well, so the label is what proves that the column was rebuilt.
    const QString created = trKey(QStringLiteral("str_chuangjianshijianm")) + QStringLiteral("：");
    ASSERT_TRUE(waitUntil([&] {
        return shownText(QStringLiteral("memberRowLabel")) == created && rowValues().size() == 9 && transitionsDone() &&
               !loadingShown();
    })) << shownText(QStringLiteral("memberRowLabel")).toStdString();
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("memberInfo"), QStringLiteral("settlement_member_en")).isNull());
}

TEST_F(SettlementMemberAreaTest, TheLoadingOverlaySpeaksTheLanguageChosenWhileItShows)
{
    // The screen's mobile-pay settings come when the test has looked.
    useScriptedServer();
    // The answer is held back before the screen opens and asks for it. Otherwise the overlay could
    // be gone before its text is read.
    HeldAnswer settings(scripted, "GET", "api/es-server/shopCode/getByShopId",
                        ScriptedAnswer::ok(nlohmann::ordered_json{{"id", 1}, {"mobilePaymentFlag", false}}));
    openWindow();
    cart->addBatch({line(1, "可乐", "3", "2")});
    SettleInfoParam param;
    param.industryMode = IndustryMode::retail;
    param.orderType = OrderType::cashier;
    // The goods are taken from the cart, so the batch has to be added first.
    param.goodsBeans = cart->findSettleGoodsList();
    (void)SettlementMainPage::open(std::move(param));
    ASSERT_TRUE(waitUntil([&] { return loadingShown(); }));
    EXPECT_EQ(frame->overlay()->shownText(), QStringLiteral("加载中..."));
    frame->relocalise(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    // Lets the pending updates run. The request is still held, so the text has to change on an
    // overlay that is already showing.
    flushEvents();
    EXPECT_EQ(frame->overlay()->shownText(), QStringLiteral("Loading"));
    settings.release();
    ASSERT_TRUE(waitUntil([&] { return !loadingShown(); }));
}

TEST_F(SettlementMemberAreaTest, SuccessDialogsCountDownAndIgnoreTapsOutside)
{
    // The dialogs are opened from their parameters over a bare window, with no settlement screen
    // or payment behind them.
    openWindow();
    // The clock stands while the dialogs are looked at and tapped beside.
    CashPaySuccessDialogParam cash;
    cash.totalAmount = 73.5;
    cash.discountAmount = 0.0;
    cash.paidAmount = 73.5;
    // 100.00 collected for 73.50 leaves 26.50. The test supplies the change itself, so what is
    // checked is the display and not the subtraction.
    cash.collectionAmount = 100.0;
    cash.changeAmount = 26.5;
    // The future completes when the dialog closes, which lets the test tell a closed dialog from
    // one that is still open.
    const RouteFuture closed = BasePaySuccessDialog::show(cash);
    ASSERT_TRUE(waitUntil([&] { return successDialogShown() && transitionsDone(); }));
    EXPECT_EQ(shownText(QStringLiteral("successCollected")), QStringLiteral("¥100.00"));
    EXPECT_EQ(shownText(QStringLiteral("successChange")), QStringLiteral("¥26.50"));
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("successCloseButton"), QStringLiteral("settlement_cash_success")).isNull());
    // A tap beside the panel leaves it open.
    QWidget* surface = shownChild(frame, QStringLiteral("dialogSurface"));
    ASSERT_NE(surface, nullptr);
    ::tap(surface, QPoint(5, 5));
    // Gives a wrongly started close the chance to run before the checks below.
    flushEvents();
    EXPECT_FALSE(closed.isCompleted());
    EXPECT_TRUE(successDialogShown());
    // The button closes it at once.
    tapNamed(QStringLiteral("successCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return closed.isCompleted(); }));

    RefundSuccessDialogParam refund;
    // Refund amounts are handed over as positive numbers and the dialog adds the minus sign. The
    // discount is left unset and shows as ¥0.00 without a sign.
    refund.totalAmount = 50.0;
    refund.paidAmount = 50.0;
    const RouteFuture refunded = BasePaySuccessDialog::show(refund);
    ASSERT_TRUE(waitUntil([&] { return successDialogShown() && transitionsDone(); }));
    const auto rows = successRows();
    EXPECT_EQ(rows.at(QStringLiteral("str_yinshoujine")), QStringLiteral("¥-50.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_youhuijine")), QStringLiteral("¥0.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_shishoujine")), QStringLiteral("¥-50.00"));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("successCloseButton"), QStringLiteral("settlement_refund_success"))
                     .isNull());
    tapNamed(QStringLiteral("successCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return refunded.isCompleted(); }));

    // Left alone, a dialog closes itself when its count-down of three ticks ends.
    SignBillPaySuccessDialogParam signBill;
    signBill.paidAmount = 88.0;
    const RouteFuture signed_ = BasePaySuccessDialog::show(signBill);
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    // Two of the three ticks pass and the dialog must still be open. The third tick below closes
    // it.
    clock.advance(2 * CountDownTimerService::tickMs());
    flushEvents();
    EXPECT_FALSE(signed_.isCompleted());
    EXPECT_TRUE(successDialogShown());
    clock.advance(CountDownTimerService::tickMs());
    ASSERT_TRUE(waitUntil([&] { return signed_.isCompleted() && !successDialogShown(); }));
}

// A plain test without the fixture, so it has to install and remove its own clock.
TEST(CountDownTimer, CountsToZeroOnceOnTheFrameworksClockAndStopsWhenCancelled)
{
    ManualClock clock;
    // Installed before a timer starts, so that the ticks are scheduled on the manual clock.
    Clock::install(&clock);
    int finished = 0;
    CountDownTimerService timer(3, [&finished] { ++finished; });
    std::vector<int> seen;
    RxSubscription watch = timer.count.listenValue([&seen](const int& count) { seen.push_back(count); });
    timer.startTimer();
    // One millisecond short of a tick nothing is reported, which also shows that subscribing does
    // not deliver the starting count. The next millisecond brings the count from 3 to 2.
    clock.advance(CountDownTimerService::tickMs() - 1);
    EXPECT_TRUE(seen.empty());
    clock.advance(1);
    EXPECT_EQ(seen, std::vector<int>{2});
    // Far more time than the two remaining ticks need: the count must stop at 0, call back once
    // and leave nothing scheduled on the clock.
    clock.advance(10 * CountDownTimerService::tickMs());
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(clock.pendingCount(), 0);

    CountDownTimerService cancelled(3, [&finished] { ++finished; });
    cancelled.startTimer();
    clock.advance(CountDownTimerService::tickMs());
    cancelled.cancel();
    clock.advance(10 * CountDownTimerService::tickMs());
    // One tick took the count from 3 to 2, and cancelling freezes it there. Both timers share the
    // finished counter, so it stays at 1 from the first timer.
    EXPECT_EQ(cancelled.count.peek(), 2);
    EXPECT_EQ(finished, 1);
    // The clock is a local object and must be taken out before it is destroyed. The checks above
    // are EXPECTs, so a failed one does not return early and skip this line.
    Clock::install(nullptr);
}
