// The USB transport over the fake libusb: listing, connecting and writing, and
// what it does when a printer cannot take bytes.
#include "ticket_printer_fixture.h"

#include "routes/setting/ticket_printer/printer/printer.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "utils/log_util.h"

namespace {

class UsbAdapterTest : public TicketPrinterTest
{
protected:
    UsbAdapter& usb = *UsbAdapter::_getInstance();
};

TEST_F(UsbAdapterTest, ListsDevicesWithTheirTexts)
{
    plug(printerSpec(20, "POS-80"));
    fakeusb_device_spec bare = printerSpec(21);
    bare.product = nullptr;
    bare.manufacturer = nullptr;
    bare.serial = nullptr;
    fakeusb_add_device(&bare);

    const auto devices = usb.getDevicesWithDescription();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 2u);
    EXPECT_EQ((*devices)[0].manufacturer, QStringLiteral("Zarvek Test"));
    EXPECT_EQ((*devices)[0].serialNumber, QStringLiteral("SN1"));
    EXPECT_EQ(UsbAdapter::getDeviceDescriptionString((*devices)[0]), QStringLiteral("POS-80(1155:20)"));
    EXPECT_FALSE((*devices)[1].product);
    EXPECT_EQ(UsbAdapter::getDeviceDescriptionString((*devices)[1]), QStringLiteral("USB(1155:21)"));
    // Every device opened for its texts is closed again.
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

TEST_F(UsbAdapterTest, WritesGoToTheChosenPrinterOnly)
{
    const int first = plug(printerSpec(20));
    fakeusb_device_spec second = printerSpec(21);
    second.in_endpoint_first = 1;  // the OUT endpoint is the second one
    second.out_endpoint = 0x02;
    const int other = fakeusb_add_device(&second);

    ASSERT_TRUE(usb.connectWithDevice(21, 1155));
    EXPECT_TRUE(usb.write(QByteArray("\x1B\x40")));
    EXPECT_TRUE(usb.write(QByteArray()));  // an empty write is still one transfer
    usb.disconnect();

    EXPECT_TRUE(transfersTo(first).empty());
    EXPECT_EQ(transfersTo(other), (std::vector<QByteArray>{QByteArray("\x1B\x40"), QByteArray()}));
    for (const auto& e : events(FAKEUSB_BULK_OUT)) {
        EXPECT_EQ(e.endpoint, 0x02);
        EXPECT_EQ(e.timeout, UsbAdapter::kTransferTimeoutMs);
    }
    // Claimed through auto-detach, released and closed at the end.
    const auto claims = events(FAKEUSB_CLAIM);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].result, 0);
    EXPECT_EQ(events(FAKEUSB_RELEASE).size(), 1u);
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

TEST_F(UsbAdapterTest, APrinterHeldByTheSystemDriverStillConnects)
{
    fakeusb_device_spec held = printerSpec(20);
    held.kernel_driver_active = 1;
    const int device = fakeusb_add_device(&held);
    ASSERT_TRUE(usb.connectWithDevice(20, 1155));
    EXPECT_TRUE(usb.write("x"));
    usb.disconnect();
    const auto detach = events(FAKEUSB_AUTO_DETACH);
    ASSERT_EQ(detach.size(), 1u);
    EXPECT_EQ(detach[0].interface_number, 1);  // switched on
    EXPECT_EQ(receivedBy(device), QByteArray("x"));
}

// Every way a printer can fail to be ready: connect says false, nothing stays
// open, and a later write of the conversation reaches no device.
TEST_F(UsbAdapterTest, ConnectFailsWhenThePrinterCannotTakeBytes)
{
    struct Case
    {
        const char* name;
        void (*setUp)(fakeusb_device_spec&);
        bool claimFails;
        int productId;  // asked for; 20 is the plugged printer
    };
    const Case cases[] = {
        {"claim fails", [](fakeusb_device_spec&) {}, true, 20},
        {"no OUT endpoint", [](fakeusb_device_spec& s) { s.no_out_endpoint = 1; }, false, 20},
        {"no interface", [](fakeusb_device_spec& s) { s.no_interface = 1; }, false, 20},
        {"configuration unreadable", [](fakeusb_device_spec& s) { s.config_fails = 1; }, false, 20},
        {"cannot be opened", [](fakeusb_device_spec& s) { s.open_fails = 1; }, false, 20},
        {"not attached", [](fakeusb_device_spec&) {}, false, 99},
    };
    for (const Case& c : cases) {
        fakeusb_reset();
        // A good printer first, so that a stale endpoint would have somewhere to write.
        const int good = plug(printerSpec(10));
        ASSERT_TRUE(usb.connectWithDevice(10, 1155)) << c.name;
        usb.disconnect();
        fakeusb_device_spec spec = printerSpec(20);
        c.setUp(spec);
        const int bad = fakeusb_add_device(&spec);
        fakeusb_set_claim_fails(bad, c.claimFails);

        EXPECT_FALSE(usb.connectWithDevice(c.productId, 1155)) << c.name;
        EXPECT_FALSE(usb.isConnected()) << c.name;
        EXPECT_FALSE(usb.write("lost")) << c.name;
        usb.disconnect();
        EXPECT_TRUE(transfersTo(good).empty()) << c.name;
        EXPECT_TRUE(transfersTo(bad).empty()) << c.name;
        EXPECT_EQ(fakeusb_open_handles(), 0) << c.name;
    }
}

TEST_F(UsbAdapterTest, AfterDisconnectWritesGoNowhere)
{
    const int device = plug(printerSpec(20));
    ASSERT_TRUE(usb.connectWithDevice(20, 1155));
    usb.disconnect();
    EXPECT_FALSE(usb.write("late"));
    EXPECT_TRUE(transfersTo(device).empty());
}

TEST_F(UsbAdapterTest, AWriteThatTimesOutOrLosesTheDeviceIsReported)
{
    const int device = plug(printerSpec(20));
    ASSERT_TRUE(usb.connectWithDevice(20, 1155));
    fakeusb_timeout_transfer(device, 1, 3, 0);
    MLog::Capture log;
    EXPECT_FALSE(usb.write("abcdef"));  // only 3 bytes taken
    EXPECT_TRUE(usb.write("next"));     // the next write is tried as usual
    fakeusb_unplug_after(device, 0);
    EXPECT_FALSE(usb.write("gone"));
    usb.disconnect();
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("bulkTransferOut error: LIBUSB_ERROR_TIMEOUT")));
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("LIBUSB_ERROR_NO_DEVICE")));
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

TEST(UsbAdapterWithoutLibusb, FindsNothingAndConnectsNothing)
{
    UsbAdapter usb(QStringLiteral("/nonexistent/libusb-1.0.so.0"));
    EXPECT_FALSE(usb.isAvailable());
    EXPECT_FALSE(usb.getDevicesWithDescription());
    EXPECT_FALSE(usb.connectWithDevice(20, 1155));
    EXPECT_FALSE(usb.write("x"));
    usb.disconnect();
    Printer printer(usb, printerConfig("a", 20, TicketPointType::cashier));
    EXPECT_FALSE(printer.connect());
    EXPECT_FALSE(printer.writeWithString(QStringLiteral("小票")));
}

}  // namespace
