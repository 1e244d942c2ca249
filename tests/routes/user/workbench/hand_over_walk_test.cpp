// The hand-over through the whole program against the scripted back end: a
// cashier's session starts at the splash page, the user centre's work bench
// shows the shift, and the hand-over closes the shift, logs out, prints the
// hand-over ticket with the drawer pulse on the linked printer and leaves the
// login page as the only page. A session the back end has already ended leads
// to the login page through the main page, with no overlay left behind.

#include "routes/splash/start_fixture.h"

#include "common/global.h"
#include "framework/ui/overlay_slot.h"
#include "routes/common/global_controller.h"
#include "routes/main/main_page.h"
#include "framework/translations.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/template/hand_over_pay_lines.h"
#include "routes/user/service/hand_over_figures.h"
#include "support/event_wait.h"
#include "support/finger.h"
#include "routes/user/fake_printer.h"
#include "routes/user/hang_order_parking.h"
#include "utils/gbk_codec.h"
#include "widgets/common_text.h"
#include "widgets/show_alert_dialog.h"

#include <QFile>

#include <algorithm>
#include "support/test_paths.h"

namespace {

const std::string kFindPath = "/api/es-server/handover/find";
const std::string kUpdatePath = "/api/es-server/handover/update";
const std::string kLogoutPath = "/api/logout";
constexpr int64_t kCashier = 1001;

nlohmann::ordered_json fixture(const QString& name)
{
    QFile file((testFixturesDir() + QStringLiteral("/")) + name);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
}

class HandOverWalk : public StartTest
{
protected:
    static void SetUpTestSuite() { useFakeLibUsb(); }

    void SetUp() override
    {
        StartTest::SetUp();
        fakeusb_reset();
        const QString base = server.baseUrl();
        storePreferences([&] {
            SpUtil::putString(QStringLiteral("baseUrl"), base);
            SpUtil::putInt(QStringLiteral("userId"), kCashier);
            SpUtil::putString(QStringLiteral("userName"), QStringLiteral("林晓"));
            SpUtil::putString(QStringLiteral("userRoleName"), QStringLiteral("店长"));
            SpUtil::putString(QStringLiteral("accessToken"), QStringLiteral("tok-walk"));
            SpUtil::putInt(QStringLiteral("shopId"), 101);
            SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("文三路店"));
            SpUtil::putBool(QStringLiteral("isLogin"), true);
            SpUtil::putBool(QStringLiteral("pettyCashSubmitStatus"), true);
            // The till printer at the drawer: one hand-over copy.
            printer = plugTillPrinter(21, true, 1);
        });
        server.on("GET", kFindPath, ScriptedAnswer::ok(fixture(QStringLiteral("handover.json"))));
        server.on("PATCH", kUpdatePath, ScriptedAnswer::ok());
        server.on("POST", kLogoutPath, ScriptedAnswer::ok());
        // The shop's hand-over ticket lines, and the template that lists those it prints.
        server.on("GET", "/api/es-server/ticket/list",
                  ScriptedAnswer::json(fixture(QStringLiteral("routes/GET/api/es-server/ticket/list.json"))));
        server.on("GET", "/api/es-server/ticketTemplate/list",
                  ScriptedAnswer::json(fixture(QStringLiteral("routes/GET/api/es-server/ticketTemplate/list.json"))));
    }

    template <class W = QWidget>
    W* shown(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    void tapShown(const QString& name)
    {
        QWidget* widget = shown(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        tap(widget);
        pumpEvents();
    }
    QString shownText(const QString& name) const
    {
        auto* label = shown<CommonTextLabel>(name);
        return label ? label->text() : QString();
    }
    QWidget* confirmButton() const
    {
        Route* top = topRoute();
        auto* alert = top ? qobject_cast<ShowAlertDialog*>(top->page()) : nullptr;
        return alert ? alert->findChild<QWidget*>(QStringLiteral("button1")) : nullptr;
    }

    // From the splash page into "/main", then to the user centre's tab, whose
    // work bench shows the shift's figures.
    void openWorkBench()
    {
        startApp();
        ASSERT_TRUE(tickUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); }));
        ASSERT_TRUE(waitUntil([&] { return Di::find<GlobalController>() != nullptr; }));
        Di::find<GlobalController>()->currentMenuTabIndex.set(6);
        ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("workBenchTakings")) == QLatin1String("56.00"); },
                              kWaitLimit, "the shift's takings on the work bench"));
        // The shop's ticket lines are in before the hand-over.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("/api/es-server/ticket/list") > 0; }));
        pumpEvents();
    }

    void handOver()
    {
        tapShown(QStringLiteral("handOverButton"));
        ASSERT_TRUE(waitUntil([&] { return confirmButton() != nullptr; }));
        tap(confirmButton());
        pumpEvents();
    }

    bool onlyLoginPage() const
    {
        return frame->navigator()->depth() == 1 && topRoute()->settings().name == MainPage::kLoginRouteName;
    }

    size_t requestsTo(const std::string& path) const
    {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.path == path) ++count;
        return count;
    }
    std::vector<std::string> shiftRequests() const
    {
        std::vector<std::string> out;
        for (const auto& request : server.requests())
            if (request.path == kUpdatePath || request.path == kLogoutPath)
                out.push_back(request.method + " " + request.path);
        return out;
    }

    int printer = -1;
};

