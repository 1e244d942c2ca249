// The receipt-printer pages in the settings hub, over the fake libusb with two
// printers: adding, changing, disabling and deleting a printer with the store
// read back from disk, the checks before saving, the device picker and the
// test print with what reached the printer.

#include "ticket_printer_fixture.h"

#include "support/event_wait.h"
#include "support/finger.h"
#include "support/screenshot.h"

#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/transitions.h"
#include "routes/common/dialog/common_more_select_dialog.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/common/common_handler.h"
#include "routes/setting/ticket_printer/pages/ticket_printer_page.h"
#include "routes/setting/ticket_printer/pages/usb_printer_page.h"
#include "routes/setting/ticket_printer/service/test_print_service.h"
#include "routes/setting/ticket_printer/style/print_style_handler.h"
#include "routes/setting/ticket_printer/widget/printer_configuration_item_widget.h"
#include "utils/gbk_codec.h"
#include "widgets/custom_switch.h"
#include "widgets/number_setting_widget.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/show_sheet_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Tests drive the real window by taps and then check three things: the state of the edit page, the
// toasts caught in toastLog, and the store. The lookup helpers search the live widget tree at each
// call, because pages are rebuilt and old pointers may no longer be valid.
class PrinterPagesTest : public TicketPrinterTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and, in TearDown, taken down last, so its store and
        // fake USB outlive the window.
        TicketPrinterTest::SetUp();
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        // Transitions are a setting of the whole program. They are off so that page changes need
        // not wait for an animation, and TearDown turns them on again.
        Transitions::setEnabled(false);
    }
    void TearDown() override
    {
        // The toast log is taken out before the window goes. Tests that loop have already deleted
        // their frame and set it to null, and deleting null does nothing.
        OverlayPresenter::remove(&toastLog);
        delete frame;
        frame = nullptr;
        Transitions::setEnabled(true);
        TicketPrinterTest::TearDown();
    }

    // The hub in a 1440 x 810 window, on its receipt-printer item.
    void openPrinterList()
    {
        AppFrameOptions options;
        options.home = [] { return new SettingPage(); };
        options.locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        // On the screen before a finger aims at it: the hub's first frame rebuilds its menu.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Removing first keeps the log from being installed twice when one test opens several
        // windows.
        OverlayPresenter::remove(&toastLog);
        OverlayPresenter::install(&toastLog);
        ASSERT_TRUE(waitUntil([&] { return menuItem() != nullptr; }));
        // The item is looked up again here and not kept from the wait, since the menu may have
        // been rebuilt in between.
        tap(menuItem());
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<TicketPrinterPage*>(top()) != nullptr; }));
        flushEvents();
    }
    QWidget* menuItem() const
    {
        // The menu items share one object name, so the right one is told by its translated label.
        // That works only while the test and the window use the same locale.
        for (QWidget* item : frame->findChildren<QWidget*>(QStringLiteral("settingMenuItem")))
            if (item->isVisible() && item->accessibleName() == trKey(QStringLiteral("str_xpdyj"))) return item;
        return nullptr;
    }
    static Navigator* pane() { return Nav::byId(SettingPage::kNavigatorId); }
    // Null while the pane or its route does not exist yet, so it can be polled before the hub is
    // ready.
    static QWidget* top() { return pane() && pane()->topRoute() ? pane()->topRoute()->page() : nullptr; }
    _UsbPrinterPageState* editState() const
    {
        // The cast of the state holds because the page has just been checked to be a
        // UsbPrinterPage. Null therefore also means that the edit page is not on top, which tests
        // use to see whether it stayed open.
        auto* page = qobject_cast<UsbPrinterPage*>(top());
        return page ? static_cast<_UsbPrinterPageState*>(page->state()) : nullptr;
    }
    template <class W = QWidget>
    W* find(const QString& name) const
    {
        // Hidden widgets with the same name are passed over and the first visible one is returned;
        // null means that none is showing.
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    // The rows are those of the moment. After a save or a delete, call this again instead of using
    // a pointer from before.
    QList<PrinterConfigurationItemWidget*> rows() const
    {
        QList<PrinterConfigurationItemWidget*> out;
        for (auto* row : frame->findChildren<PrinterConfigurationItemWidget*>())
            if (row->isVisible()) out << row;
        return out;
    }
    template <class D>
    D* dialog() const
    {
        // The dialog may appear a little after the tap, so the search is repeated until it is
        // visible. Callers must check for null before using the result.
        D* found = nullptr;
        waitUntil([&] { return (found = frame->findChild<D*>()) != nullptr && found->isVisible(); });
        return found;
    }
    // A finger's tap at a point of the widget (its centre when none), through the window.
    void tap(QWidget* widget, QPoint at = QPoint(-1, -1))
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on with the failure
        // recorded. The tap below is written with "::" to reach the free function; without it the
        // member would call itself.
        ASSERT_NE(widget, nullptr);
        ::tap(widget, at);
        // Events are worked off here, so a caller may look at the result of the tap straight away.
        flushEvents();
    }
    // A tap on the shown child of the dialog that has the name ("row1", "button0", "confirmButton").
    void tapIn(QWidget* dialog, const QString& name)
    {
        ASSERT_NE(dialog, nullptr);
        // If several visible children have the name, the last one is tapped, whereas find() takes
        // the first.
        QWidget* target = nullptr;
        for (QWidget* widget : dialog->findChildren<QWidget*>(name))
            if (widget->isVisible()) target = widget;
        ASSERT_NE(target, nullptr) << name.toStdString();
        tap(target);
    }
    static QString rowNamed(int index) { return QStringLiteral("row%1").arg(index); }
    void typeName(const QString& text)
    {
        auto* field = find<QLineEdit>(QStringLiteral("printerNameField"));
        ASSERT_NE(field, nullptr);
        // The old name is selected and erased first, so the field ends up with the new text alone.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Typed as one key event carrying the text, as an input method hands Chinese over.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        // sendEvent delivers before it returns, which is why the event can live on the stack.
        QApplication::sendEvent(field, &press);
    }
    // Picks the entry of the single-choice dialog that the tap opened.
    void pickSingle(QWidget* row, int index)
    {
        // Rows count from 0. One tap makes the choice, with no confirm button as in the
        // multiple-choice dialog.
        tap(row);
        auto* chooser = dialog<CommonSingleSelectDialog>();
        ASSERT_NE(chooser, nullptr);
        tapIn(chooser, rowNamed(index));
    }
    // Each tap flips a tick, so an item that was already chosen is taken out by its index. With
    // items 0 and 1 ticked, {0, 1} leaves nothing chosen.
    void pickPrintItems(std::initializer_list<int> taps)
    {
        tap(find(QStringLiteral("editPrintItemsButton")));
        auto* chooser = dialog<CommonMoreSelectDialog>();
        ASSERT_NE(chooser, nullptr);
        for (int index : taps) tapIn(chooser, rowNamed(index));
        tapIn(chooser, QStringLiteral("confirmButton"));
    }
    QStringList printCountRows() const
    {
        QStringList out;
        // The labels come back in widget order, so a comparison checks both which kinds are shown
        // and their order.
        for (QWidget* row : frame->findChildren<QWidget*>(QStringLiteral("printCountRow")))
            if (row->isVisible()) out << row->accessibleName();
        return out;
    }
    // The store as a fresh start of the program reads it from disk.
    static std::vector<TicketPrinterConfiguration> reopenedStore()
    {
        // Dropping the values in memory before init() forces a read from disk, so a value that was
        // set but never written would be noticed.
        SpUtil::resetForTesting();
        EXPECT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        return PrinterConfigurationHandler::queryConfigurations();
    }
    // A window whose hub pane shows the edit page of `record`.
    void openEditPage(const TicketPrinterConfiguration& record)
    {
        // A fatal failure in the inner helper would otherwise end only that helper, and the next
        // lines would go on without a hub pane.
        ASSERT_NO_FATAL_FAILURE(openPrinterList());
        (void)Nav::to(new UsbPrinterPage(std::make_shared<TicketPrinterConfiguration>(record)),
                      SettingPage::kNavigatorId);
        // The page can be on top before its form is built, so both are waited for.
        ASSERT_TRUE(waitUntil([&] { return editState() != nullptr && editState()->isBuildFinish; }));
        flushEvents();
    }
    // Empty when no toast has come, so a comparison with an expected message fails cleanly and
    // does not read past the list.
    QString lastToast() const { return toastLog.toasts.isEmpty() ? QString() : toastLog.toasts.last(); }

    AppFrame* frame = nullptr;
};

