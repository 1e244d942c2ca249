// A stand-in for libusb 1.0 written from its public header: the few calls the
// receipt printer transport makes, over devices that tests plug in, with every
// call of interest recorded. No real USB is touched.
#include "fake_libusb_control.h"

#include <libusb-1.0/libusb.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Simulates a USB bus in memory. The fakeusb_ calls fill one process-wide State with devices and
// the failures they should show; the libusb_ calls answer from that State and append what happened
// to its event log, which the test reads back. A device is added first, then opened, claimed and
// written to, and a transfer without a claim is refused as busy. Unplugging only marks a device,
// so its index and open handles keep working as references until fakeusb_reset. The macro exports
// plain C names, which a lookup by symbol name needs.
#define FAKEUSB_EXPORT extern "C" __attribute__((visibility("default")))

// libusb's header leaves this type opaque, so the fake can define its own. It lives behind a
// unique_ptr and is never moved, which keeps the text pointers in spec valid.
struct libusb_device
{
    // Position in State::devices. Devices are removed only all together, by fakeusb_reset, so it
    // stays correct after an unplug.
    int index = 0;
    fakeusb_device_spec spec{};
    std::string manufacturer, product, serial;
    bool plugged = true;
    bool claimFails = false;
    int unplugAfter = -1;      // successful transfers left before it disappears
    int timeoutCountdown = 0;  // transfers left until the one that times out
    int timeoutTaken = 0;
    int timeoutDelayMs = 0;
    int transferDelayMs = 0;
};

// Owned by State::handles from open to close. After fakeusb_reset device is null, which the calls
// on a handle report as LIBUSB_ERROR_NO_DEVICE or record as device -1.
struct libusb_device_handle
{
    libusb_device* device = nullptr;
    bool autoDetach = false;
    // Claiming the same interface twice enters it twice, and each release takes out one entry.
    std::vector<int> claimed;
};

