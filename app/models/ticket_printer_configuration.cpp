#include "models/ticket_printer_configuration.h"

void TicketPrintCountBean::clean()
{
    for (JInt *count : {&offlineOrderCount, &networkOrderCount, &returnOrderCount, &handoverCount,
                        &memberRechargeCount, &placeOrderCount, &returnFoodCount, &changeDeskCount,
                        &removeOrderCount, &modifyFoodCount, &prePaymentCount})
        *count = 0;
}