// A record that passes the checks before saving: it has a name, a device, a paper width and one
// kind of ticket to print. Other tests spoil one field at a time to get a single known refusal.
// Its id is "t1".
TicketPrinterConfiguration readyPrinter(int productId)
{
    TicketPrinterConfiguration c = printerConfig("t1", productId, TicketPointType::cashier);
    c.name = "前台";
    c.ticketPaperWidth = TicketPaperWidth::mm58;
    c.printCountBean->offlineOrderCount = 1;
    return c;
}

}  // namespace

TEST_F(PrinterPagesTest, AddChangeDisableAndDeleteAPrinterThroughTheHub)
{
    // The order of plugging matters: the picker lists POS-80 as row 0 and POS-58 as row 1.
    plug(printerSpec(20, "POS-80"));
    plug(printerSpec(21, "POS-58"));
    ASSERT_NO_FATAL_FAILURE(openPrinterList());
    EXPECT_TRUE(rows().isEmpty());

    // Add: the sheet offers three kinds; USB opens the edit page.
    tap(find(QStringLiteral("addPrinterButton")));
    auto* sheet = dialog<ShowSheetDialog>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->items, (QStringList{trKey("str_USBdayinji"), trKey("str_wldyj"), trKey("str_ladyj")}));
    tapIn(sheet, QStringLiteral("item0"));
    ASSERT_TRUE(waitUntil([&] { return editState() && editState()->isBuildFinish; }));
    flushEvents();
    typeName(QStringLiteral("收银台"));
    // Row 1 is the second printer, product 21. The stored vendor and product ids are checked
    // further down to show that the choice reached the record.
    pickSingle(find(QStringLiteral("deviceRow")), 1);
    pickSingle(find(QStringLiteral("paperWidthRow")), 1);
    tap(find(QStringLiteral("drawerSwitch")));
    // Items 0 and 2 are the settlement bill and the refund bill. Both start at 1 copy, while a
    // kind that was not ticked is stored as 0.
    pickPrintItems({0, 2});
    EXPECT_EQ(printCountRows(), (QStringList{trKey("str_jiezhangdan"), trKey("str_tuikuandan")}));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("savePrinterButton"), QStringLiteral("usb_printer_page")).isNull());
    tap(find(QStringLiteral("savePrinterButton")));
    // The list page can be on top before its rows are filled, so the wait asks for both.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<TicketPrinterPage*>(top()) && rows().size() == 1; }));
    EXPECT_EQ(rows()[0]->accessibleName(), QStringLiteral("收银台"));
    // A new printer is enabled, and the badge widget is not created at all for it.
    EXPECT_EQ(rows()[0]->findChild<QWidget*>(QStringLiteral("printerDisabledBadge")), nullptr);

    // Reading from disk shows that the save did more than change the list on screen.
    auto stored = reopenedStore();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, std::optional<std::string>("收银台"));
    // The device name is made of the product name and the two USB ids, as name(vendor:product).
    EXPECT_EQ(stored[0].deviceName, std::optional<std::string>("POS-58(1155:21)"));
    EXPECT_EQ(stored[0].usbVendorId, std::optional<int64_t>(1155));
    EXPECT_EQ(stored[0].usbProductId, std::optional<int64_t>(21));
    EXPECT_EQ(stored[0].printerType, PrinterType::usb);
    EXPECT_EQ(stored[0].ticketPaperWidth, TicketPaperWidth::mm80);
    EXPECT_EQ(stored[0].relationMoneyBox, std::optional<bool>(true));
    EXPECT_EQ(stored[0].status, PrinterConfigurationStatus::enable);
    EXPECT_EQ(stored[0].ticketPointType, TicketPointType::cashier);
    ASSERT_TRUE(stored[0].printCountBean);
    EXPECT_EQ(stored[0].printCountBean->offlineOrderCount, std::optional<int64_t>(1));
    EXPECT_EQ(stored[0].printCountBean->returnOrderCount, std::optional<int64_t>(1));
    EXPECT_EQ(stored[0].printCountBean->networkOrderCount, std::optional<int64_t>(0));
    // The form never asked for an id, so a non-empty one shows that it was given on the way to the
    // store.
    const std::string id = stored[0].id.value_or("");
    EXPECT_FALSE(id.empty());

    // Change: a second printer first, so that the changed one moves to the end.
    PrinterConfigurationHandler::saveConfiguration(readyPrinter(20));
    // The open list page was filled before the second printer was saved directly through the
    // handler. A new list page takes its place and reads both.
    pane()->popUntil([](const Route*) { return false; });
    (void)Nav::off(new TicketPrinterPage(), SettingPage::kNavigatorId);
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));
    // Row 0 is the printer added first. Saving it moves it behind "t1", so the checks below look
    // for it in row 1.
    tap(rows()[0]);
    ASSERT_TRUE(waitUntil([&] { return editState() && editState()->isBuildFinish; }));
    flushEvents();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("printerNameField"))->text(), QStringLiteral("收银台"));
    typeName(QStringLiteral("收银台二"));
    // The switch starts at enabled, so one tap disables the printer. The badge must then appear on
    // that row and not on the other.
    tap(find(QStringLiteral("statusSwitch")));
    tap(find(QStringLiteral("savePrinterButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<TicketPrinterPage*>(top()) && rows().size() == 2; }));
    EXPECT_EQ(rows()[1]->accessibleName(), QStringLiteral("收银台二"));
    EXPECT_NE(rows()[1]->findChild<QWidget*>(QStringLiteral("printerDisabledBadge")), nullptr);
    EXPECT_EQ(rows()[0]->findChild<QWidget*>(QStringLiteral("printerDisabledBadge")), nullptr);
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("printerDisabledBadge"), QStringLiteral("ticket_printer_page")).isNull());

    // Delete: one open action at a time; cancel keeps the printer, confirm removes it.
    rows()[0]->openAction();
    rows()[1]->openAction();
    EXPECT_FALSE(rows()[0]->isActionOpen());
    auto* changed = rows()[1];
    // The opened action lies at the right edge of the row, so the tap goes 10 pixels in from that
    // edge, at half height.
    tap(changed, QPoint(changed->width() - 10, changed->height() / 2));
    auto* alert = dialog<ShowAlertDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message, trKey("str_qdyscgpzm"));
    // button0 cancels and button1 confirms. After the cancel both the rows and the store must
    // still hold two printers.
    tapIn(alert, QStringLiteral("button0"));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(PrinterConfigurationHandler::queryConfigurations().size(), 2u);
    // The row is fetched again and its action opened anew before the second try.
    changed = rows()[1];
    changed->openAction();
    tap(changed, QPoint(changed->width() - 10, changed->height() / 2));
    alert = dialog<ShowAlertDialog>();
    ASSERT_NE(alert, nullptr);
    tapIn(alert, QStringLiteral("button1"));
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
    stored = reopenedStore();
    ASSERT_EQ(stored.size(), 1u);
    // Comparing the id shows that the right printer went: "t1" is the one that was not deleted.
    EXPECT_EQ(stored[0].id, std::optional<std::string>("t1"));
}

