/*
 * Opens libusb at run time and fills a table of function pointers from it, so the program starts
 * on machines that lack the library. load() returns an object even on failure; isLoaded() tells
 * whether the pointers may be used and loadError() says why not. libusb's own header is included
 * here only to check the hand-written pointer types while compiling.
 */
#include "routes/setting/ticket_printer/usb/libusb_library.h"

#include <libusb-1.0/libusb.h>

#include <dlfcn.h>

#include <type_traits>

// The pointers above are declared without libusb's header; make sure they match it.
static_assert(std::is_same_v<decltype(&libusb_get_device_list), ssize_t (*)(libusb_context*, libusb_device***)>);
// The class spells this return type as long; where ssize_t is another type, the build stops here.
static_assert(std::is_same_v<ssize_t, long>);
static_assert(std::is_same_v<decltype(&libusb_bulk_transfer),
                             int (*)(libusb_device_handle*, unsigned char, unsigned char*, int, int*, unsigned int)>);
static_assert(std::is_same_v<decltype(&libusb_open_device_with_vid_pid),
                             libusb_device_handle* (*)(libusb_context*, uint16_t, uint16_t)>);

QString LibUsbLibrary::defaultPath()
{
    // A variable that is set but empty counts as unset, since qgetenv returns an empty array for
    // both.
    const QByteArray override = qgetenv(kOverrideVariable);
    return override.isEmpty() ? QString::fromLatin1(kDefaultFile) : QString::fromLocal8Bit(override);
}

std::shared_ptr<LibUsbLibrary> LibUsbLibrary::load(const QString& path)
{
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<LibUsbLibrary> lib(new LibUsbLibrary);
    lib->m_path = path;
    // RTLD_NOW makes unresolved symbols fail here and not at the first call; RTLD_LOCAL keeps
    // libusb's names from serving libraries loaded later.
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        lib->m_error = QString::fromLocal8Bit(dlerror());
        return lib;
    }
    bool complete = true;
    // Does not stop at the first missing call, so the error text names each one.
    auto resolve = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        if (!slot) {
            complete = false;
            lib->m_error += QStringLiteral("missing ") + QString::fromLatin1(name) + QLatin1Char(' ');
        }
    };
    resolve(lib->init, "libusb_init");
    resolve(lib->get_device_list, "libusb_get_device_list");
    resolve(lib->free_device_list, "libusb_free_device_list");
    resolve(lib->get_device_descriptor, "libusb_get_device_descriptor");
    resolve(lib->open_device_with_vid_pid, "libusb_open_device_with_vid_pid");
    resolve(lib->get_device, "libusb_get_device");
    resolve(lib->get_string_descriptor_ascii, "libusb_get_string_descriptor_ascii");
    resolve(lib->get_config_descriptor, "libusb_get_config_descriptor");
    resolve(lib->free_config_descriptor, "libusb_free_config_descriptor");
    resolve(lib->set_auto_detach_kernel_driver, "libusb_set_auto_detach_kernel_driver");
    resolve(lib->claim_interface, "libusb_claim_interface");
    resolve(lib->release_interface, "libusb_release_interface");
    resolve(lib->bulk_transfer, "libusb_bulk_transfer");
    resolve(lib->close, "libusb_close");
    resolve(lib->error_name, "libusb_error_name");
    // m_handle stays null, which is what isLoaded() reads.
    if (!complete) {
        dlclose(handle);
        return lib;
    }
    lib->m_handle = handle;
    return lib;
}

LibUsbLibrary::~LibUsbLibrary()
{
    // The library stays mapped: libusb keeps threads and handlers of its own
    // that must not lose their code while the program runs.
}

QString LibUsbLibrary::errorName(int code) const
{
    // Also works without a loaded name function: -7 then becomes the text "-7".
    if (error_name) {
        if (const char* name = error_name(code)) return QString::fromLatin1(name);
    }
    return QString::number(code);
}
