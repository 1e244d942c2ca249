/*
 * Talks to USB printers through the function table of LibUsbLibrary and hands out turns on that
 * single transport. A caller awaits beginConversation(), then connects, writes and disconnects
 * while it holds the UsbConversation; ending that object closes the device and wakes the next
 * waiter. The open handle, the claimed interface and the endpoint are one shared state, set by
 * connectWithDevice and cleared together by closeHandle. No lock guards it or the queue, so the
 * calls belong on one thread.
 */
#include "routes/setting/ticket_printer/usb/usb_adapter.h"

#include "models/ticket_printer_configuration.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "utils/log_util.h"

#include <libusb-1.0/libusb.h>

#include <QCoreApplication>
#include <QTimer>

UsbConversation& UsbConversation::operator=(UsbConversation&& other) noexcept
{
    if (this != &other) {
        // The turn held so far ends before the other is taken over. Without the self-check above,
        // moving an object onto itself would give its turn away.
        end();
        m_adapter = std::exchange(other.m_adapter, nullptr);
    }
    return *this;
}

void UsbConversation::end()
{
    // The pointer is cleared before the call, so a second end(), or the destructor after an early
    // end(), does nothing.
    if (auto* adapter = std::exchange(m_adapter, nullptr)) adapter->endConversation();
}

UsbAdapter* UsbAdapter::_getInstance()
{
    // Lives until the program ends, like the libusb context it initialised.
    static UsbAdapter* instance = new UsbAdapter(LibUsbLibrary::defaultPath());
    return instance;
}

UsbAdapter::UsbAdapter(const QString& libraryPath, QObject* parent) : QObject(parent)
{
    m_lib = LibUsbLibrary::load(libraryPath);
    // m_initialised stays false, so listing gives nullopt and connecting fails before another
    // libusb call is made.
    if (!m_lib->isLoaded()) {
        MLog::d(QStringLiteral("libusb not available (%1): %2").arg(libraryPath, m_lib->loadError()));
        return;
    }
    // The null context is libusb's default one; the list and open calls below pass null too and so
    // use the same one.
    const int rc = m_lib->init(nullptr);
    m_initialised = rc == LIBUSB_SUCCESS;
    if (!m_initialised) MLog::d(QStringLiteral("libusb_init error: ") + m_lib->errorName(rc));
}

UsbAdapter::~UsbAdapter()
{
    disconnect();
}

bool UsbAdapter::isAvailable() const
{
    return m_initialised;
}

std::optional<std::vector<UsbDevice>> UsbAdapter::listDevices(const QString& logPrefix)
{
    if (!m_initialised) return std::nullopt;
    libusb_device** list = nullptr;
    const ssize_t count = m_lib->get_device_list(nullptr, &list);
    // A negative count is the error code itself, and there is then no list to free.
    if (count < 0) {
        MLog::d(logPrefix + m_lib->errorName(static_cast<int>(count)));
        return std::nullopt;
    }
    std::vector<UsbDevice> devices;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor desc{};
        // A device whose descriptor cannot be read is left out of the result.
        if (m_lib->get_device_descriptor(list[i], &desc) == LIBUSB_SUCCESS)
            devices.push_back(UsbDevice{desc.idVendor, desc.idProduct, list[i]});
    }
    // The devices stay known to libusb while attached; `device` only names one.
    m_lib->free_device_list(list, 1);
    return devices;
}

