#pragma once
// The station's one USB label printer, kept in the preference
// "priceLabelPrinterConfig" as {"name", "usbDeviceName", "usbVendorId",
// "usbProductId"}. An empty device name means no printer is chosen.

#include "models/json_mapping.h"

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class UsbAdapter;

struct PriceLabelPrinter
{
    static constexpr const char* kStoreKey = "priceLabelPrinterConfig";

    std::optional<QString> name;
    QString usbDeviceName;  // as the device chooser shows it
    int usbVendorId = 0;
    int usbProductId = 0;

    bool isChosen() const { return !usbDeviceName.isEmpty(); }

    // The stored printer; none chosen when nothing is stored, or null or {}.
    // A stored text that cannot be read as a printer counts as none chosen
    // too, and is logged.
    static PriceLabelPrinter fromLocalCache();
    // Throws jsonmap::JsonTypeError when "usbDeviceName", "usbVendorId" or
    // "usbProductId" is missing or any value has the wrong kind.
    static PriceLabelPrinter fromJson(const jsonmap::Json& json);
    jsonmap::Json toJson() const;
    // Stores this printer, replacing the former one.
    void saveSelf() const;

    // The connection test: in its turn on the transport, opens the printer
    // and closes it again; true when it opened.
    static QCoro::Task<bool> checkCanConnect(PriceLabelPrinter printer, UsbAdapter* usb);
};
