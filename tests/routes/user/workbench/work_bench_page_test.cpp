// The work bench in the user centre's pane against the scripted back end: the
// shift's figures as the page shows them, the silent reload when the page
// comes back into view, and the hand-over's refusals and failed steps, each of
// which leaves the cashier logged in and free to tap again.

#include "routes/user/user_security_fixture.h"

#include "routes/user/fake_printer.h"

#include "framework/translations.h"
#include "framework/ui/overlay_slot.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/user/workbench/work_bench_page.h"
#include "support/screenshot.h"
#include "support/text_fit.h"
#include "widgets/common_text.h"
#include "widgets/show_alert_dialog.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include "support/test_paths.h"

using namespace security_paths;

namespace {

// Yields null when the file cannot be opened and a discarded value when it does not parse, since
// parsing runs with exceptions off. Each call reads the file anew, so a test may change its copy
// freely.
OJson handOverFixture()
{
    QFile file((testFixturesDir() + QStringLiteral("/handover.json")));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return OJson::parse(file.readAll().toStdString(), nullptr, false);
}

// Counts how often the loading overlay is shown and hands everything on.
class CountingOverlay : public OverlayPresenter
{
public:
    // Keeps a reference to the target, which therefore has to outlive this object.
    explicit CountingOverlay(OverlayPresenter& target) : m_target(target) {}
    void showToast(const QString& text) override { m_target.showToast(text); }
    void showLoading() override
    {
        // Just this call is counted, because a silent reload differs from a first load by not
        // asking for the loading overlay.
        ++loadingShown;
        m_target.showLoading();
    }
    void dismiss() override { m_target.dismiss(); }
    void dismissLoading() override { m_target.dismissLoading(); }
    int loadingShown = 0;

private:
    OverlayPresenter& m_target;
};

class WorkBenchTest : public UserSecurityFixture
{
protected:
    static void SetUpTestSuite() { useFakeLibUsb(); }

    void SetUp() override
    {
        UserSecurityFixture::SetUp();
        // Comes after the base set-up, which prepares the preference store and signs the cashier
        // in but sets no role.
        SpUtil::putString(QStringLiteral("userRoleName"), QStringLiteral("店长"));
        fakeusb_reset();
    }
    void TearDown() override
    {
        // The recorder is installed as a raw pointer, so it has to be taken out before its owner
        // frees it. It is null in tests that open the page without openWorkBench.
        if (counting) OverlayPresenter::remove(counting.get());
        UserSecurityFixture::TearDown();
    }

    void openWorkBench(const OJson& figures)
    {
        // Clearing first makes the wait for one request below count this page's own load and
        // nothing earlier. The answer is scripted before the page opens, because opening it starts
        // the load.
        server.clearRequests();
        server.on("GET", kHandoverFind, ScriptedAnswer::ok(figures));
        openUserCentre([] { return new WorkBenchPage(); });
        // Installed after the page has opened, so the overlay of the first load is not counted and
        // loadingShown starts at 0 for whatever follows.
        counting = std::make_unique<CountingOverlay>(overlay);
        OverlayPresenter::install(counting.get());
        ASSERT_TRUE(waitForRequests(1));
        ASSERT_TRUE(
            waitUntil([&] { return !overlay.loading && text(QStringLiteral("workBenchLoginTime")).size() > 6; }));
    }

