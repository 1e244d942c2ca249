/*
 * Posts an event on the bus that asks for a list refresh.
 */
#include "routes/takeout/handler/take_out_event_handler.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"

void TakeOutEventHandler::refreshOrderList()
{
    EventManager::post(RefreshTakeOutOrderListEvent{});
}
