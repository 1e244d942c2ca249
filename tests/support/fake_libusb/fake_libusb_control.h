#pragma once
// Control side of the fake libusb (libfake_libusb.so). The program loads the
// library by path in place of libusb-1.0.so.0; a test links the same file and
// drives it through these calls: it plugs printers in, makes claims fail, pulls
// a printer out in the middle of a job or lets a write time out, and reads back
// every open, claim, release, close and bulk transfer in the order they happened.

#ifdef __cplusplus
extern "C" {
#endif

enum fakeusb_event_kind {
    FAKEUSB_OPEN = 1,
    FAKEUSB_CLOSE = 2,
    FAKEUSB_CLAIM = 3,
    FAKEUSB_RELEASE = 4,
    FAKEUSB_AUTO_DETACH = 5,
    FAKEUSB_BULK_OUT = 6,
};

// What a device offers; a zeroed struct plus ids is a plain printer with one
// interface whose only endpoint is OUT 0x01.
struct fakeusb_device_spec
{
    unsigned short vendor_id;
    unsigned short product_id;
    const char* manufacturer;  // null: no string descriptor
    const char* product;
    const char* serial;
    int no_interface;            // the configuration has no interface
    int no_out_endpoint;         // the first interface has only an IN endpoint
    int in_endpoint_first;       // an IN endpoint (0x81) precedes the OUT one
    unsigned char out_endpoint;  // 0 means 0x01
    int kernel_driver_active;    // claims fail unless auto-detach was switched on
    int open_fails;
    int config_fails;  // reading the configuration descriptor fails
};

struct fakeusb_event
{
    int kind;
    int device;  // index given by fakeusb_add_device
    int interface_number;
    int endpoint;
    int result;       // libusb's return value of the call
    int length;       // bytes asked for (bulk)
    int transferred;  // bytes taken (bulk)
    unsigned int timeout;
    const unsigned char* data;  // the bytes asked for (bulk); valid until fakeusb_reset
};

// Forgets every device and event.
void fakeusb_reset(void);
// Plugs a device in; returns its index.
int fakeusb_add_device(const struct fakeusb_device_spec* spec);
// Claims of the device's interfaces fail with LIBUSB_ERROR_BUSY.
void fakeusb_set_claim_fails(int device, int fails);
// The device disappears after `transfers` more bulk transfers to it succeeded
// (0: at once). Later calls on its open handle fail with LIBUSB_ERROR_NO_DEVICE.
void fakeusb_unplug_after(int device, int transfers);
// The `nth` bulk transfer to the device from now on (1 = the next) times out
// after taking `taken` bytes; `delay_ms` makes the call wait first.
void fakeusb_timeout_transfer(int device, int nth, int taken, int delay_ms);
// Each bulk transfer waits this long before it returns (a slow printer).
void fakeusb_set_transfer_delay(int device, int delay_ms);

int fakeusb_event_count(void);
const struct fakeusb_event* fakeusb_event_at(int index);
// Handles opened and not yet closed.
int fakeusb_open_handles(void);

#ifdef __cplusplus
}

#include <dlfcn.h>

// The file of the fake libusb that this program linked, for pointing the
// program's transport at the same library (and so at the same devices).
inline const char* fakeusb_library_path()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&fakeusb_reset), &info) ? info.dli_fname : nullptr;
}
#endif