namespace {

// The event is a plain C struct that can only point at the data, so the copy it points to is kept
// beside it.
struct Recorded
{
    fakeusb_event event{};
    std::vector<unsigned char> bytes;
};

struct State
{
    // Held by pointer, so that the raw pointers handed to callers survive the vector's growth.
    std::vector<std::unique_ptr<libusb_device>> devices;
    std::deque<Recorded> events;  // a deque keeps the addresses of recorded bytes stable
    std::vector<std::unique_ptr<libusb_device_handle>> handles;
};

State& state()
{
    static State s;
    return s;
}

libusb_device* deviceAt(int index)
{
    auto& devices = state().devices;
    return index >= 0 && index < static_cast<int>(devices.size()) ? devices[index].get() : nullptr;
}

// Appends an event and returns it, so that the caller can fill in the fields peculiar to its call.
// Without a device the index is -1.
Recorded& record(int kind, const libusb_device* device, int result)
{
    Recorded& r = state().events.emplace_back();
    r.event.kind = kind;
    r.event.device = device ? device->index : -1;
    r.event.result = result;
    return r;
}

unsigned char outEndpoint(const libusb_device& d)
{
    return d.spec.out_endpoint ? d.spec.out_endpoint : 0x01;
}

// True only for the one OUT address the device offers: with out_endpoint 0 that is 0x01, and 0x02
// is then refused.
bool hasOutEndpoint(const libusb_device& d, unsigned char address)
{
    return !d.spec.no_interface && !d.spec.no_out_endpoint && address == outEndpoint(d);
}

void sleepMs(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

// ---- control ----

FAKEUSB_EXPORT void fakeusb_reset(void)
{
    State& s = state();
    s.events.clear();
    // Destroys the devices, so pointers from an earlier device list must not be used after this.
    s.devices.clear();
    // Handles the program still holds stay valid objects, pointing at no device.
    for (auto& h : s.handles) h->device = nullptr;
}

FAKEUSB_EXPORT int fakeusb_add_device(const fakeusb_device_spec* spec)
{
    auto device = std::make_unique<libusb_device>();
    device->index = static_cast<int>(state().devices.size());
    // Copies the caller's text pointers too; they are replaced below by pointers into the device's
    // own strings, with null kept as null.
    device->spec = *spec;
    if (spec->manufacturer) device->manufacturer = spec->manufacturer;
    if (spec->product) device->product = spec->product;
    if (spec->serial) device->serial = spec->serial;
    // The texts are owned here; the caller's pointers need not outlive the call.
    device->spec.manufacturer = spec->manufacturer ? device->manufacturer.c_str() : nullptr;
    device->spec.product = spec->product ? device->product.c_str() : nullptr;
    device->spec.serial = spec->serial ? device->serial.c_str() : nullptr;
    state().devices.push_back(std::move(device));
    return static_cast<int>(state().devices.size()) - 1;
}

FAKEUSB_EXPORT void fakeusb_set_claim_fails(int index, int fails)
{
    if (auto* d = deviceAt(index)) d->claimFails = fails != 0;
}

// With 2, the first successful transfer leaves 1 and the second leaves 0: that one still succeeds,
// and the device is gone for the next call. The countdown in libusb_bulk_transfer runs only for
// positive values, so 0 has to unplug here.
FAKEUSB_EXPORT void fakeusb_unplug_after(int index, int transfers)
{
    if (auto* d = deviceAt(index)) {
        d->unplugAfter = transfers;
        if (transfers == 0) d->plugged = false;
    }
}

// With nth 3, two transfers go through and the third times out, once; later ones succeed again.
// Only transfers that pass the device, endpoint and claim checks are counted, and nth 0 cancels a
// pending time-out.
FAKEUSB_EXPORT void fakeusb_timeout_transfer(int index, int nth, int taken, int delayMs)
{
    if (auto* d = deviceAt(index)) {
        d->timeoutCountdown = nth;
        d->timeoutTaken = taken;
        d->timeoutDelayMs = delayMs;
    }
}

FAKEUSB_EXPORT void fakeusb_set_transfer_delay(int index, int delayMs)
{
    if (auto* d = deviceAt(index)) d->transferDelayMs = delayMs;
}

FAKEUSB_EXPORT int fakeusb_event_count(void)
{
    return static_cast<int>(state().events.size());
}

FAKEUSB_EXPORT const fakeusb_event* fakeusb_event_at(int index)
{
    auto& events = state().events;
    if (index < 0 || index >= static_cast<int>(events.size())) return nullptr;
    Recorded& r = events[static_cast<size_t>(index)];
    // Set on reading, because the bytes are stored only after the event was appended. An event
    // without bytes gives null.
    r.event.data = r.bytes.empty() ? nullptr : r.bytes.data();
    return &r.event;
}

// Handles orphaned by fakeusb_reset do not count, so a test starts from zero even if an earlier
// one left a handle open.
FAKEUSB_EXPORT int fakeusb_open_handles(void)
{
    int open = 0;
    for (auto& h : state().handles)
        if (h->device) ++open;
    return open;
}

// ---- libusb ----

FAKEUSB_EXPORT int libusb_init(libusb_context** ctx)
{
    // A null context is libusb's default context; the calls here ignore the context they are
    // given.
    if (ctx) *ctx = nullptr;
    return LIBUSB_SUCCESS;
}

FAKEUSB_EXPORT void libusb_exit(libusb_context*) {}

FAKEUSB_EXPORT const char* libusb_error_name(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS: return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO: return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM: return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS: return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE: return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND: return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY: return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT: return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_PIPE: return "LIBUSB_ERROR_PIPE";
    default: return "LIBUSB_ERROR_OTHER";
    }
}

// Lists plugged devices only. The array has one extra slot for the closing null, which the
// returned count leaves out: two devices give three slots and 2, an empty bus one slot and 0. It
// has to go back through libusb_free_device_list.
FAKEUSB_EXPORT ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    std::vector<libusb_device*> plugged;
    for (auto& d : state().devices)
        if (d->plugged) plugged.push_back(d.get());
    auto** out = new libusb_device*[plugged.size() + 1];
    for (size_t i = 0; i < plugged.size(); ++i) out[i] = plugged[i];
    out[plugged.size()] = nullptr;
    *list = out;
    return static_cast<ssize_t>(plugged.size());
}

// The second argument asks for the devices to be unreferenced; nothing is counted here, since
// State owns them.
FAKEUSB_EXPORT void libusb_free_device_list(libusb_device** list, int)
{
    delete[] list;
}