TEST_F(HandOverWalk, HandOverClosesTheShiftPrintsTheTicketAndReturnsToLogin)
{
    openWorkBench();
    parkOrderOf(kCashier);
    parkOrderOf(kCashier);
    parkOrderOf(2002);

    // What the ticket must say, laid out while the shop's ticket lines are known.
    const auto figures = HandOverInfoModel::fromJson(fixture(QStringLiteral("handover.json")));
    const HandOverTicketPrintParam expected =
        HandOverFigures::ticketParam(figures, QStringLiteral("文三路店"), QStringLiteral("林晓"), clock.nowMs());
    const QByteArray ticket = GbkCodec::encode(*HanOverTicketPrinterService(expected).createTemplate(
                                                   *PrinterConfigurationHandler::queryConfigurations().begin()))
                                  .bytes;
    for (const char* line : {"文三路店", "林晓", "200.00", "58.50", "56.00", "2024-03-05 08:30:00"})
        EXPECT_TRUE(ticket.contains(GbkCodec::encode(QString::fromUtf8(line)).bytes)) << line;
    // Every payment mode's line prints against the sample's ticket lines, with
    // the sample shift's figure.
    for (const HandOverTicketPayLine& line : kHandOverTicketPayLines) {
        EXPECT_FALSE((expected.*line.amount).value_or(std::string()).empty())
            << line.labelKey << ": no figure (handover.json, HandOverFigures::ticketParam)";
        EXPECT_TRUE(ticket.contains(GbkCodec::encode(trKey(QLatin1String(line.labelKey))).bytes))
            << line.labelKey << ": not printed (the sample's ticket/list.json and ticketTemplate/list.json)";
    }

    handOver();
    ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }, kWaitLimit, "the login page alone"));
    EXPECT_EQ(shiftRequests(), (std::vector<std::string>{"PATCH " + kUpdatePath, "POST " + kLogoutPath}));
    const auto requests = server.requests();
    const auto update =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == kUpdatePath; });
    ASSERT_NE(update, requests.end());
    EXPECT_EQ(update->queryValue("shopId"), "101");
    EXPECT_EQ(update->queryValue("userId"), "1001");
    // The station's own number, which the splash page wrote.
    EXPECT_EQ(update->queryValue("macNo"), Global::getDeviceIdWithBase64Encode().toStdString());
    EXPECT_FALSE(update->queryValue("macNo").empty());

    // Reset, the drawer pulse, then the one copy: text, feed, cut.
    ASSERT_TRUE(waitUntil([&] { return transfersTo(printer).size() == 5 && fakeusb_open_handles() == 0; }));
    const std::vector<QByteArray> sent = transfersTo(printer);
    EXPECT_EQ(sent[0], QByteArray("\x1B\x40"));
    EXPECT_EQ(sent[1], QByteArray("\x1B\x70\x00\x50\x50", 5));
    EXPECT_EQ(sent[2], ticket);
    EXPECT_EQ(sent[3], QByteArray("\x0A\x0A\x0A\x0A"));
    EXPECT_EQ(sent[4], QByteArray("\x1B\x6D"));

    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(true));
    EXPECT_EQ(Global::getUserId(), std::nullopt);
    EXPECT_EQ(SpUtil::getString(QStringLiteral("accessToken")).value_or(QStringLiteral("?")), QString());
    EXPECT_EQ(SpUtil::getBool(QStringLiteral("pettyCashSubmitStatus")), std::optional<bool>(false));
    EXPECT_EQ(parkedOrdersOf(kCashier), 0u);
    EXPECT_EQ(parkedOrdersOf(2002), 1u) << "another cashier's order stays";
    EXPECT_NE(frame->overlay()->kind(), OverlaySlot::Kind::loading);
}

TEST_F(HandOverWalk, SessionAlreadyEndedLeadsToLoginWithNoOverlayLeft)
{
    openWorkBench();
    parkOrderOf(kCashier);
    server.on("PATCH", kUpdatePath, ScriptedAnswer::envelope(-1, nullptr, "登录已失效，请重新登录"));

    handOver();
    ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }, kWaitLimit, "the login page alone"));
    pumpEvents();
    EXPECT_NE(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("登录已失效，请重新登录"));
    EXPECT_EQ(requestsTo(kLogoutPath), 0u);
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(true));
    // The back end never confirmed a log-out: nothing printed, the parked order kept.
    EXPECT_TRUE(transfersTo(printer).empty());
    EXPECT_EQ(parkedOrdersOf(kCashier), 1u);
}

}  // namespace
