#pragma once
// The settlement screen in a window over a stand-in selling page, against the
// sample back end (which records every order, payment and refund it is sent)
// and the fake libusb with one till printer linked to the cash drawer. The
// framework's timers run on a hand-driven clock: a toast stays until the test
// moves it on, however long a loaded machine takes to look.

#include "fake_printers.h"

#include "app_window.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/overlay_slot.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/settlement/service/count_down_timer_service.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/settlement/pages/settlement_main_page.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "support/event_wait.h"
#include "support/finger.h"
#include "support/sample_backend_process.h"
#include "support/scripted_server.h"
#include "support/screenshot.h"
#include "support/sample_client.h"
#include "utils/date_util.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"
#include "widgets/number_key_board_widget.h"

#include <httplib.h>

#include <QDateTime>
#include <QGraphicsEffect>
#include <QLabel>
#include <QTest>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

class SettlementScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FakePrinters::use();
        backend = new SampleBackendProcess();
    }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }

    void SetUp() override
    {
        Clock::install(&clock);
        clock.advance(stationTime().toMSecsSinceEpoch());
        prepareStation();
        global = Di::put(new GlobalController(), true);
        ShopConfigurationLoader::putServices(true);
        // The shop's ticket settings, as the main page loads them.
        QCoro::waitFor(Di::find<TicketTemplateConfigurationService>()->doQuery());
        member = Di::put(new MemberController(), true);
        cart = Di::put(new ShopCartForRetailController(), true);
        orders = Di::put(new OfflineOrderController(), true);
        // The shop services and the steps of a sale's end, as at start.
        App::installSaleHooks();
    }

    // The station's time, on both of its clocks.
    static QDateTime stationTime() { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); }

    // The session of a bound shop, the sample back end with an empty order
    // record, and the till printer linked to the cash drawer.
    void prepareStation()
    {
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("shopId", 101);
        SpUtil::putInt("hqId", 100);
        SpUtil::putInt("userId", 1001);
        SpUtil::putString("shopName", QStringLiteral("晓林便利文三路店"));
        SpUtil::putString("userName", QStringLiteral("林晓"));
        SpUtil::putString("deviceId", QStringLiteral("dev-001"));
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        SpUtil::putString("lastTimeSettlePayMode", std::nullopt);
        SettlementController::updatePrintTicketSwitch(true);
        previousClock = DateUtil::setClock([] { return stationTime(); });
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().onRefreshCookies();
        sampleClient(*backend).Post("/sample/orders/reset");

        fakeusb_reset();
        // The till printer alone: the preference file outlives each test of the
        // program, with the printers an earlier one saved.
        SpUtil::putJsonArray(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), {});
        printer = FakePrinters::plug(22304);
        TicketPrinterConfiguration till =
            FakePrinters::configuration("till", "收银台", 22304, TicketPointType::cashier);
        till.deviceName = "POS-80(1155:22304)";
        till.relationMoneyBox = true;
        TicketPrintCountBean counts;
        counts.clean();
        counts.offlineOrderCount = 1;
        counts.returnOrderCount = 1;
        till.printCountBean = counts;
        PrinterConfigurationHandler::saveConfiguration(till);
    }

    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        Di::reset();
        CountDownTimerService::setTickMs(1000);
        HttpManager::instance().setDefaultLimits(HttpRequestLimits{});
        DateUtil::setClock(previousClock);
        SpUtil::resetForTesting();
        Clock::install(nullptr);
    }

    // The stand-in selling page, with the window.
    void openWindow()
    {
        AppFrameOptions options;
        options.home = [] {
            auto* page = new QLabel(QStringLiteral("retail"));
            page->setObjectName(QStringLiteral("sellingPage"));
            return page;
        };
        showFrame(std::move(options));
    }
    // The window at 1440 x 810 in the test's language, active.
    void showFrame(AppFrameOptions options)
    {
        options.locale = locale;
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    // A cart line: list price, sell price and quantity as decimal texts.
    static GoodsBean line(int64_t id, const char* name, const char* price, const char* number, int64_t type = 1)
    {
        GoodsBean g;
        g.id = id;
        g.name = name;
        g.type = type;
        g.sellPrice = Amount::fromText(QString::fromLatin1(price));
        g.originalSellPrice = g.sellPrice;
        g.buyPrice = 1;
        g.number = Amount::fromText(QString::fromLatin1(number));
        g.barcode = "690" + std::to_string(id);
        g.addMaterialId = "line" + std::to_string(id);
        g.commodityExtraType = 1;
        return g;
    }

    // A member as the till holds him after a log-in.
    static MemberInfoBean memberRecord(int64_t id, const char* phone, const char* balance, const char* point)
    {
        MemberInfoBean m;
        m.id = id;
        m.name = "陈静";
        m.phone = phone;
        m.status = 1;
        m.balance = Amount::fromText(QString::fromLatin1(balance)).toReal();
        m.point = Amount::fromText(QString::fromLatin1(point)).toReal();
        m.memberLevelName = "金卡会员";
        m.registDate = "2024-05-01";
        m.growthValue = 360;
        m.countAddBalance = 4;
        m.email = "chen.jing@example.com";
        return m;
    }

    // Fills the retail cart and opens the settlement of a retail sale.
    void openSale(std::vector<GoodsBean> lines)
    {
        cart->addBatch(std::move(lines));
        SettleInfoParam param;
        param.industryMode = IndustryMode::retail;
        param.orderType = OrderType::cashier;
        param.goodsBeans = cart->findSettleGoodsList();
        openSettlement(std::move(param), SettledCart::of(cart));
    }

    void openSettlement(SettleInfoParam param, SettledCart settled = {})
    {
        if (!frame) openWindow();
        SettlementMainPage::open(std::move(param), std::nullopt, std::move(settled));
        waitForScreenLoaded();
    }
    // The screen is drawn and its loads (plate, mobile-pay settings), which
    // start after its first frame, have ended.
    void waitForScreenLoaded()
    {
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("settleKeyBoard")) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] {
            auto* page = frame->findChild<SettlementMainPage*>();
            BaseWidgetState* state = page ? page->state() : nullptr;
            return state && state->isBuildFinish && !state->isShowLoading && !loadingShown();
        }));
        settlement = Di::find<SettlementController>();
        ASSERT_NE(settlement, nullptr);
    }

    // From now on the station talks to `scripted` (slow answers, time-outs).
    void useScriptedServer()
    {
        HttpManager::instance().init(scripted.baseUrl());
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().onRefreshCookies();
    }
    // Requests of one path that reached `scripted`.
    size_t scriptedCount(const std::string& path) const
    {
        size_t count = 0;
        for (const RecordedRequest& request : scripted.requests()) count += request.path == "/" + path ? 1 : 0;
        return count;
    }
    // A paid cash order as the back end answers it.
    static nlohmann::ordered_json paidOrder(const char* orderNo, double total)
    {
        nlohmann::ordered_json order = nlohmann::ordered_json::object();
        order["orderNo"] = orderNo;
        order["createTime"] = "2026-03-05 14:07:09";
        order["payWay"] = 1;
        order["totalPrice"] = total;
        order["paidAmount"] = total;
        order["collection"] = total;
        order["changes"] = 0.0;
        order["orderOfflineDetail"] = nlohmann::ordered_json::array();
        return order;
    }

    // No page of the window is still fading or zooming in.
    bool transitionsDone() const
    {
        Route* top = frame->navigator()->topRoute();
        QWidget* page = top ? top->page() : nullptr;
        return page && page->isVisible() && !page->graphicsEffect();
    }
    bool loadingShown() const { return frame->overlay()->kind() == OverlaySlot::Kind::loading; }
    bool screenOpen() const { return shownChild(frame, QStringLiteral("settleCard")) != nullptr; }
    QString toast() const { return frame->overlay()->toastText(); }

    // A finger's tap at the centre of `widget`, through the window (which
    // finds what is under the finger there), and what the tap set going.
    void tap(QWidget* widget)
    {
        ::tap(widget);
        flushEvents();
    }
    void tapNamed(const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* target = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (target = shownChild(frame, name)) != nullptr; }, kWaitLimit, name.toStdString()));
        tap(target);
    }
    // A tap on the dimmed layer beside the settlement card.
    void tapBesideCard()
    {
        QWidget* layer = shownChild(frame, QStringLiteral("settleLayer"));
        ASSERT_NE(layer, nullptr);
        ::tap(layer, QPoint(5, 5));
        flushEvents();
    }
    // The confirm key of the amount page's keypad, and a tap on it.
    QWidget* okKey() const
    {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        return keyboard ? keyboard->keyButton(QStringLiteral("OK")) : nullptr;
    }
    void confirm();
    // Keys of the amount page's keypad, "D" for delete.
    void padKeys(const QString& keys);

    // The text of a shown text element, empty when none.
    QString shownText(const QString& name) const
    {
        auto* label = qobject_cast<CommonTextLabel*>(shownChild(frame, name));
        return label ? label->text() : QString();
    }
    // The rows of the shown success dialog, label key -> amount text.
    std::map<QString, QString> successRows() const
    {
        std::map<QString, QString> rows;
        for (QWidget* row : frame->findChildren<QWidget*>()) {
            if (!row->isVisible() || !row->objectName().startsWith(QStringLiteral("successRow_"))) continue;
            auto* value = row->findChild<CommonTextLabel*>(QStringLiteral("successValue"));
            rows[row->objectName().mid(11)] = value ? value->text() : QString();
        }
        return rows;
    }
    bool successDialogShown() const { return shownChild(frame, QStringLiteral("successCloseButton")) != nullptr; }
    // Moves the clock over a success dialog's count-down of three ticks: left
    // alone, it closes itself.
    void countDownTheSuccessDialog() { clock.advance(3 * CountDownTimerService::tickMs()); }
    // Taps the success dialog's button and waits until the screen has closed.
    void closeSuccessDialog()
    {
        ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
        tapNamed(QStringLiteral("successCloseButton"));
        ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    }

    // What the station sent to the order, payment and refund paths, in order.
    static std::vector<nlohmann::json> recorded()
    {
        httplib::Client client = sampleClient(*backend);
        const auto answer = client.Get("/sample/orders/recorded");
        if (!answered(answer, "/sample/orders/recorded")) return {};
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        std::vector<nlohmann::json> out;
        if (body.is_object() && body["data"].is_object())
            for (const auto& request : body["data"]["requests"]) out.push_back(request);
        return out;
    }
    // The bodies sent to one path, in order.
    static std::vector<nlohmann::json> sentTo(const std::string& path)
    {
        std::vector<nlohmann::json> out;
        for (const auto& request : recorded())
            if (request["path"] == path) out.push_back(request["body"]);
        return out;
    }

    // The one request recorded is a cash order of these amounts.
    static void expectOneCashOrder(double total, double collection, double change)
    {
        const auto sent = recorded();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["path"], "api/order-server/offline/cashPaid");
        const nlohmann::json& body = sent[0]["body"];
        EXPECT_EQ(body["payWay"], 1);
        EXPECT_EQ(body["totalPrice"], total);
        EXPECT_EQ(body["paidAmount"], total);
        EXPECT_EQ(body["collection"], collection);
        EXPECT_EQ(body["changes"], change);
    }
    // The till printer got the reset, the drawer pulse, one ticket holding
    // `texts`, the feed and the cut.
    void expectDrawerAndTicket(std::initializer_list<const char*> texts) const
    {
        ASSERT_TRUE(waitUntil([&] { return printed().size() >= 5; }));
        const std::vector<QByteArray> bytes = printed();
        EXPECT_EQ(bytes[0], QByteArray::fromHex("1b40"));
        EXPECT_EQ(bytes[1], QByteArray::fromHex("1b70005050"));
        for (const char* text : texts) EXPECT_TRUE(bytes[2].contains(text)) << text;
        EXPECT_EQ(bytes[3], QByteArray::fromHex("0a0a0a0a"));
        EXPECT_EQ(bytes[4], QByteArray::fromHex("1b6d"));
    }

    // What the till printer took, transfer by transfer.
    std::vector<QByteArray> printed() const
    {
        std::vector<QByteArray> out;
        for (int i = 0; i < fakeusb_event_count(); ++i) {
            const fakeusb_event* e = fakeusb_event_at(i);
            if (e->kind == FAKEUSB_BULK_OUT && e->device == printer && e->result == 0 && e->data)
                out.emplace_back(reinterpret_cast<const char*>(e->data), e->transferred);
        }
        return out;
    }

    // Everything the till printer took, in one piece.
    QByteArray printedTogether() const
    {
        QByteArray all;
        for (const QByteArray& bytes : printed()) all += bytes;
        return all;
    }

    static SampleBackendProcess* backend;
    ScriptedServer scripted;
    ManualClock clock;
    std::optional<LocaleCode> locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
    DateUtil::Clock previousClock;
    int printer = -1;
    AppFrame* frame = nullptr;
    GlobalController* global = nullptr;
    MemberController* member = nullptr;
    ShopCartForRetailController* cart = nullptr;
    OfflineOrderController* orders = nullptr;
    SettlementController* settlement = nullptr;
};
