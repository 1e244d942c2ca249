#pragma once
// The table order cart against the sample back end (its tables reset for every
// test) as cashier 1001 of shop 101: a till printer and a kitchen printer on the
// fake libusb, the till's member controller, the toasts and the overlay
// recorded, and the cart's links installed as a test answers them (the reason
// and weight dialogs scripted, the settlement recorded, the tickets printed
// through the real print queue).

#include "fake_printers.h"

#include "framework/dependency_container.h"
#include "framework/installed.h"
#include "http/http_manager.h"
#include "models/cashier_desk_model.h"
#include "routes/cashier/cart_fixture.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/cart/desk_cart_links.h"
#include "routes/cashier/restaurant/table_printers.h"
#include "routes/member/member_controller.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/sale_ticket_printing.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/http_wait.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"
#include "utils/gbk_codec.h"
#include "utils/sp_util.h"

#include <httplib.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

inline const std::string kPreOrderSavePath = "api/order-server/preOrder/save";
inline const std::string kPreOrderFindPath = "api/order-server/preOrder/find";
inline const std::string kDeskStatusPath = "api/es-server/desk/editStatus";

class DeskCartFixture : public ::testing::Test
{
public:
    // A dish of the menu as the goods pane hands it to the cart.
    static GoodsBean dish(int64_t id, Amount price, std::string name, int64_t type = 1)
    {
        GoodsBean g;
        g.id = id;
        g.name = std::move(name);
        g.sellPrice = price;
        g.buyPrice = price * 0.5_amt;
        g.type = type;
        g.barcode = "69" + std::to_string(id);
        g.parentId = 7;
        g.unit = "份";
        return g;
    }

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
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("shopId", 101);
        SpUtil::putInt("hqId", 100);
        SpUtil::putInt("userId", 1001);
        SpUtil::putString("shopName", QStringLiteral("晓林小馆"));
        SpUtil::putString("userName", QStringLiteral("林晓"));
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().onRefreshCookies();
        sample("/sample/tables/reset");

        fakeusb_reset();
        tillDevice = plugPrinter(22304, "SN-TILL");
        kitchenDevice = plugPrinter(22305, "SN-KITCHEN");
        savePrinter("till", "收银台", 22304, TicketPointType::cashier);
        savePrinter("kitchen", "后厨", 22305, TicketPointType::kitchen);

