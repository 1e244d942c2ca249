/*
 * Gives take-out tests a complete running environment in one process: a real HTTP back end,
 * in-memory settings of a signed-in cashier, local record boxes, fake USB printers and recorders
 * for voice and list reloads. The back end process is shared by a suite, while everything else is
 * rebuilt before each test and torn down after it, because most of it lives in process-wide
 * singletons. Tests steer the back end through switches, let the engine run, and then read the
 * results from three sides: the requests recorded by the back end, the marks in the boxes and the
 * bytes sent to the printers. Set-up follows a fixed order, with preferences and HTTP address
 * first and the ticket settings query only after the services are registered.
 */
#pragma once
// The take-out engine against the sample back end (its take-out switches reset
// for every test) as cashier 1001 of shop 101, with the two record boxes open
// and empty, a cashier printer and a kitchen printer on the fake libusb, voice
// recorded, take-out opened and this station receiving take-out orders.

#include "fake_printers.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "http/http_manager.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "routes/takeout/worker/take_out_new_order_pull_worker.h"
#include "support/event_wait.h"
#include "support/recording_speech_engine.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"
#include "utils/gbk_codec.h"
#include "utils/sp_util.h"

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

// Written without a leading slash, because requestsTo compares a recorded path with these for
// exact equality.
inline const std::string kTakeOutSettingsPath = "api/es-server/wechat/getMiniproparmSetting";
inline const std::string kTakeOutListPath = "api/order-server/takeOutOrder/list-take-out-food-order";
inline const std::string kTakeOutDetailsPath = "api/order-server/takeOutOrder/get-take-out-food-order-info";

// Printed tickets are searched as raw bytes, so an expected text has to be turned into the
// printer's encoding first.
inline QByteArray takeOutGbk(const QString& text)
{
    return GbkCodec::encode(text).bytes;
}

class TakeOutTest : public ::testing::Test
{
protected:
    // GoogleTest runs this once for each suite, so every class derived from this one gets its own
    // back end process.
    static void SetUpTestSuite()
    {
        FakePrinters::use();
        backend = new SampleBackendProcess();
    }
    static void TearDownTestSuite()
    {
        delete backend;
        // The pointer is static and outlives the suite; clearing it keeps a later suite from
        // seeing a deleted process.
        backend = nullptr;
    }

    void SetUp() override
    {
        // Preferences are process-wide, so those of the previous test are dropped first, and the
        // values below are put only once init has finished.
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("shopId", 101);
        SpUtil::putInt("userId", 1001);
        SpUtil::putString("shopName", QStringLiteral("晓林便利文三路店"));
        SpUtil::putString("userName", QStringLiteral("林晓"));
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        SpUtil::putBool(QStringLiteral("enableReceiveTakeOutOrderMessage"), true);
        HttpManager::instance().init(backend->baseUrl());
        // Replaces the connectivity check with a constant, so the tests do not depend on the
        // machine's network state.
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().onRefreshCookies();
        // Also clears the recorded requests, which lets tests expect exact counts that start from
        // zero.
        sample("/sample/takeout/reset");

        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        // An order number left in a box would count as already seen and hide a new order. The
        // casts give the two differently typed boxes one common element type for the list.
        for (BoxBase* box : {static_cast<BoxBase*>(&seenOrders()), static_cast<BoxBase*>(&newOrders())})
            box->removeAllNow(box->keys());

        // Unplugs what an earlier test left behind, so it has to come before the two plug calls.
        fakeusb_reset();
        cashierDevice = plugPrinter(22304, "SN-TILL");
        kitchenDevice = plugPrinter(22305, "SN-KITCHEN");
        // The product id ties a saved configuration to a plugged device: 22304 for the till and
        // 22305 for the kitchen must match the calls above.
        savePrinter("till", "收银台", 22304, TicketPointType::cashier);
        savePrinter("kitchen", "后厨", 22305, TicketPointType::kitchen);

        global = Di::put(new GlobalController(), true);
        ShopConfigurationLoader::putServices(true);
        // Without this, and the receive preference set above, a tick of the poll ends before it
        // asks anything.
        global->isTakeOutOpened.set(true);
        // The shop's ticket settings, as the main page loads them.
        QCoro::waitFor(Di::find<TicketTemplateConfigurationService>()->doQuery());
        speech = std::make_unique<SpeechRecorder>();
        // The handler captures this object, so the subscription must be dropped before the test
        // object goes; TearDown does so first.
        refreshes = std::make_unique<EventSubscription>(EventManager::on<RefreshTakeOutOrderListEvent>(
            [this](const RefreshTakeOutOrderListEvent&) { ++listRefreshes; }));
        // Short enough for tests that let the timer run. The others stop the timer and run their
        // ticks by hand.
        TakeOutNewOrderPullWorker::setInterval(std::chrono::milliseconds(40));
    }

