#pragma once
// The one USB transport of the program, for receipt and label printers: lists
// the attached devices, opens one by vendor and product id, claims its first
// interface and writes to that interface's first OUT endpoint in bulk
// transfers of at most kTransferTimeoutMs each.
//
// One device is open at a time, so every conversation (connect, writes,
// disconnect) runs inside a UsbConversation taken from the adapter's queue:
// a print job, a drawer opening or a label print that starts while another
// runs waits for its turn.

#include "routes/setting/ticket_printer/usb/base_adapter.h"

#include <QObject>
#include <QString>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class LibUsbLibrary;
class UsbAdapter;
struct libusb_device;
struct libusb_device_handle;

// One attached device: its ids and libusb's identity of it.
struct UsbDevice
{
    int vendorId = 0;
    int productId = 0;
    libusb_device* device = nullptr;
};

// A device with the texts of its string descriptors; absent when the device
// could not be opened or gives none.
struct UsbDeviceDescription
{
    UsbDevice device;
    std::optional<QString> manufacturer;
    std::optional<QString> product;
    std::optional<QString> serialNumber;
};

// The turn of one conversation on the transport; the next waiting one starts
// when this is destroyed.
class UsbConversation
{
public:
    UsbConversation() = default;
    explicit UsbConversation(UsbAdapter* adapter) : m_adapter(adapter) {}
    UsbConversation(UsbConversation&& other) noexcept : m_adapter(std::exchange(other.m_adapter, nullptr)) {}
    UsbConversation& operator=(UsbConversation&& other) noexcept;
    UsbConversation(const UsbConversation&) = delete;
    UsbConversation& operator=(const UsbConversation&) = delete;
    ~UsbConversation() { end(); }
    // Ends the turn early.
    void end();

private:
    UsbAdapter* m_adapter = nullptr;
};

class UsbAdapter : public QObject, public BaseAdapter
{
    Q_OBJECT
public:
    // A bulk transfer gives up after this long; the event loop is never held longer.
    static constexpr unsigned kTransferTimeoutMs = 3000;

    // The program's transport, over LibUsbLibrary::defaultPath(); made and
    // libusb initialised on first use.
    static UsbAdapter* _getInstance();

    // A transport over the given libusb file (tests).
    explicit UsbAdapter(const QString& libraryPath, QObject* parent = nullptr);
    ~UsbAdapter() override;

    // libusb was found and initialised.
    bool isAvailable() const;

    // Attached devices in libusb's order; none when listing failed or libusb is missing.
    std::optional<std::vector<UsbDeviceDescription>> getDevicesWithDescription();
    // "product(vendor:product)", ids in decimal; "USB" stands in for a missing product text.
    static QString getDeviceDescriptionString(const UsbDeviceDescription& description);

    // Opens the first attached device with these ids, claims its first interface
    // (detaching a kernel driver that holds it) and chooses that interface's
    // first OUT endpoint. False, with the device closed again, when any step fails.
    bool connectWithDevice(int productId, int vendorId);
    bool connect(const TicketPrinterConfiguration& configuration) override;
    // One bulk transfer of all the bytes (also of none); false when no device is
    // ready or the printer did not take every byte in time. Failures are logged.
    bool write(const QByteArray& bytes) override;
    // Releases the interface and closes the device; the endpoint is forgotten.
    void disconnect() override;

    bool isConnected() const { return m_handle != nullptr && m_endpoint.has_value(); }

    // Awaitable: the caller's turn on the transport. Turns are given in the
    // order they were asked for.
    struct ConversationAwaiter
    {
        UsbAdapter* adapter;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        UsbConversation await_resume() noexcept { return UsbConversation(adapter); }
    };
    ConversationAwaiter beginConversation() { return ConversationAwaiter{this}; }
    // A conversation holds the transport or waits for it.
    bool isBusy() const { return m_busy; }

private:
    friend class UsbConversation;
    void endConversation();
    void closeHandle();
    // The attached devices' ids, without opening any of them; a failure is
    // logged after `logPrefix`.
    std::optional<std::vector<UsbDevice>> listDevices(const QString& logPrefix);

    std::shared_ptr<LibUsbLibrary> m_lib;
    bool m_initialised = false;

    // The open device and what connect read of it.
    libusb_device_handle* m_handle = nullptr;
    std::optional<int> m_claimedInterface;
    std::optional<uint8_t> m_endpoint;  // endpoint address with the OUT direction

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

// Lets the event loop run once before the coroutine goes on.
struct YieldToEventLoop
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}
};