        member = Di::put(new MemberController(proxy()));
        cart = Di::put(new DeskCartForRetailController());
        QObject::connect(cart, &DeskCartForRetailController::closeScreen, cart,
                         [this](int result) { closings.push_back(result); });
        installLinks();
    }

    void TearDown() override
    {
        waitForAnswers();
        Installed<DeskCartLinks>::install(nullptr);
        Di::reset();
        HttpManager::instance().setConnectivityCheck({});
        SpUtil::resetForTesting();
    }

    // The screen's overlay: up from a show to the next hide, as the window's one overlay is.
    CommonLoadingProxy proxy()
    {
        return CommonLoadingProxy(
            [this] {
                ++loadingShows;
                loading = true;
            },
            [this] { loading = false; });
    }

    void installLinks()
    {
        auto links = std::make_unique<DeskCartLinks>();
        links->askReason = [this](QString title, QString, QString) -> QCoro::Task<std::optional<QString>> {
            askedReasons.push_back(title);
            std::optional<QString> reason;
            if (!reasons.empty()) {
                reason = reasons.front();
                reasons.pop_front();
            }
            co_return reason;
        };
        links->askWeight = [this](GoodsBean) -> QCoro::Task<std::optional<double>> { co_return weight; };
        links->askLeaveUnsaved = [this](QStringList names) -> QCoro::Task<bool> {
            leaveQuestions.push_back(names);
            bool leave = false;
            if (!leaveAnswers.empty()) {
                leave = leaveAnswers.front();
                leaveAnswers.pop_front();
            }
            co_return leave;
        };
        links->openSettlement = [this](SettleInfoParam param, DeskModel desk) {
            settlements.push_back(std::move(param));
            settledDesks.push_back(std::move(desk));
        };
        links->printTickets = &SaleTicketPrinting::printTableTickets;
        links->adTexts = [] { return TicketAdTexts{"欢迎光临", "谢谢惠顾"}; };
        Installed<DeskCartLinks>::install(std::move(links));
    }

    // ---- the sample back end -------------------------------------------------

    static nlohmann::json sample(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        httplib::Client client = sampleClient(*backend);
        const bool read = path.find("recorded") != std::string::npos || path.find("state") != std::string::npos;
        auto answer = read ? client.Get(path) : client.Post(path, body.dump(), "application/json");
        if (!answered(answer, path)) return nullptr;
        return nlohmann::json::parse(answer->body, nullptr, false);
    }
    static void switches(const nlohmann::json& body) { sample("/sample/tables/switches", body); }

    // The requests the back end received to a path, in order.
    static std::vector<nlohmann::json> requestsTo(const std::string& path)
    {
        std::vector<nlohmann::json> found;
        const nlohmann::json recorded = sample("/sample/tables/recorded");
        // No answer: the test has failed already (sample).
        if (!recorded.contains("data")) return found;
        for (const auto& request : recorded["data"]["requests"])
            if (request.value("path", "") == path) found.push_back(request);
        return found;
    }

    // A table of shop 101 as the back end holds it now.
    static DeskModel deskOf(int64_t id)
    {
        const nlohmann::json state = sample("/sample/tables/state?shopId=101");
        for (const auto& table : state["data"]["tables"])
            if (table.value("id", 0LL) == id) return DeskModel::fromJson(table);
        ADD_FAILURE() << "no table " << id;
        return DeskModel();
    }
    static std::vector<nlohmann::json> preOrdersOf(int64_t tableId)
    {
        std::vector<nlohmann::json> found;
        const nlohmann::json state = sample("/sample/tables/state?shopId=101");
        for (const auto& order : state["data"]["preOrders"])
            if (order.value("tableId", 0LL) == tableId) found.push_back(order);
        return found;
    }

    // Opens one table: the board's part (the table alone, current) and the
    // screen's (its overlay, its order loaded).
    void openTable(int64_t id)
    {
        cart->setDeskModels({deskOf(id)});
        cart->screenOpened(proxy());
        ASSERT_TRUE(awaitTask(cart->getDeskOrder()));
    }

    // ---- printers -----------------------------------------------------------------

    static int plugPrinter(unsigned short productId, const char* serial)
    {
        return TablePrinters::plugPrinter(productId, serial);
    }
    static void savePrinter(const char* id, const char* name, int productId, TicketPointType point)
    {
        TablePrinters::savePrinter(id, name, productId, point);
    }
    static QByteArray bytesTo(int device) { return TablePrinters::bytesTo(device); }
    static QByteArray gbk(const QString& text) { return TablePrinters::gbk(text); }
    // How often the text reached the device.
    static int printedTimes(int device, const QString& text) { return int(bytesTo(device).count(gbk(text))); }

    static inline SampleBackendProcess* backend = nullptr;
    RecordingOverlay overlay;
    MemberController* member = nullptr;
    DeskCartForRetailController* cart = nullptr;
    std::deque<std::optional<QString>> reasons;
    QStringList askedReasons;
    std::optional<double> weight;
    // The dishes named by each leave question after a failed save; the answers (none: stay).
    std::vector<QStringList> leaveQuestions;
    std::deque<bool> leaveAnswers;
    std::vector<SettleInfoParam> settlements;
    std::vector<DeskModel> settledDesks;
    std::vector<int> closings;
    bool loading = false;
    int loadingShows = 0;
    int tillDevice = -1;
    int kitchenDevice = -1;
};
