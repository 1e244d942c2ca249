/*
 * Converts the chosen label printer to and from JSON, keeps it in the preferences and tests
 * whether it opens. fromJson() is strict and throws at the first bad value, while fromLocalCache()
 * catches that error and returns a printer without a device name, which isChosen() reports as
 * none. Stored data that went bad therefore leads to a new choice of printer and not to a failure
 * at the caller.
 */
#include "routes/setting/label/print/price_label_printer.h"

#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The value is read as 64 bits and checked before it is narrowed, so 4294967297 is refused and not
// cut down to 1.
int labelPrinterId(const jsonmap::Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer())
        throw jsonmap::JsonTypeError(key, "integer", it == json.end() ? "absent" : jsonmap::kindName(*it));
    const int64_t value = it->get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw jsonmap::JsonTypeError(key, "integer", "integer out of range");
    return int(value);
}

}  // namespace

PriceLabelPrinter PriceLabelPrinter::fromJson(const jsonmap::Json& json)
{
    if (!json.is_object()) throw jsonmap::JsonTypeError("", "object", jsonmap::kindName(json));
    PriceLabelPrinter printer;
    const auto name = json.find("name");
    // The name alone is optional: absent and null both leave it unset, which matches the null that
    // toJson() writes.
    if (name != json.end() && !name->is_null()) {
        if (!name->is_string()) throw jsonmap::JsonTypeError("name", "string", jsonmap::kindName(*name));
        printer.name = QString::fromStdString(name->get_ref<const std::string&>());
    }
    const auto device = json.find("usbDeviceName");
    if (device == json.end() || !device->is_string())
        throw jsonmap::JsonTypeError("usbDeviceName", "string",
                                     device == json.end() ? "absent" : jsonmap::kindName(*device));
    printer.usbDeviceName = QString::fromStdString(device->get_ref<const std::string&>());
    printer.usbVendorId = labelPrinterId(json, "usbVendorId");
    printer.usbProductId = labelPrinterId(json, "usbProductId");
    return printer;
}

PriceLabelPrinter PriceLabelPrinter::fromLocalCache()
{
    const std::optional<QString> text = SpUtil::getString(QString::fromLatin1(kStoreKey));
    if (!text) return {};
    const std::string utf8 = text->toStdString();
    const jsonmap::Json json = JsonText::parseOrDiscard(std::string_view(utf8));
    // Null and {} are ordinary "none chosen" states and return without a log line.
    if (json.is_null() || (json.is_object() && json.empty())) return {};
    try {
        // Text that is not JSON is turned into the same error as a wrong type, so both share the
        // logging below.
        if (json.is_discarded()) throw jsonmap::JsonTypeError("", "object", "text that is not JSON");
        return fromJson(json);
    } catch (const jsonmap::JsonTypeError& e) {
        MLog::d(QStringLiteral("stored label printer unreadable, taken as none chosen: %1 (%2)")
                    .arg(QString::fromUtf8(e.what()), *text));
        return {};
    }
}

jsonmap::Json PriceLabelPrinter::toJson() const
{
    jsonmap::Json json = jsonmap::Json::object();
    json["name"] = name ? jsonmap::Json(name->toStdString()) : jsonmap::Json(nullptr);
    json["usbDeviceName"] = usbDeviceName.toStdString();
    json["usbVendorId"] = usbVendorId;
    json["usbProductId"] = usbProductId;
    return json;
}

void PriceLabelPrinter::saveSelf() const
{
    SpUtil::putString(QString::fromLatin1(kStoreKey), QString::fromStdString(JsonText::dump(toJson())));
}

// The printer is taken by value because the coroutine may wait for its turn after the caller's
// object is gone; the adapter is a plain pointer and must outlive the test.
QCoro::Task<bool> PriceLabelPrinter::checkCanConnect(PriceLabelPrinter printer, UsbAdapter* usb)
{
    UsbConversation turn = co_await usb->beginConversation();
    // The product id goes before the vendor id in this call, the reverse of the order in the
    // struct.
    const bool connected = usb->connectWithDevice(printer.usbProductId, printer.usbVendorId);
    MLog::d(QStringLiteral("label printer %1 connect %2")
                .arg(printer.usbDeviceName, connected ? QStringLiteral("true") : QStringLiteral("false")));
    // Runs after a failed opening as well, and while the turn is still held.
    usb->disconnect();
    co_return connected;
}
