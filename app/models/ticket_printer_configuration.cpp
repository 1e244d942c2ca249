/*
 * Zeroes a printer's copy counts and binds the printer record, with the count record nested in it,
 * to JSON keys through the mapping macros.
 */
#include "models/ticket_printer_configuration.h"

#include "models/json_mapping_impl.h"

// Writes through pointers to the members, so a count added to the struct must join this list as
// well or it keeps its old value.
void TicketPrintCountBean::clean()
{
    for (JInt* count :
         {&offlineOrderCount, &networkOrderCount, &returnOrderCount, &handoverCount, &memberRechargeCount,
          &placeOrderCount, &returnFoodCount, &changeDeskCount, &removeOrderCount, &modifyFoodCount, &prePaymentCount})
        *count = 0;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(TicketPrintCountBean, JF(offlineOrderCount), JF(networkOrderCount), JF(returnOrderCount),
                   JF(handoverCount), JF(memberRechargeCount), JF(placeOrderCount), JF(returnFoodCount),
                   JF(changeDeskCount), JF(removeOrderCount), JF(modifyFoodCount), JF(prePaymentCount))
JSON_RECORD_DEFINE(TicketPrinterConfiguration, JF(id), JF(name), JF(printerType), JF(bluetoothMacAddress),
                   JF(bluetoothDeviceType), JF(ticketPaperWidth), JF(status), JF(usbVendorId), JF(usbProductId),
                   JF(deviceName), JF(relationMoneyBox), JF(ticketPointType), JF(printCountBean))