TEST_F(PrinterPagesTest, LeavingWithoutSavingStoresNothing)
{
    PrinterConfigurationHandler::saveConfiguration(readyPrinter(20));
    ASSERT_NO_FATAL_FAILURE(openPrinterList());
    ASSERT_EQ(rows().size(), 1);
    tap(rows()[0]);
    ASSERT_TRUE(waitUntil([&] { return editState() && editState()->isBuildFinish; }));
    flushEvents();
    // Typing changes the form only. If the page wrote into the store as the user types, the old
    // name expected at the end would be gone.
    typeName(QStringLiteral("改了名"));
    tap(find(QStringLiteral("backRow")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<TicketPrinterPage*>(top()) != nullptr; }));
    EXPECT_EQ(PrinterConfigurationHandler::queryConfigurations()[0].name, std::optional<std::string>("前台"));
}

// One way to spoil a ready record, with the toast that must follow. The change works on a copy
// made for that round.
struct Refusal
{
    const char* name;
    std::function<void(TicketPrinterConfiguration&)> change;
    QString message;
};

TEST_F(PrinterPagesTest, RefusedFormsSayWhyAndKeepTheFormAsTyped)
{
    // The printer the record asks for is attached, so a refusal can come only from the form and
    // not from a missing device.
    const int device = plug(printerSpec(20));
    const std::vector<Refusal> refusals = {
        {"no name", [](auto& c) { c.name = ""; }, trKey(QStringLiteral("str_qtxdyjmc"))},
        {"no device", [](auto& c) { c.deviceName.reset(); }, trKey(QStringLiteral("str_qxzdysb"))},
        {"no print items", [](auto& c) { c.printCountBean->clean(); }, trKey(QStringLiteral("str_qszdyx"))},
        {"kitchen printing only online orders",
         [](auto& c) {
             // Online orders do not count for a kitchen printer, so 2 copies of them alone are
             // refused with the same message as no print items at all.
             c.ticketPointType = TicketPointType::kitchen;
             c.printCountBean->clean();
             c.printCountBean->networkOrderCount = 2;
         },
         trKey(QStringLiteral("str_qszdyx"))},
        {"copies out of bounds", [](auto& c) { c.printCountBean->returnOrderCount = 15; },
         trArgs(QStringLiteral("str_dyfsxw1d10"), {trKey(QStringLiteral("str_tuikuandan"))})},
    };
    for (const Refusal& r : refusals) {
        // The trace adds the case name to any failure in this round, including failures inside the
        // helpers.
        SCOPED_TRACE(r.name);
        TicketPrinterConfiguration record = readyPrinter(20);
        r.change(record);
        ASSERT_NO_FATAL_FAILURE(openEditPage(record));
        // The name is read after the page opens and compared after each refusal, which also covers
        // the case where it is empty.
        const QString typed = find<QLineEdit>(QStringLiteral("printerNameField"))->text();
        // Saving and test printing go through the same checks, so both buttons must give the same
        // message.
        for (const char* button : {"savePrinterButton", "testPrintButton"}) {
            // Cleared for each button; otherwise the wait would end at once on the toast of the
            // button before.
            toastLog.toasts.clear();
            tap(find(QString::fromLatin1(button)));
            ASSERT_TRUE(waitUntil([&] { return !toastLog.toasts.isEmpty(); }));
            EXPECT_EQ(lastToast(), r.message) << button;
            EXPECT_NE(editState(), nullptr) << "the page stays open";
            EXPECT_EQ(find<QLineEdit>(QStringLiteral("printerNameField"))->text(), typed);
        }
        // The record was handed to the page and never saved, so an empty store shows that neither
        // opening nor refusing writes it.
        EXPECT_TRUE(PrinterConfigurationHandler::queryConfigurations().empty());
        // A refused test print must stop before anything is sent, even the start command.
        EXPECT_TRUE(transfersTo(device).empty());
        // openPrinterList() puts a new window into frame, so the old one has to be deleted here or
        // it would be lost and stay open.
        OverlayPresenter::remove(&toastLog);
        delete frame;
        frame = nullptr;
    }
}

