#pragma once
// Attributes of a receipt printer configuration, stored by name.

#include "enums/enum_util.h"

ZARVEK_NAMED_ENUM(BluetoothDeviceType, classic, lowPower);

// Paper width: 58 mm or 80 mm.
ZARVEK_NAMED_ENUM(TicketPaperWidth, mm58, mm80);

// How the printer is attached.
ZARVEK_NAMED_ENUM(PrinterType, network, bluetooth, usb);

// Whether a configured printer prints.
ZARVEK_NAMED_ENUM(PrinterConfigurationStatus, enable, disable);

// Where the printer stands: at the till or in the kitchen.
ZARVEK_NAMED_ENUM(TicketPointType, cashier, kitchen);
