#pragma once

// A receipt printer of the station and its copies per ticket kind. Receipt
// printing keeps the list of them as one JSON array in the preference
// "ticketPrinterConfigrations".

#include "enums/setting_enum.h"
#include "models/record_fields.h"

// Copies that one printer prints of each ticket kind; null counts as 0.
struct TicketPrintCountBean
{
    JInt offlineOrderCount;    // sale ticket, restaurant front ticket, take-out kitchen ticket
    JInt networkOrderCount;    // take-out order ticket
    JInt returnOrderCount;     // refund and take-out refund tickets
    JInt handoverCount;        // shift hand-over ticket
    JInt memberRechargeCount;  // member recharge ticket
    JInt placeOrderCount;      // kept and edited; no print job reads the restaurant counts
    JInt returnFoodCount;
    JInt changeDeskCount;
    JInt removeOrderCount;
    JInt modifyFoodCount;
    JInt prePaymentCount;

    // Every count 0 (not null), so that entries left unticked end as 0.
    void clean();

    JSON_RECORD_DECLARE(TicketPrintCountBean)
};

struct TicketPrinterConfiguration
{
    JText id;  // saving replaces the stored entry with the same id
    JText name;
    std::optional<PrinterType> printerType;
    JText bluetoothMacAddress;
    std::optional<BluetoothDeviceType> bluetoothDeviceType;
    std::optional<TicketPaperWidth> ticketPaperWidth;
    std::optional<PrinterConfigurationStatus> status;
    JInt usbVendorId;
    JInt usbProductId;
    JText deviceName;
    JBool relationMoneyBox;  // the cash drawer hangs on this printer
    std::optional<TicketPointType> ticketPointType;
    std::optional<TicketPrintCountBean> printCountBean;

    JSON_RECORD_DECLARE(TicketPrinterConfiguration)
};