FAKEUSB_EXPORT int libusb_get_device_descriptor(libusb_device* dev, libusb_device_descriptor* desc)
{
    std::memset(desc, 0, sizeof(*desc));
    desc->bLength = LIBUSB_DT_DEVICE_SIZE;
    desc->bDescriptorType = LIBUSB_DT_DEVICE;
    desc->bcdUSB = 0x0200;
    desc->idVendor = dev->spec.vendor_id;
    desc->idProduct = dev->spec.product_id;
    // The numbers 1, 2 and 3 are the ones libusb_get_string_descriptor_ascii looks up; 0 means
    // that there is no such text.
    desc->iManufacturer = dev->spec.manufacturer ? 1 : 0;
    desc->iProduct = dev->spec.product ? 2 : 0;
    desc->iSerialNumber = dev->spec.serial ? 3 : 0;
    desc->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

// The first plugged device with matching ids wins, so of two identical printers the one added
// earlier is opened. If that one is set to fail, the search stops with null and the failure is
// recorded; when nothing matches, no event is written.
FAKEUSB_EXPORT libusb_device_handle* libusb_open_device_with_vid_pid(libusb_context*, uint16_t vendor, uint16_t product)
{
    for (auto& d : state().devices) {
        if (!d->plugged || d->spec.vendor_id != vendor || d->spec.product_id != product) continue;
        if (d->spec.open_fails) {
            record(FAKEUSB_OPEN, d.get(), LIBUSB_ERROR_ACCESS);
            return nullptr;
        }
        auto handle = std::make_unique<libusb_device_handle>();
        handle->device = d.get();
        record(FAKEUSB_OPEN, d.get(), LIBUSB_SUCCESS);
        state().handles.push_back(std::move(handle));
        return state().handles.back().get();
    }
    return nullptr;
}

FAKEUSB_EXPORT libusb_device* libusb_get_device(libusb_device_handle* handle)
{
    return handle->device;
}

FAKEUSB_EXPORT int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                                      int length)
{
    libusb_device* d = handle->device;
    if (!d || !d->plugged) return LIBUSB_ERROR_NO_DEVICE;
    const char* text = index == 1   ? d->spec.manufacturer
                       : index == 2 ? d->spec.product
                       : index == 3 ? d->spec.serial
                                    : nullptr;
    if (!text) return LIBUSB_ERROR_INVALID_PARAM;
    // Leaves room for the closing zero: a text of 10 characters in a buffer of 8 is cut to 7, and
    // 7 is returned, without counting the zero.
    const int n = std::min(static_cast<int>(std::strlen(text)), length - 1);
    std::memcpy(data, text, static_cast<size_t>(n));
    data[n] = 0;
    return n;
}

FAKEUSB_EXPORT int libusb_get_config_descriptor(libusb_device* dev, uint8_t index, libusb_config_descriptor** config)
{
    // There is a single configuration, so any index but 0 is not found.
    if (index != 0 || dev->spec.config_fails) return LIBUSB_ERROR_NOT_FOUND;
    auto* c = new libusb_config_descriptor{};
    c->bLength = LIBUSB_DT_CONFIG_SIZE;
    c->bDescriptorType = LIBUSB_DT_CONFIG;
    c->bConfigurationValue = 1;
    // Without an interface the struct keeps its zeroed count and null pointer, which
    // libusb_free_config_descriptor handles as an empty loop and a delete of null.
    if (!dev->spec.no_interface) {
        std::vector<libusb_endpoint_descriptor> endpoints;
        auto endpoint = [](unsigned char address) {
            libusb_endpoint_descriptor e{};
            e.bLength = LIBUSB_DT_ENDPOINT_SIZE;
            e.bDescriptorType = LIBUSB_DT_ENDPOINT;
            e.bEndpointAddress = address;
            e.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
            e.wMaxPacketSize = 64;
            return e;
        };
        // The high bit of 0x81 marks the IN direction. With in_endpoint_first the list is 0x81 and
        // then the OUT address, so code that takes the first endpoint unchecked gets one that
        // libusb_bulk_transfer refuses.
        if (dev->spec.in_endpoint_first || dev->spec.no_out_endpoint) endpoints.push_back(endpoint(0x81));
        if (!dev->spec.no_out_endpoint) endpoints.push_back(endpoint(outEndpoint(*dev)));
        auto* eps = new libusb_endpoint_descriptor[endpoints.size()];
        std::copy(endpoints.begin(), endpoints.end(), eps);
        // Arrays throughout, as libusb_free_config_descriptor frees them.
        auto* alt = new libusb_interface_descriptor[1]{};
        alt->bLength = LIBUSB_DT_INTERFACE_SIZE;
        alt->bDescriptorType = LIBUSB_DT_INTERFACE;
        alt->bInterfaceNumber = 0;
        alt->bNumEndpoints = static_cast<uint8_t>(endpoints.size());
        alt->bInterfaceClass = LIBUSB_CLASS_PRINTER;
        alt->endpoint = eps;
        auto* interfaces = new libusb_interface[1];
        interfaces[0].altsetting = alt;
        interfaces[0].num_altsetting = 1;
        c->interface = interfaces;
        c->bNumInterfaces = 1;
    }
    *config = c;
    return LIBUSB_SUCCESS;
}

// Takes apart what libusb_get_config_descriptor built, from the inside out: endpoints, alternate
// settings, interfaces, then the descriptor itself.
FAKEUSB_EXPORT void libusb_free_config_descriptor(libusb_config_descriptor* config)
{
    if (!config) return;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& iface = config->interface[i];
        for (int a = 0; a < iface.num_altsetting; ++a) delete[] iface.altsetting[a].endpoint;
        delete[] iface.altsetting;
    }
    delete[] config->interface;
    delete config;
}