    // The subscription and the voice recorder go before the services they observe. The interval,
    // the connectivity check and the preferences are process-wide and are put back so that they do
    // not leak into the next test.
    void TearDown() override
    {
        refreshes.reset();
        speech.reset();
        Di::reset();
        TakeOutNewOrderPullWorker::setInterval(TakeOutNewOrderPullWorker::kDefaultInterval);
        DataBaseManager::getInstance().resetForTesting();
        HttpManager::instance().setConnectivityCheck({});
        SpUtil::resetForTesting();
    }

    static int plugPrinter(unsigned short productId, const char* serial)
    {
        return FakePrinters::plug(productId, serial);
    }

    static TicketPrinterConfiguration printer(const char* id, const char* name, int productId, TicketPointType point)
    {
        TicketPrinterConfiguration configuration = FakePrinters::configuration(id, name, productId, point);
        TicketPrintCountBean counts;
        // Starts from cleared counts and then asks for one copy of each kind, so a test can expect
        // an order number exactly once on a printer.
        counts.clean();
        counts.offlineOrderCount = 1;
        counts.networkOrderCount = 1;
        counts.returnOrderCount = 1;
        configuration.printCountBean = counts;
        return configuration;
    }
    static void savePrinter(const char* id, const char* name, int productId, TicketPointType point)
    {
        PrinterConfigurationHandler::saveConfiguration(printer(id, name, productId, point));
    }

    // Everything the device was sent.
    static QByteArray bytesTo(int device) { return FakePrinters::receivedBy(device); }

    // Talks to the back end's control paths over a client of its own, outside the app's HTTP
    // layer. It returns null JSON when there was no answer.
    static nlohmann::json sample(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        httplib::Client client = sampleClient(*backend);
        // The kind of request follows from the path: those containing "recorded" or "stored" are
        // read with GET, and all others are sent as POST with the body.
        const bool read = path.find("recorded") != std::string::npos || path.find("stored") != std::string::npos;
        auto answer = read ? client.Get(path) : client.Post(path, body.dump(), "application/json");
        if (!answered(answer, path)) return nullptr;
        // The last argument turns exceptions off, so a body that is not JSON yields a discarded
        // value instead of throwing.
        return nlohmann::json::parse(answer->body, nullptr, false);
    }
    static void switches(const nlohmann::json& body) { sample("/sample/takeout/switches", body); }

    // The take-out requests the back end received to a path, in order.
    static std::vector<nlohmann::json> requestsTo(const std::string& path)
    {
        std::vector<nlohmann::json> found;
        // Every call is a fresh HTTP request, so a wait on this function sees new requests as they
        // arrive.
        const nlohmann::json recorded = sample("/sample/takeout/recorded");
        // No answer: the test has failed already (sample).
        if (!recorded.contains("data")) return found;
        // The default "" lets an entry without a path be passed over instead of throwing.
        for (const auto& request : recorded["data"]["requests"])
            if (request.value("path", "") == path) found.push_back(request);
        return found;
    }

    static Box<TakeOutWaitReceiptOrderEntity>& seenOrders()
    {
        // Looked up by name on each call and never cached, because set-up resets the data base
        // manager.
        return DataBaseManager::getInstance().box<TakeOutWaitReceiptOrderEntity>(
            QLatin1String(DataBaseManager::kTakeOutWaitReceiptOrderBox));
    }
    static Box<TakeOutNewOrderEntity>& newOrders()
    {
        return DataBaseManager::getInstance().box<TakeOutNewOrderEntity>(
            QLatin1String(DataBaseManager::kTakeOutNewOrderBox));
    }
    // Counts instead of merely finding, so an order marked twice is noticed. It works for both
    // kinds of mark, as it needs only their orderNo.
    template <class Mark>
    static int marksOf(const Box<Mark>& box, const QString& orderNo)
    {
        int count = 0;
        for (const auto& mark : box.values())
            if (mark->orderNo == orderNo) ++count;
        return count;
    }

    QStringList spoken() const { return speech->record->spoken; }

    // Declared inline so that the header itself can define the static member for several test
    // files.
    static inline SampleBackendProcess* backend = nullptr;
    GlobalController* global = nullptr;
    std::unique_ptr<SpeechRecorder> speech;
    std::unique_ptr<EventSubscription> refreshes;
    // Starts at 0 for each test because GoogleTest builds a new fixture object; a test that loops
    // over rows has to clear it itself.
    int listRefreshes = 0;
    int cashierDevice = -1;
    int kitchenDevice = -1;
};
