#pragma once
// libusb 1.0, opened at run time. The program never links it: a station without
// it still runs and simply finds no USB printer. The library file is
// "libusb-1.0.so.0"; the environment variable ZARVEK_LIBUSB_LIBRARY (set only by
// tests and the benchmark) names another file, such as the fake libusb.

#include <QString>

#include <memory>

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;
struct libusb_device_descriptor;
struct libusb_config_descriptor;

class LibUsbLibrary
{
public:
    static constexpr const char* kDefaultFile = "libusb-1.0.so.0";
    static constexpr const char* kOverrideVariable = "ZARVEK_LIBUSB_LIBRARY";

    // The file the program loads: the override when set, else the default.
    static QString defaultPath();
    // Loads the file and resolves every call the transport makes; an instance
    // whose isLoaded() is false has no calls (the file or a call is missing).
    static std::shared_ptr<LibUsbLibrary> load(const QString& path);

    ~LibUsbLibrary();
    LibUsbLibrary(const LibUsbLibrary&) = delete;
    LibUsbLibrary& operator=(const LibUsbLibrary&) = delete;

    bool isLoaded() const { return m_handle != nullptr; }
    const QString& path() const { return m_path; }
    // Why loading failed, for the log.
    const QString& loadError() const { return m_error; }

    int (*init)(libusb_context** ctx) = nullptr;
    long (*get_device_list)(libusb_context* ctx, libusb_device*** list) = nullptr;
    void (*free_device_list)(libusb_device** list, int unrefDevices) = nullptr;
    int (*get_device_descriptor)(libusb_device* dev, libusb_device_descriptor* desc) = nullptr;
    libusb_device_handle* (*open_device_with_vid_pid)(libusb_context* ctx, unsigned short vendor,
                                                      unsigned short product) = nullptr;
    libusb_device* (*get_device)(libusb_device_handle* handle) = nullptr;
    int (*get_string_descriptor_ascii)(libusb_device_handle* handle, unsigned char index, unsigned char* data,
                                       int length) = nullptr;
    int (*get_config_descriptor)(libusb_device* dev, unsigned char index, libusb_config_descriptor** config) = nullptr;
    void (*free_config_descriptor)(libusb_config_descriptor* config) = nullptr;
    int (*set_auto_detach_kernel_driver)(libusb_device_handle* handle, int enable) = nullptr;
    int (*claim_interface)(libusb_device_handle* handle, int number) = nullptr;
    int (*release_interface)(libusb_device_handle* handle, int number) = nullptr;
    int (*bulk_transfer)(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                         int* transferred, unsigned int timeout) = nullptr;
    void (*close)(libusb_device_handle* handle) = nullptr;
    const char* (*error_name)(int code) = nullptr;

    // libusb's name of an error code ("LIBUSB_ERROR_TIMEOUT").
    QString errorName(int code) const;

private:
    LibUsbLibrary() = default;
    void* m_handle = nullptr;
    QString m_path;
    QString m_error;
};