    // Label and value of every overview row, top to bottom and column after column.
    std::vector<std::pair<QString, QString>> overview() const
    {
        std::vector<std::pair<QString, QString>> rows;
        for (QWidget* row : frame->findChildren<QWidget*>(QStringLiteral("overviewRow"))) {
            // Hidden rows are skipped here and in overviewColour alike, so an index into this list
            // names the same row there.
            if (!row->isVisible()) continue;
            auto* value = row->findChild<CommonTextLabel*>(QStringLiteral("overviewValue"));
            rows.emplace_back(row->accessibleName(), value ? value->text() : QString());
        }
        return rows;
    }
    QColor overviewColour(int index) const
    {
        QList<QWidget*> shown;
        for (QWidget* row : frame->findChildren<QWidget*>(QStringLiteral("overviewRow")))
            if (row->isVisible()) shown << row;
        // An index past the last visible row gives an invalid colour, which fails the comparison
        // instead of reading beyond the list.
        return shown.value(index) ? shown[index]->findChild<CommonTextLabel*>(QStringLiteral("overviewValue"))->color()
                                  : QColor();
    }
    QString text(const QString& name) const
    {
        auto* label = find<CommonTextLabel>(name);
        // The marker makes a missing label show up in the failure message and keeps it apart from
        // a label with empty text.
        return label ? label->text() : QStringLiteral("<none>");
    }
    QWidget* dialogButton(int index) const
    {
        // Asks the window's own navigator and not the pane's, as the confirmation opens over the
        // whole window. The result is null while any other page is on top, so callers can poll it.
        Route* top = frame->navigator()->topRoute();
        auto* alert = top ? qobject_cast<ShowAlertDialog*>(top->page()) : nullptr;
        return alert ? alert->findChild<QWidget*>(QStringLiteral("button%1").arg(index)) : nullptr;
    }
    // Taps the hand-over button and answers the confirmation with the button's index.
    void handOver(int answer)
    {
        tapNamed(QStringLiteral("handOverButton"));
        // The dialog is waited for because it need not be up when the tap returns. Answer 0
        // cancels and 1 confirms. A failed assertion here leaves just this helper, and the calling
        // test goes on.
        ASSERT_TRUE(waitUntil([&] { return dialogButton(answer) != nullptr; }));
        tap(dialogButton(answer));
        flushEvents();
    }
    // A printer at the drawer that prints one hand-over copy, alone in the fake.
    static void plugDrawerPrinter()
    {
        // Drops the devices and transfers of an earlier round, so that bulkTransfers counts from 0
        // for the printer plugged in next.
        fakeusb_reset();
        (void)plugTillPrinter(31, true, 1);
    }
    static int bulkTransfers() { return int(transfersTo(-1).size()); }

