// A cash sale rung up on the till's own retail page: the main page opens
// "/main" against the sample back end, the scanner puts goods into the cart,
// the collect key opens the settlement screen through the link the main page
// installed, and after the payment the retail page takes the next scan; the
// work bench first opened after a sale shows it.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "app_window.h"
#include "routes/cashier/retail/pages/retail_page.h"
#include "routes/cashier/settlement/widget/settle_amount_text_field.h"
#include "routes/cashier/settlement/widget/settle_member_widgets.h"
#include "support/installed_links.h"
#include "routes/main/main_page.h"
#include "routes/user/controller/work_bench_controller.h"
#include "routes/user/workbench/work_bench_page.h"
#include "widgets/text_field_controller.h"

#include <QApplication>

namespace {

class SettlementFromRetailTest : public SettlementScreenTest
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        clock.advance(stationTime().toMSecsSinceEpoch());
        prepareStation();
        SpUtil::putBool(QStringLiteral("isLogin"), true);
        App::installHooks();
        // The goods catalogue has tests of its own: an empty goods pane here.
        installedRetailLinks().goodsPane = [] { return new QWidget; };
    }
    void TearDown() override
    {
        SettlementScreenTest::TearDown();
        removeRetailLinks();
    }

    // The window at 1440 x 810 with the main page, its tab 1 the retail page.
    void openTill()
    {
        AppFrameOptions options;
        options.home = [] { return new QLabel(QStringLiteral("splash")); };
        options.routes.insert(QStringLiteral("/main"), [](const RouteSettings&) { return new MainPage(); });
        options.routes.insert(QStringLiteral("/login"),
                              [](const RouteSettings&) { return new QLabel(QStringLiteral("login")); });
        showFrame(std::move(options));
        if (HasFatalFailure()) return;
        (void)frame->navigator()->pushNamedAndRemoveAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return retail() && retail()->isVisible && retail()->scannerController; },
                              kWaitLimit, "the retail page"));
        cart = Di::find<ShopCartForRetailController>();
        member = Di::find<MemberController>();
        orders = Di::find<OfflineOrderController>();
        global = Di::find<GlobalController>();
        ASSERT_TRUE(cart && member && orders && global);
    }

    _RetailPageState* retail() const
    {
        auto* page = frame ? frame->findChild<RetailPage*>() : nullptr;
        return page ? static_cast<_RetailPageState*>(page->state()) : nullptr;
    }
    // The main page's start-up loads have ended (their loading overlay keeps
    // the scanner field from the focus) and the scanner field has the focus.
    bool tillReady() const
    {
        auto* main = frame->findChild<MainPage*>();
        BaseWidgetState* state = main ? main->state() : nullptr;
        return state && state->isBuildFinish && !state->isShowLoading && !loadingShown() && scannerReady();
    }
    // Waits for the till to be ready, the clock moving its focus keeper on
    // meanwhile, as the seconds of a till do.
    bool waitTillReady(const char* what)
    {
        return waitUntil(
            [&] {
                if (tillReady()) return true;
                clock.advance(RetailPage::kFocusKeeperMs);
                return tillReady();
            },
            kWaitLimit, what);
    }
    bool scannerReady() const
    {
        return retail() && retail()->scannerController->hasFocus.peek() && QApplication::focusWidget() != nullptr;
    }
    // The code as the scanner types it, ended by Enter, into the focused field,
    // once the till is ready for it (the lookup of the code before covers the
    // page with its loading overlay).
    void scan(const QString& code)
    {
        ASSERT_TRUE(waitTillReady("the till ready for a scan"));
        for (const QChar c : code) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Return);
        flushEvents();
    }
    // Goods id -> quantity of the cart's lines.
    std::map<int64_t, Amount> cartLines() const
    {
        std::map<int64_t, Amount> lines;
        for (const GoodsBean& line : cart->goodsLines()) lines[line.id.value_or(0)] += line.number.value_or(0);
        return lines;
    }
};

}  // namespace