TEST_F(PrinterPagesTest, ADamagedStoreRefusesTheSaveAndKeepsTheForm)
{
    // Valid JSON, but an object and not a list, which makes the handler's save throw. The page has
    // to turn that into a toast.
    SpUtil::putString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), QStringLiteral("{\"oops\":1}"));
    ASSERT_NO_FATAL_FAILURE(openEditPage(readyPrinter(20)));
    typeName(QStringLiteral("吧台"));
    tap(find(QStringLiteral("savePrinterButton")));
    EXPECT_EQ(lastToast(), trKey(QStringLiteral("str_dyjpzbcsb")));
    ASSERT_NE(editState(), nullptr);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("printerNameField"))->text(), QStringLiteral("吧台"));
    // The unreadable text must still be there, so that a failed save loses nothing.
    EXPECT_EQ(SpUtil::getString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey)),
              QStringLiteral("{\"oops\":1}"));
}

TEST_F(PrinterPagesTest, WithNoPrinterAttachedThePickerSaysSo)
{
    // No printer is plugged in, though the record names one: the picker goes by what is attached,
    // not by what is stored.
    ASSERT_NO_FATAL_FAILURE(openEditPage(readyPrinter(20)));
    tap(find(QStringLiteral("deviceRow")));
    EXPECT_EQ(lastToast(), trKey(QStringLiteral("str_mykxsb")));
    // Looked up directly and not through dialog(), which would wait for a dialog that must not
    // come.
    EXPECT_EQ(frame->findChild<CommonSingleSelectDialog*>(), nullptr);
}

