/*
 * Posts one event on the bus; its listeners do the closing.
 */
#include "routes/member/handler/member_event_handler.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"

void MemberEventHandler::closeAllMemberPage()
{
    EventManager::post(CloseMemberDialogEvent{});
}