    std::unique_ptr<CountingOverlay> counting;
};

TEST_F(WorkBenchTest, ShowsTheShiftFiguresOfTheBackEnd)
{
    OJson figures = handOverFixture();
    // With 100 recharged for 90 paid, the discount row must read 10.00 and the takings 56 + 90 =
    // 146.00. The two keys erased below must show as 0.00 and 0.
    figures["rechargeTotalAmount"] = 100;
    figures["rechargeAmount"] = 90;
    figures["refundAmount"] = 12.5;
    figures.erase("cardPayAmount");
    figures.erase("timesCardCount");
    openWorkBench(figures);

    const RecordedRequest request = server.requests().front();
    EXPECT_EQ(request.method + " " + request.path, "GET " + kHandoverFind);
    // Compared as an ordered list, so the order of the query parameters is checked along with
    // their values.
    EXPECT_EQ(request.query, (std::vector<std::pair<std::string, std::string>>{
                                 {"shopId", "101"}, {"userId", "1001"}, {"macNo", macNo()}}));
    EXPECT_FALSE(overlay.loading);

    EXPECT_EQ(text(QStringLiteral("workBenchGreeting")), QStringLiteral("你好！林晓"));
    EXPECT_EQ(text(QStringLiteral("workBenchLoginTime")), QStringLiteral("登录时间：2024-03-05 08:30:00"));
    // Sales collected and recharges paid, added exactly.
    EXPECT_EQ(text(QStringLiteral("workBenchTakings")), QStringLiteral("146.00"));
    EXPECT_EQ(text(QStringLiteral("workBenchPettyCash")), QStringLiteral("200.00"));

    using Row = std::pair<QString, QString>;
    // Kept as an ordered list and not a map, because labels such as "优惠" and "实收" stand in more
    // than one column and only their position tells them apart.
    const std::vector<Row> expected{
        {"销售应收", "58.50"},
        {"销售单数", "3"},
        {"优惠", "2.50"},
        {"销售实收", "56.00"},
        {"充值", "100.00"},
        {"充值单数", "0"},
        {"优惠", "10.00"},
        {"实收", "90.00"},
        {"赠送", "0.00"},
        // The payment rows, as kHandOverPayRows orders them.
        {"现金支付", "36.00"},
        {"储值支付", "0.00"},
        {"签单支付", "0.00"},
        {"刷卡支付", "0.00"},
        {"手机支付(微信)", "20.00"},
        {"手机支付(支付宝)", "0.00"},
        {"手机支付(个人)", "0.00"},
        {"刷脸支付(微信)", "0.00"},
        {"刷脸支付(支付宝)", "0.00"},
        {"退款单数", "0"},
        {"退款金额", "12.50"},
        {"购买金额", "0.00"},
        {"购买张数", "0"},
        {"优惠", "0.00"},
        {"实收", "0.00"},
    };
    EXPECT_EQ(overview(), expected);
    // QColor ignores the alpha byte when built from such a number, so this is an opaque colour.
    const QColor red(0xFFFF5B3C);
    EXPECT_EQ(overviewColour(6), red) << "the recharge discount";
    // The position is looked up and not written out, so it stays right if payment rows above it
    // are added or removed.
    const auto refund = std::find(expected.begin(), expected.end(), Row{"退款金额", "12.50"});
    EXPECT_EQ(overviewColour(int(refund - expected.begin())), red) << "the refund amount";
    // The recharge paid stands right after the discount and must keep another colour, which shows
    // that the red is not given to the whole column.
    EXPECT_NE(overviewColour(7), red);

    // The window showed its own overlay for the first load before the recorder
    // took over; it is not the page's to hide.
    frame->overlay()->dismiss();
    // The clock is manual, so the fade ends just by moving it: one millisecond past its length
    // clears the overlay from the screenshot.
    clock.advance(OverlaySlot::fadeMs + 1);
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("handOverButton"), QStringLiteral("work_bench_zh")).isNull());
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    flushEvents();
    // The page stays open while the language changes. Waiting for a figure together with the first
    // label shows that the texts were changed and the loaded values kept.
    EXPECT_TRUE(waitUntil([&] {
        return text(QStringLiteral("workBenchPettyCash")) == QLatin1String("200.00") &&
               overview().front().first == QLatin1String("Sales receivables");
    }));
    // Every label is the language's own, the Alipay payments' too.
    EXPECT_EQ(overview().at(14).first, QStringLiteral("Mobile payment (Alipay)"));
    // The range U+4E00 to U+9FFF holds the common Chinese ideographs, so a match means a label was
    // left in Chinese.
    for (const auto& [label, value] : overview())
        EXPECT_FALSE(label.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
            << label.toStdString();
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("handOverButton"), QStringLiteral("work_bench_en")).isNull());
    // The locale is shared by the whole process, and the later tests compare Chinese texts.
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    flushEvents();
}

