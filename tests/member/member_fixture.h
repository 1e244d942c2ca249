/*
 * Gives the member dialog tests a running back end, a fake till printer, the controllers and ways
 * to work the window like a cashier. One back end process serves the whole suite; settings, clock,
 * printer and controllers are set up afresh for each test, and the back end's order and member
 * records are reset. A test calls openWindow itself, acts through the tap and key helpers, waits
 * with the wait helpers, and then reads what reached the back end (recorded) or the printer
 * (printedTogether).
 */
#pragma once
// The member dialogs in a window over a stand-in selling page, against the
// sample back end (members, archive, form, levels, growth setting, points
// value, registration and change, and the settlement paths a recharge is paid
// on) and the fake libusb with one till printer.

#include "fake_libusb_control.h"

#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/navigator.h"
#include "framework/ui/overlay_slot.h"
#include "http/http_manager.h"
#include "routes/cashier/common/controller/member_controller.h"
#include "routes/cashier/common/widget/number_key_board_widget.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/settlement/service/count_down_timer_service.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/settlement/settlement_main_page.h"
#include "routes/main/global_controller.h"
#include "routes/member/member_links.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/screenshot.h"
#include "utils/date_util.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"
#include "widgets/raw_keyboard_box_widget.h"

#include <httplib.h>

#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

