/*
 * Drives the restaurant tab end to end through its real widgets and checks the effect from the
 * other side, in the requests a sample back-end process recorded. One process serves a whole
 * suite, while preferences, database, HTTP client, printers and hooks are set up again before each
 * test. A test calls openBoard first; it builds the window and fills global, member and cart. The
 * finders then search the live frame on each call, so a pointer from them should not be kept
 * across a reload. Answers come in asynchronously, so the helpers that open or leave a screen wait
 * on a condition before they pump.
 */
#pragma once
// The restaurant tab as the home page shows it in restaurant mode: the table
// board on its stack 7004, in a window on the offscreen platform, with the
// controllers the main page registers and the sample shop's back end (its
// tables reset for every test). Helpers find the board's and the cart
// screen's widgets, answer the confirmation dialogs and read what the back
// end was asked.

#include "fake_printers.h"
#include <QApplication>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "app_window.h"
#include "framework/installed.h"
#include "framework/uikit_fixture.h"
#include "routes/cashier/restaurant/cart/desk_cart_links.h"
#include "routes/cashier/restaurant/table_printers.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "http/http_manager.h"
#include "routes/cashier/common/cart/shop_cart.h"
#include "routes/cashier/common/dialog/refund_order_dialog.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/pages/desk_select_page.h"
#include "routes/cashier/restaurant/pages/desk_shop_car_page.h"
#include "routes/cashier/restaurant/pages/restaurant_table_page.h"
#include "routes/cashier/restaurant/restaurant_page.h"
#include "routes/cashier/restaurant/service/desk_table_list.h"
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/member/member_controller.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"