std::optional<std::vector<UsbDeviceDescription>> UsbAdapter::getDevicesWithDescription()
{
    // Listing is finished before a device is opened; opening goes by ids, not by the stored device
    // pointer.
    const auto devices = listDevices(QStringLiteral("getDevicesWithDescription error: + "));
    if (!devices) return std::nullopt;
    std::vector<UsbDeviceDescription> descriptions;
    descriptions.reserve(devices->size());
    for (const UsbDevice& device : *devices) {
        UsbDeviceDescription description;
        description.device = device;
        // With two devices of the same ids, the texts come from the one libusb opens.
        const auto vendor = static_cast<uint16_t>(device.vendorId), product = static_cast<uint16_t>(device.productId);
        // A device that cannot be opened, for example for lack of permission, stays in the result
        // without texts.
        if (libusb_device_handle* handle = m_lib->open_device_with_vid_pid(nullptr, vendor, product)) {
            libusb_device_descriptor opened{};
            // The descriptor is read again from the opened device, because the string indexes must
            // come from the same device that is asked for the strings.
            if (m_lib->get_device_descriptor(m_lib->get_device(handle), &opened) == LIBUSB_SUCCESS) {
                auto text = [&](uint8_t index) -> std::optional<QString> {
                    // In USB descriptors index 0 means that the device has no such string.
                    if (index == 0) return std::nullopt;
                    unsigned char buffer[256];
                    const int n = m_lib->get_string_descriptor_ascii(handle, index, buffer, sizeof buffer);
                    // A negative n is an error and zero an empty text; both count as absent. The
                    // length is passed on, so no terminator is relied on.
                    if (n <= 0) return std::nullopt;
                    return QString::fromLatin1(reinterpret_cast<const char*>(buffer), n);
                };
                description.manufacturer = text(opened.iManufacturer);
                description.product = text(opened.iProduct);
                description.serialNumber = text(opened.iSerialNumber);
            }
            m_lib->close(handle);
        }
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

QString UsbAdapter::getDeviceDescriptionString(const UsbDeviceDescription& description)
{
    // Vendor 0x1234 and product 0x0010 without a product text give "USB(4660:16)".
    return description.product.value_or(QStringLiteral("USB")) + QLatin1Char('(') +
           QString::number(description.device.vendorId) + QLatin1Char(':') +
           QString::number(description.device.productId) + QLatin1Char(')');
}

// The product id comes first, then the vendor id; both are int, so the compiler does not notice a
// swap.
bool UsbAdapter::connectWithDevice(int productId, int vendorId)
{
    // A new connection replaces whatever the last one left open.
    disconnect();
    // Only the ids matter here, so the other devices are not opened for their texts.
    const auto devices = listDevices(QStringLiteral("connect error "));
    if (!devices || devices->empty()) return false;
    // The ids are compared as int before they are narrowed to 16 bits. An id of -1 matches nothing
    // here, whereas the cast would turn it into 65535.
    bool attached = false;
    for (const auto& d : *devices) {
        if (d.vendorId == vendorId && d.productId == productId) {
            attached = true;
            break;
        }
    }
    const QString ids = QStringLiteral("%1:%2").arg(vendorId).arg(productId);
    if (!attached) {
        MLog::d(QStringLiteral("connect error no device ") + ids);
        return false;
    }
    m_handle =
        m_lib->open_device_with_vid_pid(nullptr, static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId));
    if (!m_handle) {
        MLog::d(QStringLiteral("connect error cannot open ") + ids);
        return false;
    }

    libusb_config_descriptor* config = nullptr;
    // Index 0 is the first configuration the device describes.
    const int rc = m_lib->get_config_descriptor(m_lib->get_device(m_handle), 0, &config);
    if (rc != LIBUSB_SUCCESS) {
        MLog::d(QStringLiteral("connect error getConfigDesc error: ") + m_lib->errorName(rc));
        closeHandle();
        return false;
    }
    std::optional<int> interfaceNumber;
    std::optional<uint8_t> endpoint;
    // Both counts are checked first, since an interface without settings has no element to read.
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& first = config->interface[0].altsetting[0];
        interfaceNumber = first.bInterfaceNumber;
        for (int e = 0; e < first.bNumEndpoints; ++e) {
            const uint8_t address = first.endpoint[e].bEndpointAddress;
            // The top bit of an endpoint address is its direction: 0x02 & 0x80 is 0, so it is OUT
            // and taken; 0x81 & 0x80 is 0x80, so it is IN and passed over.
            if ((address & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT) {
                endpoint = address;
                break;
            }
        }
    }
    // The number and the address were copied out above; `first` points into the descriptor and
    // must not be used after this.
    m_lib->free_config_descriptor(config);
    if (!interfaceNumber) {
        MLog::d(QStringLiteral("connect error no interface ") + ids);
        closeHandle();
        return false;
    }
    if (!endpoint) {
        MLog::d(QStringLiteral("connect error no OUT endpoint ") + ids);
        closeHandle();
        return false;
    }

    // A system printer driver may hold the interface; libusb lends it to us for
    // the claim and gives it back on release.
    m_lib->set_auto_detach_kernel_driver(m_handle, 1);
    // The result of the auto-detach call is not looked at: if a driver still holds the interface,
    // the claim fails and is reported.
    const int claim = m_lib->claim_interface(m_handle, *interfaceNumber);
    MLog::d(QStringLiteral("claimInterface ") +
            (claim == LIBUSB_SUCCESS ? QStringLiteral("true") : QStringLiteral("false")));
    if (claim != LIBUSB_SUCCESS) {
        MLog::d(QStringLiteral("connect error claimInterface: ") + m_lib->errorName(claim));
        closeHandle();
        return false;
    }
    // Set only after the claim succeeded, so disconnect() releases nothing that was not claimed.
    // From here on isConnected() is true.
    m_claimedInterface = interfaceNumber;
    m_endpoint = endpoint;
    return true;
}

bool UsbAdapter::connect(const TicketPrinterConfiguration& configuration)
{
    // A missing id becomes -1, which no attached device has, so the connection fails with a log
    // line.
    return connectWithDevice(static_cast<int>(configuration.usbProductId.value_or(-1)),
                             static_cast<int>(configuration.usbVendorId.value_or(-1)));
}

bool UsbAdapter::write(const QByteArray& bytes)
{
    if (!m_handle || !m_endpoint) return false;
    // libusb wants a writable buffer; the copy also keeps the caller's bytes untouched.
    QByteArray buffer = bytes;
    int transferred = 0;
    // This call blocks the calling thread until the transfer ends or kTransferTimeoutMs has
    // passed.
    const int rc = m_lib->bulk_transfer(m_handle, *m_endpoint, reinterpret_cast<unsigned char*>(buffer.data()),
                                        static_cast<int>(buffer.size()), &transferred, kTransferTimeoutMs);
    if (rc != LIBUSB_SUCCESS) {
        MLog::d(QStringLiteral("bulkTransferOut error: %1 (%2 of %3 bytes)")
                    .arg(m_lib->errorName(rc))
                    .arg(transferred)
                    .arg(buffer.size()));
        return false;
    }
    // Success with a short count is still a failure for the caller: 60 of 64 bytes gives false.
    return transferred == buffer.size();
}

void UsbAdapter::disconnect()
{
    // The interface is released while the handle is still open, as closing makes the handle
    // invalid. With nothing open, both steps are skipped.
    if (m_handle && m_claimedInterface) m_lib->release_interface(m_handle, *m_claimedInterface);
    closeHandle();
}

void UsbAdapter::closeHandle()
{
    // Failed steps of connectWithDevice come here directly, as they have no claim to release.
    if (m_handle) m_lib->close(m_handle);
    m_handle = nullptr;
    m_claimedInterface.reset();
    // The endpoint belongs to the device just closed; a later write must not reach another one through it.
    m_endpoint.reset();
}

bool UsbAdapter::ConversationAwaiter::await_ready() const noexcept
{
    // A free transport is taken at once and the coroutine goes on without suspending. The flag is
    // set in the same step, so the next caller already finds it busy.
    if (adapter->m_busy) return false;
    adapter->m_busy = true;
    return true;
}

void UsbAdapter::ConversationAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    // Handles are added at the back and taken from the front, which keeps the order of asking.
    adapter->m_waiting.push_back(waiting);
}

void UsbAdapter::endConversation()
{
    // A conversation that forgot to close its device does not leak it into the next one.
    disconnect();
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The transport stays busy and passes straight to the next in line, resumed
    // from the event loop rather than from inside the ending conversation.
    const std::coroutine_handle<> next = m_waiting.front();
    // m_busy is still true until the timer fires, so a caller arriving in between queues up behind
    // the others and cannot overtake this one.
    m_waiting.pop_front();
    // `this` is the timer's context: if the adapter is destroyed first, the coroutine is not
    // resumed with a dead adapter.
    QTimer::singleShot(0, this, [next] { next.resume(); });
}

void YieldToEventLoop::await_suspend(std::coroutine_handle<> waiting)
{
    // The zero timer fires only after control is back in the event loop; the application object as
    // context drops it at shutdown.
    QTimer::singleShot(0, QCoreApplication::instance(), [waiting] { waiting.resume(); });
}