// Until openWindow has run, frame is null. shown() copes with that, but helpers that read the
// overlay or navigator directly do not. A test that wants another language sets locale before
// opening the window.
class MemberDialogsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before any test touches the USB library, so that the fake one is found; the last
        // argument replaces a value already in the environment.
        setenv(LibUsbLibrary::kOverrideVariable, fakeusb_library_path(), 1);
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
        // Runs an event loop until the store is ready, so the puts below do not meet a half-loaded
        // store.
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
        // The clock reads now at each call, so a test can move time by assigning to it. The lambda
        // holds this fixture, which is why TearDown must put the previous clock back.
        previousClock = DateUtil::setClock([this] { return now; });
        HttpManager::instance().init(backend->baseUrl());
        // A fixed yes keeps the tests independent of the machine's network.
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().onRefreshCookies();
        // The process outlives the single test, so what earlier tests left there is cleared here.
        control("sample/orders/reset");
        control("sample/members/reset");
        // Resetting the fake must come before the printer is added, or it would take the printer
        // away again.
        fakeusb_reset();
        addTillPrinter();

        // The printer configuration is already saved at this point, and the ticket templates are
        // loaded before the other controllers are made.
        global = Di::put(new GlobalController(), true);
        global->init();
        QCoro::waitFor(global->ticketTemplateConfigurationService->doQuery());
        member = Di::put(new MemberController(), true);
        cart = Di::put(new ShopCartForRetailController(), true);
        orders = Di::put(new OfflineOrderController(), true);
        // The hook is shared by the whole program and not part of this fixture, so TearDown
        // empties it.
        MemberLinks::installed().openSettlement = [](SettleInfoParam param) {
            return SettlementMainPage::open(std::move(param));
        };
        // A hundredth of the normal tick: a countdown of 5 ticks takes 50 ms instead of 5 seconds.
        // TearDown restores 1000.
        CountDownTimerService::setTickMs(10);
    }

    void TearDown() override
    {
        // The window goes before Di::reset, so no widget is left using a controller that has been
        // taken away. Deleting null is harmless for a test that opened no window.
        delete frame;
        frame = nullptr;
        MemberLinks::installed().openSettlement = {};
        Di::reset();
        CountDownTimerService::setTickMs(1000);
        DateUtil::setClock(previousClock);
        SpUtil::resetForTesting();
    }

    void addTillPrinter()
    {
        // The braces zero every field that is not set below.
        fakeusb_device_spec spec{};
        spec.vendor_id = 1155;
        spec.product_id = 22304;
        spec.manufacturer = "Zarvek Test";
        spec.product = "POS-80";
        spec.serial = "SN1";
        printer = fakeusb_add_device(&spec);
        TicketPrinterConfiguration till;
        till.id = "till";
        till.name = "收银台";
        till.printerType = PrinterType::usb;
        till.ticketPaperWidth = TicketPaperWidth::mm80;
        till.status = PrinterConfigurationStatus::enable;
        // The ids must equal those of the fake device above, and the device name repeats the pair;
        // a change to one needs the same change in the others.
        till.usbVendorId = 1155;
        till.usbProductId = 22304;
        till.deviceName = "POS-80(1155:22304)";
        till.relationMoneyBox = true;
        till.ticketPointType = TicketPointType::cashier;
        TicketPrintCountBean counts;
        // Cleared first, so that the two counts below are the ones this fixture sets.
        counts.clean();
        counts.offlineOrderCount = 1;
        counts.memberRechargeCount = 1;
        till.printCountBean = counts;
        PrinterConfigurationHandler::saveConfiguration(till);
    }

    // A POST to a control path of the sample back end.
    static void control(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        httplib::Client client(backend->baseUrl().toStdString().substr(0, backend->baseUrl().size() - 1));
        client.Post("/" + path, body.dump(), "application/json");
    }
    // What the sample back end recorded of one kind, in order.
    static std::vector<nlohmann::json> recorded(const std::string& path)
    {
        httplib::Client client(backend->baseUrl().toStdString().substr(0, backend->baseUrl().size() - 1));
        const auto answer = client.Get("/" + path);
        std::vector<nlohmann::json> out;
        if (!answer) return out;
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        // A body that is not JSON parses to a discarded value, which is no object, so it gives an
        // empty list just as a missing answer does.
        if (body.is_object() && body["data"].is_object())
            for (const auto& request : body["data"]["requests"]) out.push_back(request);
        return out;
    }
    static std::vector<nlohmann::json> recordedOrders() { return recorded("sample/orders/recorded"); }
    static std::vector<nlohmann::json> memberRequests(const std::string& path)
    {
        std::vector<nlohmann::json> out;
        for (const auto& request : recorded("sample/members/recorded"))
            if (request["path"] == path) out.push_back(request);
        return out;
    }

    // The window at 1440 x 810 in the test's language, over a stand-in selling page.
    void openWindow()
    {
        AppFrameOptions options;
        options.home = [] {
            auto* page = new QLabel(QStringLiteral("retail"));
            page->setObjectName(QStringLiteral("sellingPage"));
            return page;
        };
        options.locale = locale;
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        frame->activateWindow();
        // Focus and typed keys go through QApplication::focusWidget, which is null while no window
        // is active. A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    // The opener's cart: what the deduction is limited by.
    MemberCartContext openerCart()
    {
        MemberCartContext context;
        // Read when asked, so a test may change openerPaid after handing over the context.
        context.paidAmount = [this] { return openerPaid; };
        return context;
    }

    QWidget* shown(const QString& name) const { return frame ? shownChild(frame, name) : nullptr; }
    bool waitShown(const QString& name) { return waitUntil([&] { return shown(name) != nullptr; }); }
    // With no window open this is true at once.
    bool waitGone(const QString& name) { return waitUntil([&] { return shown(name) == nullptr; }); }
    // The dialog's loads are done: its overlay is gone.
    bool waitIdle()
    {
        // Anything but the loading overlay counts as idle, a toast included. It is also true
        // before a load has begun, so call it after the step that starts one.
        return waitUntil([&] { return frame->overlay()->kind() != OverlaySlot::Kind::loading; });
    }
    // No page of the window is still fading or zooming in.
    bool transitionsDone() const
    {
        Route* top = frame->navigator()->topRoute();
        QWidget* page = top ? top->page() : nullptr;
        // A running fade is recognised by the graphics effect on the page, so a page without one
        // counts as settled.
        return page && page->isVisible() && !page->graphicsEffect();
    }
    // The keyboard focus lies in the named shown widget.
    bool waitFocusIn(const QString& name)
    {
        return waitUntil([&] {
            QWidget* widget = shown(name);
            QWidget* focused = QApplication::focusWidget();
            // Focus usually sits on an inner widget such as a line edit, so descendants count as
            // well.
            return widget && focused && (focused == widget || widget->isAncestorOf(focused));
        });
    }
    int routeCount() const { return int(frame->navigator()->routes().size()); }
    bool loadingShown() const { return frame->overlay()->kind() == OverlaySlot::Kind::loading; }
    QString toast() const { return frame->overlay()->toastText(); }
    bool waitToast(const QString& text)
    {
        return waitUntil([&] { return toast() == text; }, std::chrono::seconds(5), text.toStdString());
    }
    // Forgets the last toast, so that the same text shown again is seen.
    void clearToast()
    {
        // waitToast compares texts, so the old text would satisfy it at once if it were not
        // emptied first.
        frame->overlay()->showToast(QString());
        frame->overlay()->dismiss();
    }

    // A click on the innermost widget under the centre of `widget`.
    void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const QPoint centre = widget->rect().center();
        // QTest sends the click straight to the widget it is given, so the innermost child has to
        // be found here and the point mapped to it. In a 100 x 40 widget the centre is (49, 19); a
        // child placed at (20, 10) is clicked at (29, 9).
        QWidget* target = widget->childAt(centre);
        if (!target) target = widget;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(widget, centre));
        flushEvents();
    }
    void tapNamed(const QString& name) { tap(shown(name)); }
    // Keys of a shown keypad, "D" for delete, "K" for its confirm key.
    void padKeys(const QString& keypad, const QString& keys)
    {
        for (const QChar key : keys) {
            // Looked up again for each key, since a key may close or rebuild the keypad. The cast
            // is unchecked: the name must belong to a NumberKeyBoardWidget.
            auto* keyboard = static_cast<NumberKeyBoardWidget*>(shown(keypad));
            ASSERT_NE(keyboard, nullptr) << keypad.toStdString();
            // "1D5K" presses 1, DEL, 5 and OK; any other character is used as the key's own name.
            const QString name = key == QLatin1Char('D') ? QStringLiteral("DEL")
                                 : key == QLatin1Char('K') ? QStringLiteral("OK")
                                                           : QString(key);
            QWidget* button = keyboard->keyButton(name);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            flushEvents();
        }
    }
    // Text typed on the physical keyboard into whatever has the focus.
    void typeKeys(const QString& keys)
    {
        for (const QChar key : keys) {
            // Asked for each key, because a key may move the focus.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            // toLatin1 gives 0 for a character outside Latin-1, so this suits digits and Latin
            // letters but not Chinese text.
            QTest::keyClick(target, key.toLatin1());
        }
        flushEvents();
    }
    void pressKey(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
        flushEvents();
    }
    QString shownText(const QString& name) const
    {
        // The cast gives null for a missing widget and for one of another type, so an empty result
        // may also mean that no such label is shown.
        auto* label = qobject_cast<CommonTextLabel*>(shown(name));
        return label ? label->text() : QString();
    }

    // What the till printer took, in one piece.
    QByteArray printedTogether() const
    {
        QByteArray all;
        for (int i = 0; i < fakeusb_event_count(); ++i) {
            const fakeusb_event* e = fakeusb_event_at(i);
            // Keeps successful writes to this test's printer alone, and takes the bytes
            // transferred, not the bytes offered. Joining them lets a test find text that was
            // split between two writes.
            if (e->kind == FAKEUSB_BULK_OUT && e->device == printer && e->result == 0 && e->data)
                all += QByteArray(reinterpret_cast<const char*>(e->data), e->transferred);
        }
        return all;
    }

    static SampleBackendProcess* backend;
    std::optional<LocaleCode> locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
    QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    DateUtil::Clock previousClock;
    // The id of the fake device, -1 until addTillPrinter has run.
    int printer = -1;
    Amount openerPaid = Amount::fromText(QStringLiteral("10"));
    AppFrame* frame = nullptr;
    GlobalController* global = nullptr;
    MemberController* member = nullptr;
    ShopCartForRetailController* cart = nullptr;
    OfflineOrderController* orders = nullptr;
};