// Who is logged in, her role and the login time: on one line where they fit;
// else the time goes under the greeting, which wraps onto a second line where
// even the whole card is too narrow for it. Each shows whole and none covers
// another.
TEST_F(WorkBenchTest, TheGreetingShowsALongNameWholeWithItsRoleAndLoginTime)
{
    struct Case
    {
        const char* name;
        int greetingLines;
        bool timeBeside;
    };
    const Case cases[] = {
        {"林晓", 1, true},
        {"Christopher Alexander Montgomery-Fairweather", 1, false},
        {"Christopher Alexander Maximilian Montgomery-Fairweather of Kensington and Chelsea", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the page is opened, so the greeting is built with this name.
        SpUtil::putString(QStringLiteral("userName"), QString::fromUtf8(c.name));
        openWorkBench(handOverFixture());
        auto* greeting = find<CommonTextLabel>(QStringLiteral("workBenchGreeting"));
        auto* role = find<CommonTextLabel>(QStringLiteral("workBenchRole"));
        auto* time = find<CommonTextLabel>(QStringLiteral("workBenchLoginTime"));
        QWidget* line = find(QStringLiteral("workBenchGreetingLine"));
        ASSERT_TRUE(greeting && role && time && line);
        EXPECT_EQ(greeting->text(), trKey(QStringLiteral("str_nihao")) + QString::fromUtf8(c.name));
        // Counts the lines at the width the layout really gave the label, so it checks the
        // wrapping on screen.
        EXPECT_EQ(greeting->shownLines(greeting->width()).size(), c.greetingLines);
        EXPECT_EQ(textCutIn(greeting, 2), "");
        EXPECT_EQ(textCutIn(role, 1), "");
        EXPECT_EQ(textCutIn(time, 1), "");
        // Brings the parts into the coordinates of the greeting line, so their rectangles can be
        // compared whatever their direct parents are.
        const auto rectOf = [&](const QWidget* part) { return QRect(part->mapTo(line, QPoint()), part->size()); };
        EXPECT_FALSE(rectOf(greeting).intersects(rectOf(role)));
        EXPECT_FALSE(rectOf(greeting).intersects(rectOf(time)) || rectOf(role).intersects(rectOf(time)));
        for (const QWidget* part :
             {static_cast<QWidget*>(greeting), static_cast<QWidget*>(role), static_cast<QWidget*>(time)})
            EXPECT_TRUE(line->rect().contains(rectOf(part))) << part->objectName().toStdString();
        // The time is beside the greeting when it starts above the greeting's lower edge. For a
        // greeting 30 high at 0, whose bottom is 29, a time at 6 is beside it and one at 30 is
        // under it.
        EXPECT_EQ(rectOf(time).top() < rectOf(greeting).bottom(), c.timeBeside);
        EXPECT_FALSE(shootShowing(frame, QStringLiteral("workBenchGreetingLine"),
                                  QStringLiteral("work_bench_greeting_%1").arg(int(&c - cases)))
                         .isNull());
    }
}
TEST_F(WorkBenchTest, ComingBackIntoViewReloadsSilentlyAndAFailureKeepsTheFigures)
{
    openWorkBench(handOverFixture());
    ASSERT_EQ(text(QStringLiteral("workBenchTakings")), QStringLiteral("56.00"));
    // Gives a second, unwanted load the chance to go out before the count is checked.
    flushEvents();
    // The first look at the page loads once, with the overlay.
    EXPECT_EQ(server.requestCount(), 1u);

    // The failure is scripted once the first load is done, so it meets the reload alone.
    server.on("GET", kHandoverFind, failure(500, "交班数据繁忙"));
    QWidget* centre = find(QStringLiteral("userCentreStandIn"));
    ASSERT_NE(centre, nullptr);
    centre->hide();  // another tab
    flushEvents();
    EXPECT_EQ(server.requestCount(), 1u);
    centre->show();
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_TRUE(waitUntil([&] { return overlay.toasts.contains(QStringLiteral("交班数据繁忙")); }));
    EXPECT_EQ(counting->loadingShown, 0) << "the reload shows no overlay";
    // A failed reload must leave the figures of the first load standing. Falling back to missing
    // ones would show 0.00 here.
    EXPECT_EQ(text(QStringLiteral("workBenchTakings")), QStringLiteral("56.00"));
    EXPECT_EQ(text(QStringLiteral("workBenchPettyCash")), QStringLiteral("200.00"));
}

TEST_F(WorkBenchTest, FailedFirstLoadShowsZerosAndTheMessage)
{
    server.on("GET", kHandoverFind, failure(500, "交班数据繁忙"));
    // Opened directly, because openWorkBench waits for a login time, which a failed load never
    // brings.
    openUserCentre([] { return new WorkBenchPage(); });
    ASSERT_TRUE(waitUntil([&] { return overlay.toasts.contains(QStringLiteral("交班数据繁忙")); }));
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(text(QStringLiteral("workBenchTakings")), QStringLiteral("0.00"));
    EXPECT_EQ(text(QStringLiteral("workBenchLoginTime")), QStringLiteral("登录时间："));
    EXPECT_EQ(overview().at(1), (std::pair<QString, QString>{QStringLiteral("销售单数"), QStringLiteral("0")}));
}

TEST_F(WorkBenchTest, CartWithGoodsOrCancelledConfirmationSendsNothing)
{
    openWorkBench(handOverFixture());
    server.clearRequests();

    auto* cart = Di::put(new ShopCartForRetailController());
    cart->addBatch({teaLine()});
    tapNamed(QStringLiteral("handOverButton"));
    // The last toast is read with value(), so an empty list gives an empty text and a failed check
    // instead of a crash.
    EXPECT_EQ(overlay.toasts.value(overlay.toasts.size() - 1), QStringLiteral("存在未结算订单，不能交接班"));
    EXPECT_EQ(dialogButton(0), nullptr) << "no confirmation while the cart holds goods";

    cart->clean();
    // The cart is empty again, so this time the confirmation does come up, and the 0 cancels it.
    handOver(0);
    waitForAnswers();
    // The requests were cleared before the first tap, so this covers both the refused and the
    // cancelled hand-over.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(onlyLoginPage());
}

struct FailedStepCase
{
    const char* name;
    const char* method;
    // Points at one of the path constants, which live as long as the program.
    const std::string* path;
    // What the back end must have seen after the tap, the failing step included and no later step.
    std::vector<std::string> requests;
};

TEST_F(WorkBenchTest, FailedStepStopsWithTheMessageAndATapStartsAgain)
{
    const std::string update = "PATCH " + kHandoverUpdate;
    const std::string logout = "POST " + kLogout;
    const std::vector<FailedStepCase> cases{
        {"closing the shift", "PATCH", &kHandoverUpdate, {update}},
        {"logging out", "POST", &kLogout, {update, logout}},
    };
    for (const FailedStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        plugDrawerPrinter();
        // Has to come before openWorkBench, which replaces the short hand-over answer scripted
        // here with the full figures.
        serveLogout();
        parkOrderOf(kUserId);
        openWorkBench(handOverFixture());
        // Overrides a single step, while the other one keeps its good answer from serveLogout.
        server.on(c.method, *c.path, failure(500, "服务繁忙"));
        // Removes the page's own load from the record, so the list compared below holds the
        // hand-over's requests alone.
        server.clearRequests();
        overlay.toasts.clear();

        handOver(1);
        ASSERT_TRUE(waitUntil([&] { return overlay.toasts.contains(QStringLiteral("服务繁忙")); }));
        waitForAnswers();
        EXPECT_EQ(requestPaths(), c.requests);
        EXPECT_FALSE(overlay.loading);
        EXPECT_FALSE(onlyLoginPage());
        EXPECT_EQ(preferences()["isLogin"], true);
        EXPECT_EQ(preferences()["pettyCashSubmitStatus"], true);
        // The parked order goes only with a completed log-out, so it is still there after either
        // failure.
        EXPECT_EQ(parkedOrdersOf(kUserId), 1u);
        EXPECT_EQ(bulkTransfers(), 0) << "no ticket before the log-out was confirmed";

        // The back end is back: the same button runs the whole hand-over again.
        serveLogout();
        server.clearRequests();
        handOver(1);
        ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }));
        // The retry starts from the first step. In the second case the shift was already closed by
        // the first tap, yet the update is sent again.
        EXPECT_EQ(requestPaths(), (std::vector<std::string>{update, logout}));
        EXPECT_EQ(parkedOrdersOf(kUserId), 0u);
        // One copy takes five transfers: reset, drawer pulse, text, feed and cut. Waiting for the
        // open handles to reach 0 lets the printing finish before the next round resets the fake.
        EXPECT_TRUE(waitUntil([&] { return bulkTransfers() == 5 && fakeusb_open_handles() == 0; }));

        // Both presenters are taken out before the window goes, so the next round opens a new
        // window with a recorder of its own.
        OverlayPresenter::remove(counting.get());
        OverlayPresenter::remove(&overlay);
        delete frame;
        frame = nullptr;
        // The finished hand-over logged the cashier out, so the next round needs the session
        // written again.
        signIn();
    }
}

TEST_F(WorkBenchTest, HandOverWithoutFiguresLogsOutWithoutATicket)
{
    // A working printer is plugged in, so the absence of transfers below comes from the missing
    // figures and not from a missing device.
    plugDrawerPrinter();
    serveLogout();
    // Scripted after serveLogout, which would otherwise put its own good answer for this path in
    // place.
    server.on("GET", kHandoverFind, failure(500, "交班数据繁忙"));
    openUserCentre([] { return new WorkBenchPage(); });
    // Waits until the page has taken the failed answer, so the tap meets a page without figures
    // and not one still loading.
    ASSERT_TRUE(waitForRequests(1));

    handOver(1);
    ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }));
    flushEvents();
    EXPECT_EQ(bulkTransfers(), 0);
    EXPECT_EQ(preferences()["isLogin"], false);
}

}  // namespace