TEST_F(SettlementFromRetailTest, ACashSaleFromTheScannerBackToTheNextScan)
{
    openTill();
    ASSERT_TRUE(waitTillReady("the till ready for a scan"));

    // Green tea twice and a bottle of water: 3.50 x 2 + 2.00.
    int pieces = 0;
    for (const QString& code :
         {QStringLiteral("6920459905180"), QStringLiteral("6921168509256"), QStringLiteral("6920459905180")}) {
        scan(code);
        ++pieces;
        ASSERT_TRUE(waitUntil([&] { return cart->getGoodsNumber() == Amount(pieces); }));
    }
    ASSERT_TRUE(waitUntil([&] { return cartLines() == std::map<int64_t, Amount>{{200003, 2}, {200004, 1}}; }));

    tapNamed(QStringLiteral("collectButton"));
    waitForScreenLoaded();
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("9"));
    tap(shownChild(frame, QStringLiteral("settleField_str_shoukuan")));
    padKeys(QStringLiteral("DDDD10"));
    confirm();

    // While the success dialog shows: the cart is empty and the order list told.
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(shownText(QStringLiteral("successCollected")), QStringLiteral("¥10.00"));
    EXPECT_EQ(shownText(QStringLiteral("successChange")), QStringLiteral("¥1.00"));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);

    // The one order the back end was sent, created and paid in cash.
    expectOneCashOrder(9.0, 10.0, 1.0);
    const nlohmann::json body = recorded()[0]["body"];
    ASSERT_EQ(body["details"].size(), 2u);
    std::map<std::string, double> counts;
    for (const auto& detail : body["details"])
        counts[detail["name"].get<std::string>()] = detail["count"].get<double>();
    EXPECT_EQ(counts, (std::map<std::string, double>{{"康师傅绿茶 500ml", 2.0}, {"农夫山泉 550ml", 1.0}}));

    // The sale ticket after the drawer pulse, on the till printer.
    expectDrawerAndTicket({"XS100001", "9.00", "10.00"});

    // The dialog closes itself, the screen follows, and the retail page is in
    // front with its scanner field focused again.
    countDownTheSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return !successDialogShown() && !screenOpen(); }));
    EXPECT_EQ(Di::find<SettlementController>(), nullptr);
    ASSERT_TRUE(waitTillReady("the till ready for a scan"));
    EXPECT_TRUE(cart->isEmpty());

    // The next customer's first scan lands in the empty cart.
    scan(QStringLiteral("6928804011173"));
    ASSERT_TRUE(waitUntil([&] { return cartLines() == std::map<int64_t, Amount>{{200005, 1}}; }));
    EXPECT_EQ(recorded().size(), 1u);
}

// Goods scanned back into the cart, a weighed line among them, are returned
// from the retail page: each line gives back its amount to the cent, and the
// refund is what the lines give back.
TEST_F(SettlementFromRetailTest, AWeighedReturnFromTheRetailPageIsRefunded)
{
    openTill();
    ASSERT_TRUE(waitTillReady("the till ready"));
    cart->addBatch({line(7, "散装花生", "12.99", "0.333", 2), line(8, "矿泉水", "3.5", "2")});
    ASSERT_TRUE(waitUntil([&] {
        QWidget* button = shownChild(frame, QStringLiteral("returnButton"));
        return button && button->isEnabled();
    }));
    tapNamed(QStringLiteral("returnButton"));
    waitForScreenLoaded();
    EXPECT_TRUE(settlement->isRefund);
    confirm();
    closeSuccessDialog();

    const auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["refundAmount"], 11.33);
    ASSERT_EQ(refunds[0]["refundDetails"].size(), 2u);
    std::map<std::string, double> lines;
    for (const auto& detail : refunds[0]["refundDetails"])
        lines[detail["name"].get<std::string>()] = detail["sumPrice"].get<double>();
    EXPECT_EQ(lines, (std::map<std::string, double>{{"散装花生", 4.33}, {"矿泉水", 7.0}}));
    EXPECT_TRUE(cart->isEmpty());
}