// Only remembers the switch, which libusb_claim_interface reads later; for a device with an active
// kernel driver it must therefore come before the claim. In the event, interface_number holds the
// enable value.
FAKEUSB_EXPORT int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable)
{
    handle->autoDetach = enable != 0;
    record(FAKEUSB_AUTO_DETACH, handle->device, LIBUSB_SUCCESS).event.interface_number = enable;
    return LIBUSB_SUCCESS;
}

// The checks run in a fixed order: a missing device hides a wrong interface number, and that hides
// a busy interface. claimFails gives busy even with auto-detach on. Failed claims are recorded
// too.
FAKEUSB_EXPORT int libusb_claim_interface(libusb_device_handle* handle, int number)
{
    libusb_device* d = handle->device;
    int result = LIBUSB_SUCCESS;
    if (!d || !d->plugged)
        result = LIBUSB_ERROR_NO_DEVICE;
    else if (d->spec.no_interface || number != 0)
        result = LIBUSB_ERROR_NOT_FOUND;
    else if (d->claimFails || (d->spec.kernel_driver_active && !handle->autoDetach))
        result = LIBUSB_ERROR_BUSY;
    if (result == LIBUSB_SUCCESS) handle->claimed.push_back(number);
    record(FAKEUSB_CLAIM, d, result).event.interface_number = number;
    return result;
}

FAKEUSB_EXPORT int libusb_release_interface(libusb_device_handle* handle, int number)
{
    int result = LIBUSB_ERROR_NOT_FOUND;
    for (auto it = handle->claimed.begin(); it != handle->claimed.end(); ++it) {
        if (*it == number) {
            // The entry goes even when the device has been unplugged; only the result differs. The
            // erase invalidates the iterator, so the loop has to end right after it.
            handle->claimed.erase(it);
            result = handle->device && handle->device->plugged ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
            break;
        }
    }
    record(FAKEUSB_RELEASE, handle->device, result).event.interface_number = number;
    return result;
}

// The first refusal that applies decides the result, and a refused transfer takes 0 bytes and uses
// up neither countdown. The timeout argument is only recorded; a transfer times out when
// fakeusb_timeout_transfer asked for it.
FAKEUSB_EXPORT int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                                        int length, int* transferred, unsigned int timeout)
{
    libusb_device* d = handle->device;
    int result = LIBUSB_SUCCESS;
    int taken = 0;
    if (!d || !d->plugged) {
        result = LIBUSB_ERROR_NO_DEVICE;
    } else if ((endpoint & LIBUSB_ENDPOINT_IN) || !hasOutEndpoint(*d, endpoint)) {
        result = LIBUSB_ERROR_NOT_FOUND;
    } else if (handle->claimed.empty()) {
        // The interface must be claimed before its endpoints are used.
        result = LIBUSB_ERROR_BUSY;
    } else if (d->timeoutCountdown > 0 && --d->timeoutCountdown == 0) {
        sleepMs(d->timeoutDelayMs);
        result = LIBUSB_ERROR_TIMEOUT;
        // Never more than was offered: with timeoutTaken 100 and a length of 64, 64 bytes count as
        // taken.
        taken = std::min(d->timeoutTaken, length);
    } else {
        sleepMs(d->transferDelayMs);
        taken = length;
        // Marked after the bytes were taken, so this transfer still reports success and the next
        // one finds no device.
        if (d->unplugAfter > 0 && --d->unplugAfter == 0) d->plugged = false;
    }
    if (transferred) *transferred = taken;
    Recorded& r = record(FAKEUSB_BULK_OUT, d, result);
    r.event.endpoint = endpoint;
    r.event.length = length;
    r.event.transferred = taken;
    r.event.timeout = timeout;
    // Keeps all the bytes offered, even if fewer or none were taken; event.transferred tells how
    // many were.
    if (length > 0 && data) r.bytes.assign(data, data + length);
    return result;
}

FAKEUSB_EXPORT void libusb_close(libusb_device_handle* handle)
{
    if (!handle) return;
    // Recorded before the handle is destroyed, since its device is needed. Interfaces still
    // claimed get no release event, so a test can see that they were not released.
    record(FAKEUSB_CLOSE, handle->device, LIBUSB_SUCCESS);
    auto& handles = state().handles;
    for (auto it = handles.begin(); it != handles.end(); ++it) {
        if (it->get() == handle) {
            handles.erase(it);
            return;
        }
    }
}