// SetUp opens no board, since the shop, window size and language differ by test. To open a second
// board in one test, drop the frame, pump and call Di::reset() first, as the board tests do.
class RestaurantScreensTest : public UiKitTest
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
        // The pointer is one static shared by all suites derived from this class, so it must not
        // outlive the process object it pointed to.
        backend = nullptr;
    }

    void SetUp() override
    {
        UiKitTest::SetUp();
        SpUtil::resetForTesting();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs, so
        // TearDown has to cope with a half-finished SetUp.
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt(QStringLiteral("userId"), 11);
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("晓林餐厅"));
        SpUtil::putString(QStringLiteral("userName"), QStringLiteral("店长"));
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        // A constant answer keeps the machine's own network state out of the tests; TearDown puts
        // an empty function back.
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().init(backend->baseUrl());
        // The process outlives the test, so tables changed by the previous one are restored here.
        // The reset also empties the record of requests, so counts start from zero.
        sample("/sample/tables/reset");
        // A till and a kitchen printer for the table tickets; the cart's dialogs,
        // settlement and printing as the program installs them.
        fakeusb_reset();
        // The number given here comes again in the savePrinter call for the same printer, 22304
        // for the till and 22305 for the kitchen; change both places together.
        tillPrinter = TablePrinters::plugPrinter(22304, "SN-TILL");
        kitchenPrinter = TablePrinters::plugPrinter(22305, "SN-KITCHEN");
        TablePrinters::savePrinter("till", "收银台", 22304, TicketPointType::cashier);
        TablePrinters::savePrinter("kitchen", "后厨", 22305, TicketPointType::kitchen);
        App::installTableHooks();
    }
    void TearDown() override
    {
        Installed<DeskCartLinks>::install(nullptr);
        // A test may stop while the back end still holds answers back. Letting them go here keeps
        // the next test from starting with a hold in force.
        sample("/sample/tables/release");
        frame.reset();
        pump();
        HttpManager::instance().setConnectivityCheck({});
        DataBaseManager::getInstance().resetForTesting();
        UiKitTest::TearDown();
        SpUtil::resetForTesting();
    }

    // The restaurant tab of the shop in a window, its board loaded.
    void openBoard(int shopId = 101, QSize size = QSize(1920, 1080),
                   LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")}, bool waitForTables = true)
    {
        SpUtil::putInt(QStringLiteral("shopId"), shopId);
        HttpManager::instance().init(backend->baseUrl());
        global = Di::put(new GlobalController());
        // Set before makeFrame builds the page, so the restaurant tab is already the current one
        // when the page first looks.
        global->currentMenuTabIndex.set(RestaurantPage::kTabIndex);
        ShopConfigurationLoader::putServices();
        member = Di::put(new MemberController());
        makeFrame(
            size, [] { return new RestaurantPage(); }, locale);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(waitUntil([this] { return board() && board()->isBuildFinish; }, kWaitLimit, "the board"));
        // Looked up instead of created, so that tests read the very controller the screens work
        // on.
        cart = Di::find<DeskCartForRetailController>();
        ASSERT_NE(cart, nullptr);
        // Pass false where no table will come, as for a shop without areas or a failed area
        // request; this wait would otherwise run to its limit and fail.
        if (waitForTables) {
            ASSERT_TRUE(waitUntil([this] { return !board()->tableList->tables.empty() && !loadingShown(); }, kWaitLimit,
                                  "the first page of tables"));
        }
        pump();
    }

    _RestaurantTablePageState* board() const
    {
        auto* page = frame ? frame->findChild<RestaurantTablePage*>() : nullptr;
        return page ? static_cast<_RestaurantTablePageState*>(page->state()) : nullptr;
    }
    // Null until the page exists and has its state, which lets waits poll it while the screen is
    // still being built.
    _DeskShopCarPageState* cartScreen() const
    {
        auto* page = frame ? frame->findChild<DeskShopCarPage*>() : nullptr;
        return page && page->state() ? static_cast<_DeskShopCarPageState*>(page->state()) : nullptr;
    }
    _DeskSelectPageState* selector() const
    {
        auto* page = frame ? frame->findChild<DeskSelectPage*>() : nullptr;
        return page && page->state() ? static_cast<_DeskSelectPageState*>(page->state()) : nullptr;
    }
    int cartScreens() const { return int(frame->findChildren<DeskShopCarPage*>().size()); }

    // The shown tile of the table with that name (the board's, else the selector's).
    DeskTileWidget* tileOf(const QString& name) const
    {
        QWidget* within = frame.get();
        // With the selector open, the board's tiles are still in the frame, and one of the same
        // name could be found first; the search is narrowed to the selector's page.
        if (auto* page = frame->findChild<DeskSelectPage*>()) within = page;
        for (DeskTileWidget* tile : within->findChildren<DeskTileWidget*>())
            if (tile->isVisible() && tile->textOf(QStringLiteral("Name")) == name) return tile;
        return nullptr;
    }
    QWidget* named(const QString& name) const
    {
        for (QWidget* widget : frame->findChildren<QWidget*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    void tapNamed(const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* widget = nullptr;
        // The condition stores what it found, so the tap goes to the widget that ended the wait. A
        // failed ASSERT leaves only this helper; the test body goes on.
        ASSERT_TRUE(waitUntil([&] { return (widget = named(name)) != nullptr; }, kWaitLimit, name.toStdString()));
        tap(widget);
        pump();
    }
    void tapTile(const QString& name)
    {
        DeskTileWidget* tile = tileOf(name);
        ASSERT_NE(tile, nullptr) << name.toStdString();
        // The middle of the tile, 8 pixels above its bottom edge: a tile 100 by 90 is tapped at
        // (50, 82). Unlike tapNamed, nothing waits for the tile, so after a reload the test must.
        tap(tile, QPoint(tile->width() / 2, tile->height() - 8));
        pump();
    }
    // The cart screen of a board tile, loaded.
    void openCartOf(const QString& table)
    {
        tapTile(table);
        ASSERT_TRUE(
            waitUntil([this] { return cartScreen() != nullptr && cartScreen()->isBuildFinish && !loadingShown(); },
                      kWaitLimit, "the cart screen"));
        pump();
    }
    // Back to the board: the cart screen popped off its stack.
    void leaveCart()
    {
        ASSERT_TRUE(Nav::back(QVariant(1), RestaurantTablePage::kNavigatorId));
        // Waits for the screen to go, not for the board's reload, which may still be unanswered. A
        // test that counts requests has to wait for that one itself.
        ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr && !loadingShown(); }));
        pump();
    }
    void tapCorner(const QString& name)
    {
        DeskTileWidget* tile = tileOf(name);
        ASSERT_NE(tile, nullptr) << name.toStdString();
        tap(tile->findChild<QWidget*>(QStringLiteral("tileCorner")));
        pump();
    }

    // The open confirmation dialog, answered with confirm (1) or cancel (0).
    RestaurantDialog* question() const
    {
        for (RestaurantDialog* dialog : frame->findChildren<RestaurantDialog*>())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    QString questionText() const
    {
        RestaurantDialog* dialog = question();
        return dialog ? dialog->content : QString();
    }
    void answerQuestion(bool confirm)
    {
        // The dialog may come a few turns after the tap. Return confirms and Escape cancels, sent
        // to the dialog itself.
        ASSERT_TRUE(waitUntil([this] { return question() != nullptr; }, kWaitLimit, "a question"));
        QTest::keyClick(question(), confirm ? Qt::Key_Return : Qt::Key_Escape);
        pump();
    }

    QString toast() const { return frame->overlay()->toastText(); }
    bool loadingShown() const { return frame->overlay()->kind() == OverlaySlot::Kind::loading; }

    // ---- the sample back end ---------------------------------------------------------

    static nlohmann::json sample(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        httplib::Client client = sampleClient(*backend);
        // The path alone picks the method: "/sample/tables/state?shopId=101" is a GET,
        // "/sample/tables/reset" a POST with an empty object. A new command with "state" or
        // "recorded" in its path would go out as a GET without its body.
        const bool get = path.find("recorded") != std::string::npos || path.find("state") != std::string::npos;
        auto answer = get ? client.Get(path) : client.Post(path, body.dump(), "application/json");
        if (!answered(answer, path)) return nullptr;
        // With exceptions off, unreadable JSON gives a discarded value instead of a throw;
        // contains() is false on it, as on null, so callers take both as no data.
        return nlohmann::json::parse(answer->body, nullptr, false);
    }
    // Takes holds and failure counts: {"deleteFailures", 1} makes one deletion fail, and {"hold",
    // ["list"]} keeps table lists back until "/sample/tables/release".
    static void switches(const nlohmann::json& body) { sample("/sample/tables/switches", body); }
    // The table requests the back end received to a path (without the leading "/"), in order.
    static std::vector<nlohmann::json> requestsTo(const std::string& path)
    {
        std::vector<nlohmann::json> found;
        const nlohmann::json recorded = sample("/sample/tables/recorded");
        // No answer: the test has failed already (sample).
        if (!recorded.contains("data")) return found;
        for (const auto& request : recorded["data"]["requests"])
            if (request.value("path", "").rfind(path, 0) == 0) found.push_back(request);
        return found;
    }
    static size_t countOf(const std::string& path) { return requestsTo(path).size(); }
    // A table of the shop as the back end holds it now.
    static nlohmann::json tableHeld(long long id, int shopId = 101)
    {
        const nlohmann::json state = sample("/sample/tables/state?shopId=" + std::to_string(shopId));
        if (!state.contains("data")) return nullptr;
        for (const auto& table : state["data"]["tables"])
            if (table.value("id", 0LL) == id) return table;
        // Null for an unknown id, so comparing a field of the result fails the expectation instead
        // of crashing.
        return nullptr;
    }

    static constexpr const char* kAreas = "api/es-server/shopArea/shopAreaList";
    static constexpr const char* kDeskList = "api/es-server/desk/deskList";
    static constexpr const char* kEditStatus = "api/es-server/desk/editStatus";
    static constexpr const char* kDeleteAll = "api/order-server/preOrder/deleteAll";
    static constexpr const char* kUpdateDeskId = "api/order-server/preOrder/updateDeskId";

    static SampleBackendProcess* backend;
    GlobalController* global = nullptr;
    MemberController* member = nullptr;
    DeskCartForRetailController* cart = nullptr;
    int tillPrinter = -1;
    int kitchenPrinter = -1;
};
// Inline, because several test sources may include this header and the static member must still
// have a single definition.
inline SampleBackendProcess* RestaurantScreensTest::backend = nullptr;