// Escape closes the settlement screen as a tap beside its card does, whatever
// has the focus on it: each field of the screen that takes the focus, or none.
// However it closed, the first tap on the till afterwards is taken.
TEST_F(SettlementFromRetailTest, EscapeClosesTheScreenWhateverHasTheFocusAndTheNextTapIsTaken)
{
    openTill();
    ASSERT_TRUE(waitTillReady("the till ready"));
    cart->addBatch({line(1, "东方树叶", "5", "1")});

    // The screen opened by a tap on the till's collect key.
    const auto openScreen = [&] {
        QWidget* collect = shownChild(frame, QStringLiteral("collectButton"));
        ASSERT_NE(collect, nullptr);
        tap(collect);
        ASSERT_TRUE(waitUntil([&] { return screenOpen(); }, kWaitLimit, "the tap on the collect key"));
        waitForScreenLoaded();
    };
    // The fields of the open screen that a tap gives the focus to.
    const auto focusableFields = [&] {
        std::vector<QWidget*> fields;
        QWidget* card = shownChild(frame, QStringLiteral("settleCard"));
        for (QWidget* field : card ? card->findChildren<QWidget*>() : QList<QWidget*>()) {
            const bool kind =
                qobject_cast<SettleAmountTextField*>(field) || qobject_cast<SettleMemberLoginTextField*>(field);
            if (kind && field->isVisible() && (field->focusPolicy() & Qt::ClickFocus)) fields.push_back(field);
        }
        return fields;
    };

    openScreen();
    const std::size_t fieldCount = focusableFields().size();
    // Received, reduction, discount and the member's phone.
    ASSERT_EQ(fieldCount, 4u);
    // Each field focused in turn, then none (as the screen opens), then a tap beside the card.
    for (std::size_t round = 0; round <= fieldCount + 1; ++round) {
        if (round > 0) openScreen();
        if (HasFatalFailure()) return;
        const bool byTap = round == fieldCount + 1;
        if (round < fieldCount) {
            QWidget* field = focusableFields().at(round);
            SCOPED_TRACE(field->objectName().toStdString());
            tap(field);
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
            QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
        } else if (!byTap) {
            SCOPED_TRACE("no field focused");
            QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
        } else {
            tapBesideCard();
        }
        flushEvents();
        EXPECT_TRUE(waitUntil([&] { return !screenOpen(); }, kWaitLimit, "the screen to close")) << "round " << round;
        if (screenOpen()) tapBesideCard();
        ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
        // The till in front again, its cart as it was.
        EXPECT_EQ(cart->goodsLines().size(), 1u);
        ASSERT_TRUE(waitTillReady("the till ready"));
    }
    // The first tap after the last close opens the screen.
    openScreen();
    EXPECT_TRUE(recorded().empty());

    // Over the success dialog Escape leaves the paid screen to close with it.
    // The dialog stays until its button ends it (the clock stands still).
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
    flushEvents();
    EXPECT_TRUE(successDialogShown());
    EXPECT_TRUE(screenOpen());
    tapNamed(QStringLiteral("successCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return !successDialogShown() && !screenOpen(); }));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(sentTo("api/order-server/offline/cashPaid").size(), 1u);
}

// The user centre and its work bench are built with the main page, behind the
// till, and load the shift's figures then: none sold yet. After a cash sale
// the first tap on the user centre's entry loads them again, and the work
// bench hands over the figures of the sale.
TEST_F(SettlementFromRetailTest, TheWorkBenchFirstOpenedAfterASaleShowsTheSale)
{
    openTill();
    ASSERT_TRUE(waitTillReady("the till ready for a scan"));
    auto* bench = frame->findChild<WorkBenchPage*>();
    ASSERT_NE(bench, nullptr);
    EXPECT_FALSE(bench->isVisible());
    const auto benchState = [&] { return static_cast<_WorkBenchPageState*>(bench->state()); };
    const auto takings = [&] {
        auto* label = bench->findChild<CommonTextLabel*>(QStringLiteral("workBenchTakings"));
        return label ? label->text() : QString();
    };
    // The figures loaded behind the till: nothing sold.
    ASSERT_TRUE(waitUntil(
        [&] {
            return benchState() && benchState()->controller &&
                   benchState()->controller->handOverInfo.peek().has_value();
        },
        kWaitLimit, "the work bench's first figures"));
    EXPECT_EQ(takings(), QStringLiteral("0.00"));

    // A cash sale of 9.00.
    for (const QString& code :
         {QStringLiteral("6920459905180"), QStringLiteral("6921168509256"), QStringLiteral("6920459905180")})
        scan(code);
    ASSERT_TRUE(waitUntil([&] { return cart->getGoodsNumber() == Amount(3); }));
    tapNamed(QStringLiteral("collectButton"));
    waitForScreenLoaded();
    confirm();
    closeSuccessDialog();
    ASSERT_TRUE(waitTillReady("the till after the sale"));
    flushEvents();
    EXPECT_EQ(takings(), QStringLiteral("0.00"));

    // The user centre's entry: the work bench in view shows the sale.
    tapNamed(QStringLiteral("homeHeadImage"));
    ASSERT_TRUE(waitUntil([&] { return bench->isVisible(); }, kWaitLimit, "the user centre"));
    ASSERT_TRUE(waitUntil([&] { return takings() == QLatin1String("9.00"); }, kWaitLimit,
                          "the sale's takings on the work bench"));
    EXPECT_EQ(benchState()->controller->handOverInfo.peek()->orderCount, std::optional<int64_t>(1));
}