TEST_F(PrinterPagesTest, TestPrintSendsTheSampleTicketToTheChosenPrinterOnly)
{
    // The printer not chosen is plugged in first, so a test print that simply took the first
    // device would be caught.
    const int other = plug(printerSpec(20, "POS-80"));
    const int chosen = plug(printerSpec(21, "POS-58"));
    TicketPrinterConfiguration record = readyPrinter(21);
    // The cash drawer is linked on purpose: the exact list of transfers below then shows that
    // nothing is sent beyond the sample ticket.
    record.relationMoneyBox = true;
    ASSERT_NO_FATAL_FAILURE(openEditPage(record));
    tap(find(QStringLiteral("testPrintButton")));
    ASSERT_TRUE(waitUntil([&] { return !toastLog.toasts.isEmpty(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("[前台]测试打印已发送"));

    const QString text = TestPrintService::createTestTemplate(record);
    // Exactly two transfers are expected: the two-byte start command by itself, then the whole
    // ticket in one piece as GBK bytes.
    EXPECT_EQ(transfersTo(chosen), (std::vector<QByteArray>{QByteArray("\x1B\x40"), GbkCodec::encode(text).bytes}));
    EXPECT_TRUE(transfersTo(other).empty());
    // 58 mm: 32 bytes a line; the sample has no feed, cut or drawer pulse.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The ticket opens with a line break, so the first piece of the split is empty and the shop
    // name is in lines[1].
    EXPECT_EQ(lines[0], QString());
    // A centred line is padded on both sides to the full 32 bytes, so the name has to be trimmed
    // before it is compared.
    EXPECT_EQ(PrintStyleHandler::getByteLen(lines[1]), 32);
    EXPECT_TRUE(lines[1].trimmed() == trKey(QStringLiteral("str_zarvekxiaodian")));
    EXPECT_TRUE(lines[3].startsWith(trKey(QStringLiteral("str_dingdanhao0"))));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("NO.1234567809")));
    // Label at the left edge, number at the right, and the gap between them fills the line to 32
    // bytes.
    EXPECT_EQ(PrintStyleHandler::getByteLen(lines[3]), 32);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The printer has to be closed again after the job.
    EXPECT_EQ(fakeusb_open_handles(), 0);
    EXPECT_TRUE(PrinterConfigurationHandler::queryConfigurations().empty()) << "a test print saves nothing";
}

// The fault is set on the attached device, while productId says which printer the record asks for.
// The two differ when the printer is meant to be missing.
struct TestPrintCase
{
    const char* name;
    std::function<void(int device)> fault;
    int productId;
    QString toast;
};

TEST_F(PrinterPagesTest, TestPrintTellsWhenThePrinterCannotBeOpenedOrTakesTooLittle)
{
    // The first case asks for product 22 while product 20 is attached. The other two ask for 20:
    // one cannot be claimed, which gives the same toast as a missing printer, and one opens but
    // does not take the text, which has a message of its own.
    const std::vector<TestPrintCase> cases = {
        {"not attached", [](int) {}, 22, QStringLiteral("[前台]连接不上")},
        {"held by another program", [](int d) { fakeusb_set_claim_fails(d, 1); }, 20, QStringLiteral("[前台]连接不上")},
        {"text times out", [](int d) { fakeusb_timeout_transfer(d, 2, 3, 0); }, 20,
         trArgs(QStringLiteral("str_csdysb"), {QStringLiteral("前台")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts the fake USB anew and plugs in its own printer, so a fault set for one
        // case does not reach the next.
        fakeusb_reset();
        toastLog.toasts.clear();
        const int device = plug(printerSpec(20));
        // Set before the page opens, so it is in force when the button is tapped.
        c.fault(device);
        ASSERT_NO_FATAL_FAILURE(openEditPage(readyPrinter(c.productId)));
        tap(find(QStringLiteral("testPrintButton")));
        ASSERT_TRUE(waitUntil([&] { return !toastLog.toasts.isEmpty(); }));
        EXPECT_EQ(lastToast(), c.toast);
        // Handles must be closed on the failing paths too, not just after a good print.
        EXPECT_EQ(fakeusb_open_handles(), 0);
        OverlayPresenter::remove(&toastLog);
        delete frame;
        frame = nullptr;
    }
}

TEST_F(PrinterPagesTest, TwoIdenticalPrintersAreListedAndTheFirstIsTheOneUsed)
{
    fakeusb_device_spec first = printerSpec(20, "POS-80");
    fakeusb_device_spec second = printerSpec(20, "POS-80");
    // The two printers differ in the serial number alone, which is not part of the label in the
    // picker.
    second.serial = "SN2";
    const int a = plug(first);
    const int b = plug(second);
    TicketPrinterConfiguration record = readyPrinter(20);
    // The form starts without a device name, so the choice in the picker has to fill it.
    record.deviceName.reset();
    ASSERT_NO_FATAL_FAILURE(openEditPage(record));
    tap(find(QStringLiteral("deviceRow")));
    auto* chooser = dialog<CommonSingleSelectDialog>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->items, (QStringList{QStringLiteral("POS-80(1155:20)"), QStringLiteral("POS-80(1155:20)")}));
    // The second row is picked on purpose. The record keeps vendor and product ids, which are the
    // same for both, so the choice cannot be told apart later and a toast warns of it.
    tapIn(chooser, rowNamed(1));
    EXPECT_EQ(lastToast(), trKey(QStringLiteral("str_dtxtxhdyj")));
    EXPECT_EQ(editState()->configuration->usbProductId, std::optional<int64_t>(20));
    // The warning is cleared, or the wait for the test print's toast would end at once.
    toastLog.toasts.clear();
    tap(find(QStringLiteral("testPrintButton")));
    ASSERT_TRUE(waitUntil([&] { return !toastLog.toasts.isEmpty(); }));
    // Both transfers of the test print go to the printer plugged in first, although the second row
    // was picked.
    EXPECT_EQ(transfersTo(a).size(), 2u);
    EXPECT_TRUE(transfersTo(b).empty());
}

TEST_F(PrinterPagesTest, PrintItemsKeepTheirCountsAndTheSteppersStayInBounds)
{
    // The counts 2 and 1 differ from each other, and the 2 differs from the 1 that a newly ticked
    // item gets, so a count that was reset would show.
    TicketPrinterConfiguration record = readyPrinter(20);
    record.printCountBean->offlineOrderCount = 2;
    record.printCountBean->networkOrderCount = 1;
    ASSERT_NO_FATAL_FAILURE(openEditPage(record));
    EXPECT_EQ(printCountRows(), (QStringList{trKey("str_jiezhangdan"), trKey("str_wangluodingdan")}));

    // Till to kitchen keeps the rows; online orders stay stored.
    pickSingle(find(QStringLiteral("pointTypeRow")), 1);
    EXPECT_EQ(editState()->configuration->ticketPointType, TicketPointType::kitchen);
    EXPECT_EQ(printCountRows().size(), 2);
    EXPECT_EQ(editState()->configuration->printCountBean->networkOrderCount, std::optional<int64_t>(1));

    // Kitchen printers are offered six kinds; ticking "下单" adds it at 1 in kind order.
    tap(find(QStringLiteral("editPrintItemsButton")));
    auto* chooser = dialog<CommonMoreSelectDialog>();
    ASSERT_NE(chooser, nullptr);
    // Online orders are not among the six, so confirming sets that count to 0 and its row goes.
    // The settlement bill stays ticked and keeps its 2 copies.
    ASSERT_EQ(chooser->items.size(), 6);
    tapIn(chooser, rowNamed(1));
    tapIn(chooser, QStringLiteral("confirmButton"));
    EXPECT_EQ(printCountRows(), (QStringList{trKey("str_jiezhangdan"), trKey("str_xiadan2")}));
    EXPECT_EQ(editState()->configuration->printCountBean->offlineOrderCount, std::optional<int64_t>(2));
    EXPECT_EQ(editState()->configuration->printCountBean->placeOrderCount, std::optional<int64_t>(1));
    EXPECT_EQ(editState()->configuration->printCountBean->networkOrderCount, std::optional<int64_t>(0));

    // The first visible stepper, which is that of the settlement bill, is looked up again for each
    // tap because a tap redraws the page.
    auto stepper = [&] { return find<NumberSettingWidget>(QStringLiteral("printCountStepper")); };
    // Twelve taps from 2 would reach 14, but the stepper stops at 10. Twelve taps back would pass
    // 0, but it stops at 1: a kind is removed by unticking it, not by counting down.
    for (int i = 0; i < 12; ++i) tap(stepper()->plusKey());
    EXPECT_EQ(editState()->configuration->printCountBean->offlineOrderCount, std::optional<int64_t>(10));
    for (int i = 0; i < 12; ++i) tap(stepper()->minusKey());
    EXPECT_EQ(editState()->configuration->printCountBean->offlineOrderCount, std::optional<int64_t>(1));
    // The open page is put into English for a picture of the longer texts, then back into Chinese
    // for the rest of the test.
    frame->relocalise(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("savePrinterButton"), QStringLiteral("usb_printer_page_en")).isNull());
    frame->relocalise(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    flushEvents();

    // Ticking nothing clears every row and count.
    pickPrintItems({0, 1});
    EXPECT_TRUE(printCountRows().isEmpty());
    EXPECT_TRUE(CommonHandler::checkPrintCountSettingIsEmpty(*editState()->configuration));
    // A cleared count is stored as 0 and not as null.
    EXPECT_EQ(editState()->configuration->printCountBean->prePaymentCount, std::optional<int64_t>(0));
}

// No window, store or printer is needed: the check works on a record alone, so this test does
// without the fixture.
TEST(PrinterPrintItems, EmptySettingDependsOnThePointType)
{
    struct Case
    {
        const char* name;
        std::optional<TicketPointType> point;
        bool withBean;
        // A pointer to the one count to be set. Null leaves the counts as the record was made.
        JInt TicketPrintCountBean::*counted;
        bool empty;
    };
    // The point type decides which counts matter: a hand-over slip counts for nothing in the
    // kitchen, so that record is still empty. Without a point type the answer is "not empty", even
    // with nothing counted.
    const std::vector<Case> cases = {
        {"no bean", TicketPointType::cashier, false, nullptr, true},
        {"till, nothing counted", TicketPointType::cashier, true, nullptr, true},
        {"till, pre-payment only", TicketPointType::cashier, true, &TicketPrintCountBean::prePaymentCount, false},
        {"kitchen, hand-over only", TicketPointType::kitchen, true, &TicketPrintCountBean::handoverCount, true},
        {"kitchen, changed desk", TicketPointType::kitchen, true, &TicketPrintCountBean::changeDeskCount, false},
        {"no point type, nothing counted", std::nullopt, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicketPrinterConfiguration record = printerConfig("e", 20, TicketPointType::cashier);
        record.ticketPointType = c.point;
        if (!c.withBean) record.printCountBean.reset();
        // This reaches into the count bean, so a case without a bean must leave counted null.
        if (c.counted) (*record.printCountBean).*c.counted = 3;
        EXPECT_EQ(CommonHandler::checkPrintCountSettingIsEmpty(record), c.empty);
    }
}

TEST_F(PrinterPagesTest, APrintItemTappedFarDownThePageKeepsItsPlace)
{
    // A kitchen printer with every kind of ticket it prints: the page is taller than its pane.
    TicketPrinterConfiguration record = readyPrinter(20);
    // Six kinds at 1 copy each give six steppers, which make the page tall enough to scroll.
    record.ticketPointType = TicketPointType::kitchen;
    for (JInt TicketPrintCountBean::*count :
         {&TicketPrintCountBean::offlineOrderCount, &TicketPrintCountBean::placeOrderCount,
          &TicketPrintCountBean::returnFoodCount, &TicketPrintCountBean::changeDeskCount,
          &TicketPrintCountBean::removeOrderCount, &TicketPrintCountBean::modifyFoodCount})
        (*record.printCountBean).*count = 1;
    ASSERT_NO_FATAL_FAILURE(openEditPage(record));
    // Searched for at each use, since a redraw may replace the scroll area. Areas with nothing to
    // scroll, whose maximum is 0, are passed over.
    auto scrollBar = [&]() -> QScrollBar* {
        QWidget* page = top();
        for (auto* scroll : page->findChildren<QScrollArea*>())
            if (scroll->isVisible() && scroll->verticalScrollBar()->maximum() > 0) return scroll->verticalScrollBar();
        return nullptr;
    };
    ASSERT_NE(scrollBar(), nullptr) << "the page scrolls";
    scrollBar()->setValue(scrollBar()->maximum());
    // Taken after the move to the bottom; this is the value that must survive each redraw.
    const int place = scrollBar()->value();
    flushEvents();

    // The last stepper, down there: each tap redraws the page where it stood.
    auto lastStepper = [&] {
        // The lowest stepper on screen is found by comparing heights in window coordinates, so the
        // order in which the widgets were created does not matter.
        NumberSettingWidget* last = nullptr;
        for (auto* stepper : frame->findChildren<NumberSettingWidget*>(QStringLiteral("printCountStepper")))
            if (stepper->isVisible() &&
                (!last || stepper->mapTo(frame, QPoint()).y() > last->mapTo(frame, QPoint()).y()))
                last = stepper;
        return last;
    };
    ASSERT_NE(lastStepper(), nullptr);
    // The place is kept as a point in the window and not as a widget, because the stepper may be
    // another object after the redraw.
    const QPoint at = lastStepper()->mapTo(frame, QPoint());
    // The second tap checks a page that has already been redrawn once. The two taps take the count
    // from 1 to 3, which shows that both hit the stepper.
    for (int i = 0; i < 2; ++i) {
        tap(lastStepper()->plusKey());
        flushEvents();
        // The scroll value alone would not be enough: the content could shift under an unchanged
        // value, so the stepper's own place is compared as well.
        EXPECT_EQ(scrollBar()->value(), place);
        EXPECT_EQ(lastStepper()->mapTo(frame, QPoint()), at);
    }
    // The last kind of a kitchen printer is the changed order.
    EXPECT_EQ(editState()->configuration->printCountBean->modifyFoodCount, std::optional<int64_t>(3));
}
